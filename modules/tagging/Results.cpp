#include "modules/tagging/Results.h"

#include "framework/model/EditorServices.h"
#include "framework/model/HistorySource.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/VraktHistory.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/SQLLiteStatement.h"
#include "modules/tagging/TaggingViewServices.h"

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace
{
constexpr size_t rowsPerBatch = 64;
}

bool ResultSelection::set (juce::Array<TaggedItem*> newItems)
{
    if (newItems == items)
        return false;

    items.swapWith (newItems);
    lookup.clear();
    lookup.reserve ((size_t) items.size());

    for (auto* item : items)
        lookup.insert (item);

    sendChangeMessage();
    return true;
}

void ResultSelection::add (TaggedItem* item)
{
    if (item == nullptr || ! lookup.insert (item).second)
        return;

    items.add (item);
    sendChangeMessage();
}

//==============================================================================
Results::Results (Ostrima& m)
    : model (m)
{
}

Results::~Results()
{
    stop();
    masterReference.clear();
    clear();
}

void Results::stop()
{
    reader.stop();
}

void Results::requery()
{
    start (model.getGrid().getSelectedTagIds(), true);
}

void Results::requeryKeepingItems (const juce::Array<int>& newTagIds)
{
    start (newTagIds, false);
}

void Results::requeryWhenShown()
{
    // An instance whose browser was never opened holds no rows of a catalogue that may be large.
    if (numViewers == 0 && items.isEmpty() && ! reader.isBusy())
    {
        searchPutOff = true;
        return;
    }

    requery();
}

void Results::addViewer()
{
    if (++numViewers == 1 && searchPutOff)
        requery();
}

void Results::removeViewer()
{
    numViewers = juce::jmax (0, numViewers - 1);
}

void Results::start (const juce::Array<int>& newTagIds, bool clearFirst)
{
    tagIds = newTagIds;
    searchPutOff = false;

    // Everything the worker reads is copied here; the message thread may change it right after.
    auto sortedIds = tagIds;
    sortedIds.sort();
    const auto clause = model.buildFilterClause (true);
    const auto sql = Tag::buildFileQuery (sortedIds, clause.sql);
    auto* db = model.getDatabase();
    const auto path = db != nullptr ? db->getConnectionName() : juce::String();

    const auto values = clause.values;

    // The model's weak-reference master is made here, before any worker's item reads it.
    if (modelReference == nullptr)
        modelReference = &model;

    // Under the items lock, so a row of the run this one replaces, waiting for the lock, sees that
    // it is outdated once it gets it.
    const juce::ScopedLock sl (itemsLock);

    if (clearFirst)
        clear();

    searchProblem.clear();
    sendChangeMessage();

    if (path.isEmpty())
        return;

    reader.start (path, [this, sql, values] (sqlite3* c, juce::uint32 generation)
                  {
                      const auto fail = [&] (int code, const juce::String& detail)
                      {
                          const juce::ScopedLock failLock (itemsLock);

                          if (reader.isSuperseded (generation))
                              return;

                          searchProblem = "The search ended early: " + SQLLiteDB::describeCause (code, detail) + ".";
                          juce::Logger::writeToLog ("tag database: " + searchProblem + " (" + detail + ")");
                          sendChangeMessage();

                          // Told, or a list cut short would pass for all the catalogue holds.
                          juce::MessageManager::callAsync ([weak = modelReference, problem = searchProblem]
                                                           {
                                                               if (auto* m = weak.get())
                                                                   m->showOnce (problem);
                                                           });
                      };

                      if (c == nullptr)
                          return fail (SQLITE_CANTOPEN, "the catalogue cannot be opened");

                      SQLLiteStatement select (c, sql);

                      if (! select.isPrepared() || ! select.bind (values))
                          return fail (sqlite3_extended_errcode (c), juce::String::fromUTF8 (sqlite3_errmsg (c)));

                      // Rows go in a few at a time, each batch under one hold of the items lock; the
                      // few distinct type texts are shared rather than made again for every row.
                      struct Row
                      {
                          int file, tag, type;
                          bool tagged;
                          double quality;
                          juce::String name, path;
                      };

                      std::vector<Row> batch;
                      batch.reserve (rowsPerBatch);
                      int lastFile = -1;
                      juce::StringArray types;

                      const auto flush = [&]
                      {
                          if (batch.empty())
                              return;

                          {
                              const juce::ScopedLock rowLock (itemsLock);

                              if (reader.isSuperseded (generation))
                                  return;

                              TaggedItem* previous = nullptr;

                              for (auto& row : batch)
                              {
                                  // A file's rows mostly follow each other.
                                  auto* item = previous != nullptr && previous->getId() == row.file ? previous : itemsById[row.file];

                                  if (item == nullptr)
                                  {
                                      item = items.add (new TaggedItem (&model, row.file, types[row.type], row.quality, row.name, row.path));
                                      itemsById.set (row.file, item);
                                  }

                                  if (row.tagged)
                                      item->getTagIds().addIfNotAlreadyThere (row.tag);

                                  previous = item;
                              }
                          }

                          batch.clear();
                          sendChangeMessage();
                      };

                      while (! reader.isSuperseded (generation) && select.step() == SQLITE_ROW)
                      {
                          const auto* type = select.getUTF8 (3);
                          int typeIndex = types.size();

                          for (int i = 0; i < types.size() && typeIndex == types.size(); ++i)
                              if (std::strcmp (types[i].toRawUTF8(), type) == 0)
                                  typeIndex = i;

                          if (typeIndex == types.size())
                              types.add (juce::String::fromUTF8 (type));

                          // A file's texts are taken from its first row only.
                          const auto file = (int) select.getInt64 (0);
                          const bool first = batch.empty() ? lastFile != file : batch.back().file != file;
                          batch.push_back ({ file, (int) select.getInt64 (1), typeIndex, ! select.isNull (1), select.getDouble (2),
                                             first ? select.getText (4) : juce::String(), first ? select.getText (5) : juce::String() });
                          lastFile = file;

                          if (batch.size() >= rowsPerBatch)
                              flush();
                      }

                      flush();

                      const auto code = select.getResultCode();

                      if (code != SQLITE_ROW && code != SQLITE_DONE)
                          fail (code, juce::String::fromUTF8 (sqlite3_errmsg (c)));

                      const juce::ScopedLock endLock (itemsLock);
                      items.minimiseStorageOverheads(); });
}

