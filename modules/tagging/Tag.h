#pragma once

#include "framework/model/NamedObject.h"

class Ostrima;
class TagGrit;

/** One row of table tags: a user tag with its name, its grid column and its place in the column. */
class Tag final : public SimpleNamableObject
{
public:
    Tag (Ostrima& model, int id, int column, const juce::String& name, int sort);
    ~Tag() override;

    int getId() const noexcept { return id; }
    int getColumn() const noexcept { return column; }
    int getSort() const noexcept { return sort; }
    Ostrima& getModel() const noexcept { return model; }
    TagGrit& getGrid() const noexcept;

private:
    Ostrima& model;
    int id, column, sort;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Tag)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tag)
};

/** The tags of a catalogue that are not deleted, ascending by their place; it broadcasts reloads. */
class TagCollection final : public juce::OwnedArray<Tag>, public juce::ChangeBroadcaster
{
public:
    TagCollection() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (TagCollection)
};
