#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Ostrima;
class Results;
class TagList;

/** What the catalogue asks of the browser's views, which live in a layer above it and install
    themselves in the EditorServices registry. Until they do, no row, cell or property row is made. */
class TaggingViewServices
{
public:
    virtual ~TaggingViewServices() = default;

    /** The result list's row component for the row: the existing one bound to it, or a new one. */
    virtual juce::Component* refreshResultRow (Results& results, int row, juce::Component* existing) = 0;

    /** The cell of a grid column's row, made anew (the existing one is deleted); null beyond the
        column's tags. */
    virtual juce::Component* createTagCell (TagList& list, int row, juce::Component* existing) = 0;

    /** The rows that create or open the catalogue's file, owned by the caller. */
    virtual juce::Array<juce::PropertyComponent*> createDatabaseRows (Ostrima& model) = 0;
};
