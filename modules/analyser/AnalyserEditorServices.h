#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AnalyserReference;
class StereoAnalyzerReference;

/** What the analyser models ask of their views, which live in a layer above and install themselves
    in the EditorServices registry. Until they do, the reference entries have no rows. */
class AnalyserEditorServices
{
public:
    virtual ~AnalyserEditorServices() = default;

    /** The row of a reference entry: its name. */
    virtual std::unique_ptr<juce::Component> createReferenceRow (AnalyserReference& reference) = 0;

    /** The row of a stereo analyser's entry: its name, its channel switches and "add" or "delete". */
    virtual std::unique_ptr<juce::Component> createStereoReferenceRow (StereoAnalyzerReference& reference) = 0;
};
