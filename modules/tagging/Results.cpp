/*
 * Runs the catalogue's search on a reader thread and keeps the rows it finds in compact form,
 * building a TaggedItem only when a row's item is asked for. The message thread copies the query,
 * the worker adds rows in batches under itemsLock, and change messages tell the views. Texts, tags
 * and type names lie in shared pools that the rows point into; once a row has an item, that item
 * answers for the row's id and tags. The selection is held as ranges of rows and published as file
 * ids through selectedItems. A generation number keeps a replaced search from adding rows to the
 * list of the next one.
 */
#include "modules/tagging/Results.h"

#include "framework/model/EditorServices.h"
#include "framework/model/HistorySource.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/VraktHistory.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/SQLLiteStatement.h"
#include "modules/tagging/TaggingViewServices.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// A larger batch means fewer lock holds and change messages, but a longer wait for a message
// thread that wants the list.
constexpr size_t rowsPerBatch = 64;
// Text blocks start small, so a few results cost little, and double up to the largest.
constexpr size_t smallestTextBlock = 256, largestTextBlock = 64 * 1024;
} // namespace

bool ResultSelection::set (juce::Array<int> newIds)
{
    // The order counts too: the same ids in another order are a change and are told.
    if (newIds == ids)
        return false;

    ids.swapWith (newIds);
    sendChangeMessage();
    return true;
}

//==============================================================================
Results::Results (Ostrima& m)
    : model (m)
{
}

Results::~Results()
{
    // The search callback holds a plain pointer to this list, so the reader is stopped before the
    // rows and items go.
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
    // Rows and items already listed stay. A file found again is matched by its id and only gains
    // tags, while its name, path and rating are left as they were.
    start (newTagIds, false);
}

void Results::requeryWhenShown()
{
    // An instance whose browser was never opened holds no rows of a catalogue that may be large.
    if (numViewers == 0 && getNumRows() == 0 && ! reader.isBusy())
    {
        // The request is remembered until the first viewer comes or another search starts.
        searchPutOff = true;
        return;
    }

    requery();
}

void Results::addViewer()
{
    // Only the step from no viewer to one can start the postponed search.
    if (++numViewers == 1 && searchPutOff)
        requery();
}

void Results::removeViewer()
{
    // The count stops at zero, so after an unmatched call the next addViewer() still counts as the
    // first.
    numViewers = juce::jmax (0, numViewers - 1);
}