juce::String Results::getSearchProblem() const
{
    const juce::ScopedLock sl (itemsLock);
    return searchProblem;
}

bool Results::waitForSearch (int timeoutMs) const
{
    return reader.waitUntilIdle (timeoutMs);
}

void Results::clear()
{
    // A search still going would fill the emptied list with its rows.
    reader.cancel();

    const juce::ScopedLock sl (itemsLock);
    lastClickedRow = -1;
    selectedRows.clear();
    synchroniseSelectedItems();
    itemsById.clear();
    items.clear();
    sendChangeMessage();
}

void Results::addItem (TaggedItem* item, bool select)
{
    if (item == nullptr)
        return;

    {
        const juce::ScopedLock sl (itemsLock);
        items.add (item);
        itemsById.set (item->getId(), item);
    }

    if (select)
        selectedItems.add (item);

    sendChangeMessage();
}

TaggedItem* Results::getItem (int row) const
{
    const juce::ScopedLock sl (itemsLock);
    return items[row];
}

TaggedItem* Results::getCurrentItem() const
{
    return lastClickedRow >= 0 ? getItem (lastClickedRow) : nullptr;
}

juce::Array<int> Results::getSelectedIds() const
{
    juce::Array<int> ids;

    for (auto* item : getSelectedItems())
        ids.add (item->getId());

    return ids;
}

juce::Array<TaggedItem*> Results::getSelectedItems() const
{
    juce::Array<TaggedItem*> chosen;
    const juce::ScopedLock sl (itemsLock);
    chosen.ensureStorageAllocated (juce::jmin (selectedRows.size(), items.size()));

    // Range by range: indexing the set row by row searches its ranges each time.
    for (int r = selectedRows.getNumRanges(); --r >= 0;)
    {
        const auto range = selectedRows.getRange (r).getIntersectionWith ({ 0, items.size() });

        for (int row = range.getEnd(); --row >= range.getStart();)
            chosen.add (items.getUnchecked (row));
    }

    return chosen;
}

void Results::selectAll()
{
    selectedRows.clear();

    if (const int numRows = getNumRows(); numRows > 0)
        selectedRows.addRange ({ 0, numRows });

    sendChangeMessage();
    synchroniseSelectedItems();
}

bool Results::deleteSelected (juce::Component* origin)
{
    const auto ids = getSelectedIds();

    if (ids.isEmpty())
        return false;

    auto action = std::make_unique<TaggedItem::UndoableDeleteAction> (ids, &model);

    if (auto* history = HistorySource::beginTransaction ("delete tagged items", origin))
        return history->perform (action.release());

    return action->perform();
}

void Results::clickRow (int row, juce::ModifierKeys modifiers)
{
    if (! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isCommandDown()))
        selectedRows.clear();

    if (modifiers.isShiftDown() && lastClickedRow >= 0)
        selectedRows.addRange ({ juce::jmin (row, lastClickedRow), juce::jmax (row, lastClickedRow) + 1 });
    else if (selectedRows.contains (row))
        selectedRows.removeRange ({ row, row + 1 });
    else
        selectedRows.addRange ({ row, row + 1 });

    sendChangeMessage();
    lastClickedRow = row;
    synchroniseSelectedItems();
}

void Results::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected < 0)
    {
        selectedRows.clear();
        synchroniseSelectedItems();
        return;
    }

    clickRow (lastRowSelected, ModifierKeysSource::getCurrent());
}

void Results::synchroniseSelectedItems()
{
    // Every click tells, also one that leaves the same items selected: it may preview again.
    if (! selectedItems.set (getSelectedItems()))
        selectedItems.sendChangeMessage();
}

int Results::getNumRows()
{
    // The rows are the items; the map may name fewer after an item was added twice.
    const juce::ScopedLock sl (itemsLock);
    return items.size();
}

juce::Component* Results::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (auto* views = EditorServices::find<TaggingViewServices>())
        return views->refreshResultRow (*this, row, existing);

    return existing;
}
