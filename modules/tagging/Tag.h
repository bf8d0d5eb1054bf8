#pragma once

#include "framework/model/IconSource.h"
#include "framework/model/NamedObject.h"

class Ostrima;
class TagGrit;

/** One row of table tags: a user tag with its name, its grid column and its place in the column. */
class Tag final : public SimpleNamableObject, public DraggableObject
{
public:
    Tag (Ostrima& model, int id, int column, const juce::String& name, int sort);
    /** Model, id, column, sort and name. */
    Tag (const Tag& other);
    ~Tag() override;

    /** Takes the other's id, column and name and keeps its own place, so two tags exchanging their
        contents exchange their places in the grid. */
    void copyFrom (const Tag& other);

    int getId() const noexcept { return id; }
    int getColumn() const noexcept { return column; }
    int getSort() const noexcept { return sort; }
    Ostrima& getModel() const noexcept { return model; }
    TagGrit& getGrid() const noexcept;

    /** Files of the enabled types carrying the tag, and those of the current result. */
    int getTotalCount() const;
    int getResultCount() const;

    /** Whether all ("checked"), some ("semiChecked") or none ("empty") of the selected results
        carry the tag. */
    juce::String getCheckState() const;
    /** Adds the tag to every selected result, or removes it when all of them carry it; false when
        the catalogue refused the change (the items then stay as they were). */
    bool toggleAssignment();
    /** The tag joins or leaves the grid's selected tags, once. */
    void itemSelectionChanged (bool isNowSelected);

    /** Writes name, column and place to the tag's row in one bound UPDATE; false when refused. */
    bool storeToDatabase() const;

    juce::String getIconName() const override { return "tag"; }

    /** The result files passing the filter (a clause beginning with " AND deleted = 0 ") that carry
        every given tag, one row (file, tag, quality, type, name, path) per tag of such a file; with no tags every
        file passing it, untagged ones with a NULL tag. Only the clause's placeholders remain. */
    static juce::String buildFileQuery (const juce::Array<int>& tagIds, const juce::String& filter);
    /** Rows (tag, number of files of the file query carrying it). */
    static juce::String buildCountQuery (const juce::Array<int>& tagIds, const juce::String& filter);

    /** A rename or a move of a tag; it reaches the row also when the live tag went with a reload. */
    class UndoableChange final : public juce::UndoableAction
    {
    public:
        UndoableChange (Tag& live, const Tag& wanted);
        bool perform() override { return apply (*after); }
        bool undo() override { return apply (*before); }

    private:
        bool apply (const Tag& state);

        juce::WeakReference<Tag> live;
        std::unique_ptr<Tag> before, after;
    };

private:
    Ostrima& model;
    int id, column, sort;

    Tag& operator= (const Tag&) = delete;
    JUCE_DECLARE_WEAK_REFERENCEABLE (Tag)
    JUCE_LEAK_DETECTOR (Tag)
};

/** The tags of a catalogue that are not deleted, ascending by their place; it broadcasts reloads. */
class TagCollection final : public juce::OwnedArray<Tag>, public juce::ChangeBroadcaster
{
public:
    TagCollection() = default;

private:
    JUCE_DECLARE_NON_COPYABLE (TagCollection)
};