void Results::start (const juce::Array<int>& newTagIds, bool clearFirst)
{
    tagIds = newTagIds;
    searchPutOff = false;

    // Everything the worker reads is copied here; the message thread may change it right after.
    auto sortedIds = tagIds;
    // Only the copy is sorted, so the query does not depend on the order of selection, and tagIds
    // keeps the caller's order.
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

    // clear() takes itemsLock again, which a juce::CriticalSection allows on the same thread.
    if (clearFirst)
        clear();

    searchProblem.clear();
    sendChangeMessage();

    // Without a catalogue the views are still told of the change, but no search starts.
    if (path.isEmpty())
        return;

    reader.start (path, [this, sql, values] (sqlite3* c, juce::uint32 generation)
                  {
                      // Ends a run with a message, unless a newer run has replaced it. The text is
                      // kept for getSearchProblem() and shown later on the message thread, through
                      // a weak reference because the model may be gone by then.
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

                      // Rows go in a few at a time, each batch under one hold of the items lock; a
                      // batch's texts wait in one buffer.
                      struct Pending
                      {
                          // The path's bytes come first and the name's follow. textsAt is an
                          // offset and not a pointer, because batchTexts may move while it grows.
                          // With textsAt 0, a path of 11 bytes and a name of 8, the name starts at
                          // 11 and the next file's texts at 19.
                          int file, tag, type;
                          bool tagged;
                          double quality;
                          size_t textsAt, nameBytes, pathBytes;
                      };

                      std::vector<Pending> batch;
                      batch.reserve (rowsPerBatch);
                      std::string batchTexts;
                      int lastFile = -1;
                      // This run's few distinct type texts, and their places among the list's.
                      juce::StringArray runTypes;
                      // Entry i gives the place in types of runTypes[i]. It is filled during a
                      // flush, because types is shared and may only be touched under the lock.
                      juce::Array<int> listTypes;

                      const auto flush = [&]
                      {
                          if (batch.empty())
                              return;

                          {
                              const juce::ScopedLock rowLock (itemsLock);

                              // A replaced run drops its batch here, and the reading loop ends at
                              // its next check.
                              if (reader.isSuperseded (generation))
                                  return;

                              for (int t = listTypes.size(); t < runTypes.size(); ++t)
                                  listTypes.add (indexOfType (runTypes[t]));

                              int previousFile = -1, previousRow = -1;

                              for (auto& pending : batch)
                              {
                                  // A file's rows mostly follow each other.
                                  int row = previousFile == pending.file ? previousRow : -1;

                                  if (row < 0)
                                  {
                                      // This also finds rows listed before this search began,
                                      // which is how requeryKeepingItems() avoids listing a file
                                      // twice.
                                      const auto found = rowById.find (pending.file);
                                      row = found != rowById.end() ? found->second : -1;
                                  }

                                  if (row < 0)
                                  {
                                      const auto* texts = batchTexts.data() + pending.textsAt;
                                      // The type is passed empty because its place is already
                                      // known from listTypes, which spares a text search per row.
                                      // The texts are present here: a pending entry without them
                                      // follows another of the same file, whose row exists by now.
                                      row = appendRow (pending.file, {}, pending.quality, texts + pending.pathBytes, pending.nameBytes, texts, pending.pathBytes);
                                      rows[(size_t) row].type = (juce::uint16) listTypes[pending.type];
                                  }

                                  // A file without tags arrives with a null tag id and still gets
                                  // its row.
                                  if (pending.tagged)
                                      addTag (row, pending.tag);

                                  previousFile = pending.file;
                                  previousRow = row;
                              }
                          }

                          batch.clear();
                          batchTexts.clear();
                          sendChangeMessage();
                      };

                      while (! reader.isSuperseded (generation) && select.step() == SQLITE_ROW)
                      {
                          const auto* type = select.getUTF8 (3);
                          // One past the last known type means "not seen in this run", and a match
                          // ends the loop. With two known types the index starts at 2 and becomes
                          // 0 or 1 when one fits. Comparing raw bytes avoids making a String for
                          // each row.
                          int typeIndex = runTypes.size();

                          for (int i = 0; i < runTypes.size() && typeIndex == runTypes.size(); ++i)
                              if (std::strcmp (runTypes[i].toRawUTF8(), type) == 0)
                                  typeIndex = i;

                          if (typeIndex == runTypes.size())
                              runTypes.add (juce::String::fromUTF8 (type));

                          // A file's texts are taken from its first row only.
                          const auto file = (int) select.getInt64 (0);
                          // A flush empties the batch, so lastFile carries the file over the
                          // boundary. If file 7 has its first row as the 64th of a batch, its
                          // second row opens the next batch and lastFile is still 7, so the texts
                          // are not copied again.
                          const bool first = batch.empty() ? lastFile != file : batch.back().file != file;
                          Pending pending { file, (int) select.getInt64 (1), typeIndex, ! select.isNull (1), select.getDouble (2), batchTexts.size(), 0, 0 };

                          if (first)
                          {
                              const auto* pathText = select.getUTF8 (5);
                              const auto* nameText = select.getUTF8 (4);
                              pending.pathBytes = std::strlen (pathText);
                              pending.nameBytes = std::strlen (nameText);
                              batchTexts.append (pathText, pending.pathBytes).append (nameText, pending.nameBytes);
                          }

                          batch.push_back (pending);
                          lastFile = file;

                          if (batch.size() >= rowsPerBatch)
                              flush();
                      }

                      // Hands over the last, partly filled batch. Rows read before an error are
                      // thus listed as well, and fail() then tells that the list is cut short.
                      flush();

                      const auto code = select.getResultCode();

                      // SQLITE_ROW remains when the loop stopped because the run was replaced, so
                      // it is no failure.
                      if (code != SQLITE_ROW && code != SQLITE_DONE)
                          fail (code, juce::String::fromUTF8 (sqlite3_errmsg (c)));

                      const juce::ScopedLock endLock (itemsLock);
                      // Shrinking may move the elements, so it needs the lock just as adding does.
                      rows.shrink_to_fit();
                      tagPool.shrink_to_fit(); });
}

