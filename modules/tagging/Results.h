#pragma once

#include "modules/tagging/CatalogueReader.h"
#include "modules/tagging/TaggedItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <vector>

class Ostrima;

/** The file ids of the selected result rows, from the highest row to the lowest; one change message
    for each change, however many rows it touches. Message thread only. */
class ResultSelection final : public juce::ChangeBroadcaster
{
public:
    int getNumSelected() const noexcept { return ids.size(); }
    const juce::Array<int>& getIds() const noexcept { return ids; }

    /** Takes the ids as the whole selection; false (and no message) when nothing changed. */
    bool set (juce::Array<int> newIds);

private:
    juce::Array<int> ids;
};

/** The current answer of the browser's search: the catalogued files that pass the filter and carry
    every selected tag, read on a worker with a connection of its own and streamed in row by row, with
    a change message for each. It is the result list's model and keeps the selection of files that
    the tag cells, deletes and the preview act on.

    A row holds what the list needs of its file (id, type, rating, tags, name and path, the texts in
    blocks shared by all rows); the full TaggedItem of a row is made only when something asks for it
    (a bound row, the current row, a caller of getItem) and then stays, at the same address, until
    the list is cleared. Once made, the item is what the row answers. */
class Results final : public juce::ListBoxModel, public juce::ChangeBroadcaster
{
public:
    explicit Results (Ostrima& model);
    ~Results() override;

    Ostrima& getModel() const noexcept { return model; }

    /** Clears the list and searches again with the grid's selected tags. Returns at once: rows of an
        older search never enter the new list. */
    void requery();
    /** Searches again with the given tags, keeping the items: files not listed yet are added, and
        listed ones gain the tags they lack. */
    void requeryKeepingItems (const juce::Array<int>& tagIds);

    /** A change of the filter or the file: searches again while a list shows the results; with none
        shown yet, nothing is searched or held until the first one is (addViewer). */
    void requeryWhenShown();

    /** A list showing the results came or went; the first one to come gets a search that was put off. */
    void addViewer();
    void removeViewer();
    int getNumViewers() const noexcept { return numViewers; }

    /** Ends the search for good and waits for the worker to leave (the model's destruction). */
    void stop();

    void clear();
    /** Takes the item over as a new row's item, maps its id to that row and selects it when asked. */
    void addItem (TaggedItem* item, bool select);
    /** Appends a row of a file whose fields are known, without making its item. */
    void addRow (int id, const juce::String& type, double quality, const juce::String& name, const juce::String& path, const juce::Array<int>& tagIds);

    /** The item of the row clicked last, or null. */
    TaggedItem* getCurrentItem() const;
    /** The selected rows' file ids and items, from the highest row to the lowest; the items are
        made for rows that had none. */
    juce::Array<int> getSelectedIds() const;
    juce::Array<TaggedItem*> getSelectedItems() const;
    /** How many selected rows carry the tag. */
    int countSelectedWithTag (int tagId) const;
    /** Adds the tag to every selected row, or takes it away, items made already included. */
    void setTagOfSelected (int tagId, bool carried);
    /** Rates every selected row; items made already hear of it. */
    void setQualityOfSelected (double quality);
    ResultSelection& getSelectedItemSet() noexcept { return selectedItems; }
    const juce::SparseSet<int>& getSelectedRows() const noexcept { return selectedRows; }

    void selectAll();
    /** Marks the selected files deleted in one undoable step "delete tagged items" of the history
        found from the origin (at once without one). False when nothing was written. */
    bool deleteSelected (juce::Component* origin);

    /** Selection by a click on a row, with the event's modifier keys. */
    void clickRow (int row, juce::ModifierKeys modifiers);

    /** The item of the row, made now if it was not yet, or null past the last row. Its name and
        path came with the search's rows, so reading them never waits on the catalogue. */
    TaggedItem* getItem (int row) const;
    /** The row's item if one was made, without making it. */
    TaggedItem* getItemIfMade (int row) const;
    /** The row whose made item this is, or -1. */
    int findRowOf (const TaggedItem* item) const;
    const juce::CriticalSection& getLock() const noexcept { return itemsLock; }

    /** Why the last search ended without all its rows (the catalogue locked, damaged, gone ...), in
        words; empty while a search runs or after one that ended well. A change message follows. */
    juce::String getSearchProblem() const;

    /** Whether a search is waiting or running; for tests and benchmarks, which may wait for its end. */
    bool isSearching() const { return reader.isBusy(); }
    bool waitForSearch (int timeoutMs) const;

    // juce::ListBoxModel
    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override { clickRow (row, event.mods); }
    void selectedRowsChanged (int lastRowSelected) override;

private:
    /** A result's fields: its texts live in the shared blocks, its tags in the shared pool. */
    struct Row
    {
        const char* texts = nullptr; // the path's bytes, then the name's unless it is the path's tail
        double quality = -1.0;
        int id = 0, pathBytes = 0, nameAt = 0, nameBytes = 0, tagsAt = 0;
        juce::uint16 numTags = 0, type = noType;
    };

    static constexpr juce::uint16 noType = 0xffff;

    void start (const juce::Array<int>& tagIds, bool clearFirst);
    void synchroniseSelectedItems();

    // Under the items lock.
    int appendRow (int id, const juce::String& type, double quality, const char* name, size_t nameBytes, const char* path, size_t pathBytes);
    juce::uint16 indexOfType (const juce::String& type);
    const char* storeTexts (const char* path, size_t pathBytes, const char* name, size_t nameBytes);
    void addTag (int row, int tagId);
    bool rowHasTag (int row, int tagId) const;
    int idOf (int row) const;
    TaggedItem* makeItem (int row) const;

    template <typename Visit>
    void forEachSelectedRow (Visit&& visit) const;

    Ostrima& model;
    // Made on the message thread before the first search, so the worker only reads the model's
    // weak-reference master.
    juce::WeakReference<Ostrima> modelReference;
    juce::Array<int> tagIds;
    std::vector<Row> rows;
    std::unordered_map<int, int> rowById;
    std::vector<int> tagPool;
    juce::StringArray types;
    std::vector<std::unique_ptr<char[]>> textBlocks;
    char* textSpace = nullptr;
    size_t textSpaceLeft = 0;
    mutable std::unordered_map<int, std::unique_ptr<TaggedItem>> madeItems; // by row
    juce::CriticalSection itemsLock;
    juce::SparseSet<int> selectedRows;
    int lastClickedRow = -1;
    ResultSelection selectedItems;
    juce::String searchProblem;
    int numViewers = 0;
    bool searchPutOff = false;
    CatalogueReader reader { "ostrimaresaultsthread" };

    JUCE_DECLARE_WEAK_REFERENCEABLE (Results)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Results)
};
