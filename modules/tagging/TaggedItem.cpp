/*
 * Stands for one file of the catalogue, read lazily: an item made without path and name fetches
 * them on the first getter call, through a short connection of its own. Writes go through
 * storeToDatabase, which updates or inserts the row and then refreshes results and counts.
 * Previews and editors work on a loaded copy, passed to the handler of its file type. The undo
 * actions write first and touch the live item or the result list only when the write held.
 */
#include "modules/tagging/TaggedItem.h"

#include "framework/audiodata/AudioFilePlayer.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/model/DialogService.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/SQLLiteStatement.h"
#include "modules/tagging/SQLLiteTransaction.h"

#include <sqlite3.h>


TaggedItem::TaggedItem (Ostrima* m, int rowId, const juce::String& t, double q)
    : model (m)
    , id (rowId)
    , type (t)
    , quality (q)
{
}

TaggedItem::TaggedItem (Ostrima* m, int rowId, const juce::String& t, double q, const juce::String& name, const juce::String& storedPath)
    : model (m)
    , id (rowId)
    , type (t)
    , path (storedPath)
    , quality (q)
    , loaded (true)
{
    setName (name, false);
}

// An id of 0 means that no row is known yet; storeToDatabase looks one up by path or inserts it.
TaggedItem::TaggedItem (Ostrima* m, const juce::File& file)
    : model (m)
    , id (0)
    , type (getTypeNameForFile (file))
    , path (file.getFullPathName())
    , quality (-1.0)
    , loaded (true)
{
    setName (file.getFileName(), false);
}

TaggedItem::TaggedItem (const TaggedItem& other)
    : FileReciever()
    , TaggedItemBase()
    , SimpleNamableObject()
    , UISource()
    , id (0)
    , quality (-1.0)
{
    assignFrom (other);
}

TaggedItem::~TaggedItem()
{
    // Weak references to the item, such as the live one of an undo action, turn null here, before
    // its members go.
    masterReference.clear();
}

void TaggedItem::assignFrom (const TaggedItem& other)
{
    // These getters may read the catalogue, so they run before the results' lock is taken and a
    // streaming search does not wait for that read.
    const auto otherPath = other.getContentFile();
    const auto otherName = other.getName();

    {
        // A search streaming in reads and extends a listed item's id and tags under the results'
        // lock; the other fields are the message thread's alone.
        const juce::CriticalSection unlisted;
        // In the copy constructor this item has no model yet, so the other's is used; with
        // neither, the local lock stands in.
        auto* m = model != nullptr ? model.get() : other.model.get();
        const juce::ScopedLock sl (m != nullptr ? m->getResults().getLock() : unlisted);
        id = other.id;
        tagIds = other.tagIds;
    }

    loaded = other.loaded;
    model = other.model;
    path = otherPath;
    setName (otherName, false);
    quality = other.quality;
    type = other.type;
}

// Changes the item in memory and tells its listeners; nothing is written to the catalogue here.
void TaggedItem::setQuality (double newQuality)
{
    quality = newQuality;
    sendChangeMessage();
}

juce::String TaggedItem::getName() const
{
    loadIfNeeded();
    return SimpleNamableObject::getName();
}

juce::String TaggedItem::getType() const
{
    // Unlike name and path, a type that is already known is returned without a read, even when the
    // rest is not loaded.
    if (type.isEmpty())
        loadIfNeeded();

    return type;
}

juce::String TaggedItem::getContentFile() const
{
    loadIfNeeded();
    return path;
}

void TaggedItem::stopPreview()
{
    if (auto* m = getDatabase())
        m->getPlayer().stop();
}

// Lets const getters fill the item on first use, so reading a name can change path, name and type
// and open the catalogue.
void TaggedItem::loadIfNeeded() const
{
    if (! loaded)
        const_cast<TaggedItem*> (this)->loadFromDatabase();
}