juce::String Results::getSearchProblem() const
{
    // The worker's fail() writes this text, so the copy is made under the lock.
    const juce::ScopedLock sl (itemsLock);
    return searchProblem;
}

bool Results::waitForSearch (int timeoutMs) const
{
    // Waits for the reader alone; change messages of the finished run may still be waiting for the
    // message loop.
    return reader.waitUntilIdle (timeoutMs);
}

void Results::clear()
{
    // A search still going would fill the emptied list with its rows.
    reader.cancel();

    const juce::ScopedLock sl (itemsLock);
    lastClickedRow = -1;
    selectedRows.clear();
    // The empty selection is published before the items are destroyed.
    synchroniseSelectedItems();
    madeItems.clear();
    rows = {};
    rowById = {};
    tagPool = {};
    types.clear();
    textBlocks.clear();
    // The block being filled is gone, so the next storeTexts() has to begin a new one.
    textSpace = nullptr;
    textSpaceLeft = 0;
    sendChangeMessage();
}

void Results::addItem (TaggedItem* item, bool select)
{
    if (item == nullptr)
        return;

    int row = 0;

    {
        // The item answers for its row, so the row itself keeps only the id.
        const juce::ScopedLock sl (itemsLock);
        row = appendRow (item->getId(), {}, item->getQuality(), "", 0, "", 0);
        madeItems[row].reset (item);
    }

    if (select)
    {
        // Adds to the selection and leaves the rows selected before as they are. Ranges exclude
        // their end, so this one holds a single row.
        selectedRows.addRange ({ row, row + 1 });
        synchroniseSelectedItems();
    }

    sendChangeMessage();
}

void Results::addRow (int id, const juce::String& type, double quality, const juce::String& name, const juce::String& path, const juce::Array<int>& newTagIds)
{
    {
        const juce::ScopedLock sl (itemsLock);
        const auto row = appendRow (id, type, quality, name.toRawUTF8(), name.getNumBytesAsUTF8(), path.toRawUTF8(), path.getNumBytesAsUTF8());

        for (auto tagId : newTagIds)
            addTag (row, tagId);
    }

    sendChangeMessage();
}

// The caller holds itemsLock. All sizes are in bytes of UTF-8, not characters.
int Results::appendRow (int id, const juce::String& type, double quality, const char* name, size_t nameBytes, const char* path, size_t pathBytes)
{
    Row row;
    row.id = id;
    row.quality = quality;
    row.type = type.isEmpty() ? noType : indexOfType (type);
    row.pathBytes = (int) pathBytes;
    row.nameBytes = (int) nameBytes;
    // A new row starts at the pool's end, where its first tag can be appended directly.
    row.tagsAt = (int) tagPool.size();

    // Mostly the name is the path's last part, which then holds it too.
    if (nameBytes <= pathBytes && std::memcmp (path + pathBytes - nameBytes, name, nameBytes) == 0)
    {
        // For the path "/a/kick.wav" (11 bytes) and the name "kick.wav" (8 bytes), 11 bytes are
        // stored and nameAt is 3. With the name "kick" the path's last 4 bytes are ".wav", so both
        // texts are stored, 15 bytes in all, and nameAt is 11.
        row.texts = storeTexts (path, pathBytes, nullptr, 0);
        row.nameAt = (int) (pathBytes - nameBytes);
    }
    else
    {
        row.texts = storeTexts (path, pathBytes, name, nameBytes);
        row.nameAt = (int) pathBytes;
    }

    const auto index = (int) rows.size();
    rows.push_back (row);
    // A repeated id gets a further row, and the map then names the latest one.
    rowById[id] = index;
    return index;
}

