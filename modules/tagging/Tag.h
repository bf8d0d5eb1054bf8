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

    /** Files of the enabled types carrying the tag, and those of the current result. */
    int getTotalCount() const;
    int getResultCount() const;

    /** The result files passing the filter (a clause beginning with " AND deleted = 0 ") that carry
        every given tag, one row (file, tag, quality, type) per tag of such a file; with no tags every
        file passing it, untagged ones with a NULL tag. Only the clause's placeholders remain. */
    static juce::String buildFileQuery (const juce::Array<int>& tagIds, const juce::String& filter);
    /** Rows (tag, number of files of the file query carrying it). */
    static juce::String buildCountQuery (const juce::Array<int>& tagIds, const juce::String& filter);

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