bool TaggedItem::loadFromDatabase()
{
    auto* m = getDatabase();

    if (m == nullptr || m->getDatabase() == nullptr || m->getDatabase()->getFilePath().isEmpty())
        return false;

    juce::String error;
    auto* connection = SQLLiteDB::openConnection (m->getDatabase()->getConnectionName(), false, error);

    if (connection == nullptr)
        return false;

    bool found = false;
    {
        // The inner scope destroys the statement before the connection it was prepared on is
        // closed.
        SQLLiteStatement select (connection, "SELECT path,name,type FROM data WHERE id=?");

        if (select.isPrepared() && select.selectRow ({ id }, found) && found)
        {
            const auto storedPath = select.getText (0);
            // A relative path is resolved against the working directory and an absolute one is
            // kept. An empty one has to stay empty, as getChildFile would turn it into the
            // directory itself.
            path = storedPath.isEmpty() ? juce::String() : juce::File::getCurrentWorkingDirectory().getChildFile (storedPath).getFullPathName();
            setName (select.getText (1), false);
            type = select.getText (2);
            // Set only when the row was found; otherwise the next getter tries the read again.
            loaded = true;
        }
    }

    SQLLiteDB::closeConnection (connection);
    return found;
}

bool TaggedItem::storeToDatabase()
{
    auto* m = getDatabase();

    if (m == nullptr || m->getDatabase() == nullptr)
        return false;

    auto& db = *m->getDatabase();
    const auto currentPath = getContentFile();

    // After setFile the lookup is skipped, so the new path goes to the row the item already has
    // and not to another row that holds this path.
    if (! modified && juce::File (currentPath).existsAsFile())
    {
        // An item made for a file the catalogue may know already takes that file's row.
        const int known = db.queryInt ("SELECT id FROM data WHERE path=?", { currentPath });
        // With a known row 7 the update below writes to row 7; with 0 or a negative answer the id
        // becomes 0 and a row is inserted.
        id = juce::jmax (0, known);
    }

    const auto name = getName();
    // The inserted row's id waits here until the transaction has succeeded, so a refused write
    // does not leave the item with the id of a row that does not exist.
    int newId = id;
    const bool written = db.runWriteTransaction ((id > 0 ? "the change of \"" : "the new file \"") + currentPath + "\"", [&] (sqlite3* c)
                                                 {
        if (id > 0)
        {
            SQLLiteStatement update (c, "UPDATE data SET path=?, name=? WHERE id=?");
            // An UPDATE that matches no row still succeeds in SQLite, so the change count is what
            // reveals that the row is gone.
            return update.execute ({ currentPath, name, id }) && sqlite3_changes (c) == 1;
        }

        SQLLiteStatement insert (c, "INSERT INTO data (path,type,name,date) VALUES (?,?,?, current_timestamp )");

        if (! insert.execute ({ currentPath, getTypeNameForFile (juce::File (currentPath)), name }))
            return false;

        // Has to be read on the inserting connection, since SQLite keeps this value per
        // connection.
        newId = (int) sqlite3_last_insert_rowid (c);
        return true; });

    if (! written)
        return false;

    id = newId;
    modified = false;
    m->getResults().requeryKeepingItems (m->getGrid().getSelectedTagIds());
    m->getGrid().requestCountUpdate (1);
    return true;
}

void TaggedItem::setFile (const juce::File& file)
{
    path = file.getFullPathName();
    // Without this, the getters used while storing would load the row and put the old path back.
    // modified stays true when the write is refused, so a later store still writes to the same
    // row.
    loaded = true;
    modified = true;
    storeToDatabase();
}

void TaggedItem::checkMissing()
{
    // An item not yet loaded has no path and would look missing. Items without a row, with id 0,
    // are not reported.
    loadIfNeeded();

    if (id <= 0 || juce::File (path).existsAsFile())
        return;

    SalvikFileList::getInstance()->add (new SalvikFile (this, juce::File (path)));
}

// The copy is returned in every case and belongs to the caller's pointer, so the result lives no
// longer than that. A type still empty is asked from the catalogue once more.
const TaggedItem* TaggedItem::loadedCopyOrThis (std::unique_ptr<TaggedItem>& copy) const
{
    copy = createCopy();

    if (copy->type.isEmpty())
        copy->loadFromDatabase();

    return copy.get();
}