// Gives the type's place in types, adding it when new. The list stops growing at noType entries,
// so the highest place is noType - 1 and a real type is never mistaken for noType.
juce::uint16 Results::indexOfType (const juce::String& type)
{
    const int index = types.indexOf (type);

    if (index >= 0)
        return (juce::uint16) index;

    // A catalogue of this many types is not ours; its further ones show as unknown.
    if (types.size() >= noType)
        return noType;

    types.add (type);
    return (juce::uint16) (types.size() - 1);
}

// Copies path and name behind each other into one block, so a single pointer and two lengths find
// both. Blocks are not resized, so stored texts keep their address until clear(). Nothing to store
// gives null.
const char* Results::storeTexts (const char* path, size_t pathBytes, const char* name, size_t nameBytes)
{
    const auto bytes = pathBytes + nameBytes;

    if (bytes == 0)
        return nullptr;

    if (bytes > textSpaceLeft)
    {
        // Sizes run 256, 512, 1024 and so on, up to 256 << 8 = 65536 from the ninth block on. With
        // one block made and 100 bytes left in it, a text of 300 bytes opens a block of 512 and
        // the 100 go unused. A text of 600 bytes gets a block of exactly 600, and the 100 stay
        // available.
        const auto blockBytes = juce::jmax (bytes, juce::jmin (largestTextBlock, smallestTextBlock << juce::jmin ((size_t) 8, textBlocks.size())));
        textBlocks.emplace_back (new char[blockBytes]);

        // A text larger than a block has one of its own; the block being filled goes on.
        if (blockBytes == bytes && textSpaceLeft > 0)
        {
            std::memcpy (textBlocks.back().get(), path, pathBytes);
            std::memcpy (textBlocks.back().get() + pathBytes, name, nameBytes);
            return textBlocks.back().get();
        }

        textSpace = textBlocks.back().get();
        textSpaceLeft = blockBytes;
    }

    auto* stored = textSpace;
    std::memcpy (stored, path, pathBytes);

    if (nameBytes > 0)
        std::memcpy (stored + pathBytes, name, nameBytes);

    textSpace += bytes;
    textSpaceLeft -= bytes;
    return stored;
}

// The caller holds itemsLock. A tag the row already has is ignored; otherwise both the row and its
// item, if made, receive it.
void Results::addTag (int row, int tagId)
{
    if (rowHasTag (row, tagId))
        return;

    if (auto found = madeItems.find (row); found != madeItems.end())
        found->second->getTagIds().add (tagId);

    auto& r = rows[(size_t) row];

    // A row's tags stay together at the pool's end while they grow; a row that is not last moves there.
    if ((size_t) (r.tagsAt + r.numTags) != tagPool.size())
    {
        const auto moved = (int) tagPool.size();
        tagPool.insert (tagPool.end(), tagPool.begin() + r.tagsAt, tagPool.begin() + r.tagsAt + r.numTags);
        r.tagsAt = moved;
    }

    // The count has 16 bits, so a row keeps at most 65535 tags.
    if (r.numTags < 0xffff)
    {
        tagPool.push_back (tagId);
        ++r.numTags;
    }
}

bool Results::rowHasTag (int row, int tagId) const
{
    // An item comes before the pool: a row made by addItem() has its tags in the item and none in
    // the pool.
    if (auto found = madeItems.find (row); found != madeItems.end())
        return found->second->getTagIds().contains (tagId);

    const auto& r = rows[(size_t) row];
    const auto* first = tagPool.data() + r.tagsAt;
    return std::find (first, first + r.numTags, tagId) != first + r.numTags;
}

