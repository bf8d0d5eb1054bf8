#pragma once

#include "modules/tagging/CatalogueReader.h"
#include "modules/tagging/TaggedItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_set>

class Ostrima;

/** The selected result items, from the highest row to the lowest, with a constant-time lookup; one
    change message for each change, however many items it touches. Message thread only. */
class ResultSelection final : public juce::ChangeBroadcaster
{
public:
    bool isSelected (TaggedItem* item) const { return lookup.count (item) != 0; }
    int getNumSelected() const noexcept { return items.size(); }
    TaggedItem* getSelectedItem (int index) const { return items[index]; }
    const juce::Array<TaggedItem*>& getItemArray() const noexcept { return items; }

    /** Takes the items as the whole selection; false (and no message) when nothing changed. */
    bool set (juce::Array<TaggedItem*> newItems);
    /** Appends an item that is not selected yet. */
    void add (TaggedItem* item);
    void clear() { set ({}); }

private:
    juce::Array<TaggedItem*> items;
    std::unordered_set<TaggedItem*> lookup;
};

/** The current answer of the browser's search: the catalogued files that pass the filter and carry
    every selected tag, read on a worker with a connection of its own and streamed in row by row, with
    a change message for each. It is the result list's model and keeps the selection of files that
    the tag cells, deletes and the preview act on. */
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
    /** Takes the item over, maps its id to it and selects it when asked. */
    void addItem (TaggedItem* item, bool select);

    /** The item of the row clicked last, or null. */
    TaggedItem* getCurrentItem() const;
    /** The selected rows' file ids and items, from the highest row to the lowest. */
    juce::Array<int> getSelectedIds() const;
    juce::Array<TaggedItem*> getSelectedItems() const;
    ResultSelection& getSelectedItemSet() noexcept { return selectedItems; }
    const juce::SparseSet<int>& getSelectedRows() const noexcept { return selectedRows; }

    void selectAll();
    /** Marks the selected files deleted in one undoable step "delete tagged items" of the history
        found from the origin (at once without one). False when nothing was written. */
    bool deleteSelected (juce::Component* origin);

    /** Selection by a click on a row, with the event's modifier keys. */
    void clickRow (int row, juce::ModifierKeys modifiers);

    /** The item of the row, or null; the list's lock keeps it alive only while held. Its name and
        path came with the search's rows, so reading them never waits on the catalogue. */
    TaggedItem* getItem (int row) const;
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
    void start (const juce::Array<int>& tagIds, bool clearFirst);
    void synchroniseSelectedItems();

    Ostrima& model;
    // Made on the message thread before the first search, so the worker's items only read the
    // model's weak-reference master.
    juce::WeakReference<Ostrima> modelReference;
    juce::Array<int> tagIds;
    juce::OwnedArray<TaggedItem> items;
    juce::HashMap<int, TaggedItem*> itemsById { 101 };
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