// Reads type and path directly, without a lazy load, so the argument has to be loaded already.
// Null means no model, an unknown type or a file that failed its check.
TaggedItemHandler* TaggedItem::findHandlerFor (const TaggedItem& loaded) const
{
    auto* m = getDatabase();
    auto* fileType = m != nullptr ? m->getFileType (loaded.type) : nullptr;

    if (fileType == nullptr)
        return nullptr;

    // A header whose counts the file cannot hold is not read at all: its reader would spend
    // memory and time on entries that are not there.
    // The user is told, or a click on the row would seem to do nothing.
    if (const auto check = fileType->getDescriptor().checkFile (juce::File (loaded.path)); check.failed())
    {
        m->showOnce ("\"" + loaded.path + "\" is not previewed: " + check.getErrorMessage() + ".");
        return nullptr;
    }

    return fileType->getHandler();
}

void TaggedItem::openWithHandler()
{
    checkMissing();

    std::unique_ptr<TaggedItem> copy;
    loadedCopyOrThis (copy);
    auto* handler = findHandlerFor (*copy);

    // The copy dies when this method returns, so the pointer handed over is valid only during the
    // call.
    if (handler != nullptr && handler->acceptsTaggedItem (copy.get()))
        handler->handleTaggedItem (copy.get());
}

std::unique_ptr<juce::Component> TaggedItem::createEditor()
{
    checkMissing();

    std::unique_ptr<TaggedItem> copy;
    loadedCopyOrThis (copy);
    auto* handler = findHandlerFor (*copy);

    // The handler's own accept test stops what it plays; this one only asks whether it could.
    if (handler == nullptr || ! copy->isExistingFile() || ! AudioFormatManagerEx::getInstance()->canHandleFile (juce::File (copy->path)))
        return nullptr;

    return handler->createEditor();
}

juce::String TaggedItem::getIconName() const
{
    auto* m = getDatabase();

    // Uses the type as it stands, so asking for an icon does not read the catalogue; when no file
    // type is found, the star is used.
    if (auto* fileType = m != nullptr ? m->getFileType (type) : nullptr)
        return fileType->getDescriptor().getKey();

    return "star";
}

juce::String TaggedItem::getTypeNameForFile (const juce::File& file)
{
    return Ostrima::getFormatNameOfFile (file);
}

//==============================================================================
TaggedItem::UndoableDeleteAction::UndoableDeleteAction (const juce::Array<int>& ids, Ostrima* m)
    : model (m)
    , fileIds (ids)
{
}

// Only the deleted flag is written and the rows stay, so writing 0 brings the same files back
// under their old ids. An id without a row changes nothing and does not count as a failure.
bool TaggedItem::UndoableDeleteAction::setDeleted (int flag)
{
    auto* m = model.get();

    if (m == nullptr || m->getDatabase() == nullptr)
        return false;

    const auto count = juce::String (fileIds.size()) + (fileIds.size() == 1 ? " file" : " files");
    const bool written = m->getDatabase()->runWriteTransaction ((flag != 0 ? "the removal of " : "the return of ") + count, [&] (sqlite3* c)
                                                                {
        SQLLiteStatement update (c, "UPDATE data SET deleted=? WHERE id=?");

        // One prepared statement serves all the ids, and the first refusal ends the loop with
        // false.
        for (auto fileId : fileIds)
            if (! update.execute ({ flag, fileId }))
                return false;

        return true; });

    // Told by the catalogue; a false answer keeps the step out of the history.
    if (! written)
        return false;

    m->getResults().requery();
    m->getGrid().requestCountUpdate (1);
    return true;
}

//==============================================================================
TaggedItem::UndoableChangeAction::UndoableChangeAction (TaggedItem& item, const TaggedItem& newState)
    : live (&item)
{
    // The item is loaded first, so that before holds the stored path and name for undo to write
    // back.
    item.ensureLoaded();
    before = item.createCopy();
    after = newState.createCopy();
}

bool TaggedItem::UndoableChangeAction::apply (const TaggedItem& state)
{
    // Stored from a copy, so a refused write leaves the state to apply as it was.
    auto written = state.createCopy();

    if (! written->storeToDatabase())
        return false;

    if (auto* item = live.get())
        item->assignFrom (*written);
    else if (auto* m = written->getDatabase())
        m->getResults().requery(); // the list was rebuilt: its item of the file shows the old state

    return true;
}