int Results::idOf (int row) const
{
    if (auto found = madeItems.find (row); found != madeItems.end())
        return found->second->getId();

    return rows[(size_t) row].id;
}

// Builds the item on the first request and keeps it, so later calls give the same pointer until
// clear() destroys it. The list owns the item, and the caller holds itemsLock.
TaggedItem* Results::makeItem (int row) const
{
    // The lookup creates an empty entry for a row without an item, and the code below fills it.
    auto& made = madeItems[row];

    if (made == nullptr)
    {
        const auto& r = rows[(size_t) row];
        made = std::make_unique<TaggedItem> (&model, r.id, r.type != noType ? types[r.type] : juce::String(), r.quality, juce::String::fromUTF8 (r.texts + r.nameAt, r.nameBytes), juce::String::fromUTF8 (r.texts, r.pathBytes));
        // The item gets its own copy of the tags, so addTag() and setTagOfSelected() change both
        // places.
        made->getTagIds().addArray (tagPool.data() + r.tagsAt, r.numTags);
    }

    return made.get();
}

TaggedItem* Results::getItem (int row) const
{
    const juce::ScopedLock sl (itemsLock);
    // A row outside the list gives null, so a stale row number does no harm here.
    return row >= 0 && (size_t) row < rows.size() ? makeItem (row) : nullptr;
}

// Gives null for a row without an item, so a caller can reach existing items without creating
// more.
TaggedItem* Results::getItemIfMade (int row) const
{
    const juce::ScopedLock sl (itemsLock);
    const auto found = madeItems.find (row);
    return found != madeItems.end() ? found->second.get() : nullptr;
}

int Results::findRowOf (const TaggedItem* item) const
{
    const juce::ScopedLock sl (itemsLock);

    // Only made items have an address to compare, so the search goes through these and not through
    // the rows.
    for (auto& [row, made] : madeItems)
        if (made.get() == item)
            return row;

    return -1;
}

TaggedItem* Results::getCurrentItem() const
{
    // The row clicked last is the current one, even when that click deselected it.
    return lastClickedRow >= 0 ? getItem (lastClickedRow) : nullptr;
}

// The caller holds itemsLock. Rows are visited from the last to the first, and parts of a range
// beyond the list are cut off. With 10 rows and the ranges 2 to 3 and 7 to 11 selected, the visits
// are 9, 8, 7, 3, 2.
template <typename Visit>
void Results::forEachSelectedRow (Visit&& visit) const
{
    // Range by range: indexing the set row by row searches its ranges each time.
    for (int r = selectedRows.getNumRanges(); --r >= 0;)
    {
        const auto range = selectedRows.getRange (r).getIntersectionWith ({ 0, (int) rows.size() });

        for (int row = range.getEnd(); --row >= range.getStart();)
            visit (row);
    }
}

juce::Array<int> Results::getSelectedIds() const
{
    juce::Array<int> ids;
    const juce::ScopedLock sl (itemsLock);
    ids.ensureStorageAllocated (juce::jmin (selectedRows.size(), (int) rows.size()));
    forEachSelectedRow ([&] (int row)
                        { ids.add (idOf (row)); });
    return ids;
}

// Makes an item for each selected row, which costs much after selectAll() on a long list;
// getSelectedIds() does without.
juce::Array<TaggedItem*> Results::getSelectedItems() const
{
    juce::Array<TaggedItem*> chosen;
    const juce::ScopedLock sl (itemsLock);
    chosen.ensureStorageAllocated (juce::jmin (selectedRows.size(), (int) rows.size()));
    forEachSelectedRow ([&] (int row)
                        { chosen.add (makeItem (row)); });
    return chosen;
}

int Results::countSelectedWithTag (int tagId) const
{
    int carrying = 0;
    const juce::ScopedLock sl (itemsLock);
    forEachSelectedRow ([&] (int row)
                        { carrying += rowHasTag (row, tagId) ? 1 : 0; });
    return carrying;
}

// Changes the list in memory only; nothing is written to the catalogue here.
void Results::setTagOfSelected (int tagId, bool carried)
{
    const juce::ScopedLock sl (itemsLock);
    forEachSelectedRow ([&] (int row)
                        {
                            if (carried)
                                return addTag (row, tagId);

                            if (auto found = madeItems.find (row); found != madeItems.end())
                                found->second->getTagIds().removeAllInstancesOf (tagId);

                            auto& r = rows[(size_t) row];
                            // The kept ids move to the front and only the count shrinks, so the
                            // places of other rows in the pool do not shift. Removing 9 from 4, 9,
                            // 7 leaves 4, 7 and a count of 2.
                            auto* first = tagPool.data() + r.tagsAt;
                            r.numTags = (juce::uint16) (std::remove (first, first + r.numTags, tagId) - first); });
}

void Results::setQualityOfSelected (double quality)
{
    juce::Array<TaggedItem*> told;

    {
        const juce::ScopedLock sl (itemsLock);
        forEachSelectedRow ([&] (int row)
                            {
                                // The row takes the rating too, because an item made later copies
                                // it from there.
                                rows[(size_t) row].quality = quality;

                                if (auto found = madeItems.find (row); found != madeItems.end())
                                    told.add (found->second.get()); });
    }

    // Outside the lock: a listener of an item may read the list.
    for (auto* item : told)
        item->setQuality (quality);
}

void Results::selectAll()
{
    // The row clicked last is not touched, so the current item stays the same.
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

    // The action gets file ids and not rows or items, which the next search may replace.
    auto action = std::make_unique<TaggedItem::UndoableDeleteAction> (ids, &model);

    // The history takes the action over. Without one, the action is performed once and destroyed
    // on return.
    if (auto* history = HistorySource::beginTransaction ("delete tagged items", origin))
        return history->perform (action.release());

    return action->perform();
}

// A plain click selects the row alone. With Ctrl or Command the row's own selection is switched
// and the others stay.
void Results::clickRow (int row, juce::ModifierKeys modifiers)
{
    if (! (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isCommandDown()))
        selectedRows.clear();

    // Shift adds everything between the last click and this one, in either direction. After a
    // click on row 7, a Shift click on row 3 adds the range from 3 up to but excluding 8. With no
    // earlier click, Shift works like Ctrl.
    if (modifiers.isShiftDown() && lastClickedRow >= 0)
        selectedRows.addRange ({ juce::jmin (row, lastClickedRow), juce::jmax (row, lastClickedRow) + 1 });
    else if (selectedRows.contains (row))
        selectedRows.removeRange ({ row, row + 1 });
    else
        selectedRows.addRange ({ row, row + 1 });

    sendChangeMessage();
    // Set before the selection is told, so that a listener asking for the current item gets this
    // row. It is also where the next Shift click starts from.
    lastClickedRow = row;
    synchroniseSelectedItems();
}

void Results::selectedRowsChanged (int lastRowSelected)
{
    // A negative row means that nothing is selected any more; the row clicked last is kept.
    if (lastRowSelected < 0)
    {
        selectedRows.clear();
        synchroniseSelectedItems();
        return;
    }

    // This callback carries no modifier keys, so their present state is read here.
    clickRow (lastRowSelected, ModifierKeysSource::getCurrent());
}

// set() sends the message itself when the ids differ, so each call sends from one of the two
// places.
void Results::synchroniseSelectedItems()
{
    // Every click tells, also one that leaves the same items selected: it may preview again.
    if (! selectedItems.set (getSelectedIds()))
        selectedItems.sendChangeMessage();
}

int Results::getNumRows()
{
    // The map may name fewer rows after a file was added twice.
    const juce::ScopedLock sl (itemsLock);
    return (int) rows.size();
}

juce::Component* Results::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // Without the view services the row's existing component is handed back as it is.
    if (auto* views = EditorServices::find<TaggingViewServices>())
        return views->refreshResultRow (*this, row, existing);

    return existing;
}
