/*
 * Keeps a catalogue of audio files, their tags and ratings in an SQLite file, and drives the list,
 * tag grid and preview on top of it. When a catalogue opens, databaseChanged checks and completes
 * its tables, loads the tags, refreshes the list and starts a page check on a second thread. Edits
 * go through write transactions first, and the shown state follows once they succeed. Imports run
 * on a one-thread pool with a job object of their own and return to the message thread through a
 * weak reference. Control changes arrive in the two listener callbacks, which either rate the
 * selection, preview it or ask for a new query. A catalogue that could not be opened stays
 * remembered in wantedPath, so that it can be tried again.
 */
#include "modules/tagging/Ostrima.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/model/DialogService.h"
#include "framework/model/EditorServices.h"
#include "framework/model/MakerFolders.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/ParameterEditorServices.h"
#include "framework/model/Translate.h"
#include "modules/tagging/SQLLiteStatement.h"
#include "modules/tagging/SQLLiteTransaction.h"
#include "modules/tagging/TaggingViewServices.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace
{
/** What the schema needs of one table: how it is made, how it is probed, and each column's
    declaration for ALTER TABLE (empty for a key column, which cannot be added later). */
struct TableSchema
{
    const char* name;
    const char* create;
    // Only prepared, not run: it names each column the program needs, so SQLite's error text tells
    // checkSchema whether the table or a column is missing.
    const char* probe;
    // Column names are in lower case here because checkSchema compares them with the lower-cased
    // names that table_info reports. A new column has to be added to the create text, the probe
    // and this list alike.
    std::vector<std::pair<const char*, const char*>> columns;
};

// The order of the tables matters: checkSchema takes index 1 for the tags and index 2 for their
// links. Put a new table at the end, or change those indices too.
const std::vector<TableSchema>& getSchema()
{
    static const std::vector<TableSchema> schema {
        { "data",
          "CREATE TABLE data (deleted NUMERIC default 0,size NUMERIC,date DATE, name TEXT, type TEXT, id INTEGER PRIMARY KEY, path TEXT UNIQUE,quality NUMERIC default -1)",
          "SELECT id,name,path,type,date,size,deleted,quality FROM data",
          { { "id", "" }, { "path", "" }, { "name", "name TEXT" }, { "type", "type TEXT" }, { "date", "date DATE" }, { "size", "size NUMERIC" }, { "deleted", "deleted NUMERIC default 0" }, { "quality", "quality NUMERIC default -1" } } },
        { "tags",
          "CREATE TABLE tags (deleted Numeric default 0,  col Numeric, sort Numeric, parent NUMERIC, name TEXT, id INTEGER PRIMARY KEY)",
          "SELECT sort,parent,name,id,col,deleted FROM tags",
          { { "id", "" }, { "sort", "sort Numeric" }, { "parent", "parent NUMERIC" }, { "name", "name TEXT" }, { "col", "col Numeric" }, { "deleted", "deleted Numeric default 0" } } },
        { "tags_files",
          "CREATE TABLE tags_files (  file NUMERIC, tag NUMERIC , UNIQUE (file,tag))",
          "select file,tag from tags_files",
          { { "file", "file NUMERIC" }, { "tag", "tag NUMERIC" } } },
        { "paths",
          "CREATE TABLE paths ( path TEXT, id INTEGER PRIMARY KEY)",
          "select id, path from paths",
          { { "id", "" }, { "path", "path TEXT" } } },
    };

    return schema;
}

/** Splits at ";", keeping empty pieces. */
juce::StringArray splitPieces (const juce::String& text)
{
    // "a;;b" gives "a", "" and "b", and an empty text gives one empty piece, so the result holds
    // at least one entry.
    juce::StringArray pieces;
    int start = 0;

    for (int at; (at = text.indexOfChar (start, ';')) >= 0; start = at + 1)
        pieces.add (text.substring (start, at));

    pieces.add (text.substring (start));
    return pieces;
}

// Adds one tag for each piece, with the same column and sort value for all. Equal sort values are
// fine: loadTags orders by sort and then id, so "kick;snare" is listed in the order it was typed.
// The first failing row ends the work with false, which the callers hand on to their transaction.
bool insertTagPieces (SQLLiteStatement& insert, const juce::String& text, int col, int sort)
{
    for (auto piece : splitPieces (text))
    {
        piece = piece.trim();

        if (! insert.execute ({ piece.isEmpty() ? juce::String ("unnamed") : piece, col, sort }))
            return false;
    }

    return true;
}

juce::String describeCount (int count, const char* noun)
{
    return juce::String (count) + " " + noun + (count == 1 ? "" : "s");
}

// The placeholders are name, column and sort in that order, which is the order insertTagPieces
// passes its values in.
constexpr const char* insertTagSql = "INSERT INTO tags (name,col,deleted,sort) VALUES (?,?,0,?)";
} // namespace

//==============================================================================
Ostrima::Ostrima (const juce::String& databasePath, AudioFilePlayer* givenPlayer)
    : player (givenPlayer != nullptr ? givenPlayer : new AudioFilePlayer())
{
    database = std::make_unique<SQLLiteDB>();
    database->addClient (this);
    listen.setHelpKey ("AutoListen");

    juce::File file (databasePath);

    // A path that is empty, relative or names no existing file falls back to default.db in the
    // user's own folder. That file need not exist yet, so no such test follows for it.
    if (databasePath.isEmpty() || ! juce::File::isAbsolutePath (databasePath) || ! file.existsAsFile())
    {
        const auto folder = getUserVraktFolder().getChildFile ("Ostrima");

        if (! folder.createDirectory())
            reportFailedWrite (folder, false);

        file = folder.getChildFile ("default.db");
    }

    // The grid's counts find a tag's files through it; made with the first write, so merely
    // opening a catalogue never changes its bytes.
    database->setFirstWriteStatements ({ "CREATE INDEX IF NOT EXISTS tags_files_tag ON tags_files (tag, file)" });

    if (! database->setFile (file.getFullPathName()))
        openFailed (file.getFullPathName(), false); // the model then has no catalogue and empty lists

    auto* translate = Translate::getInstance();
    quality.setExtraText (translate->getText ("Ostrima", "quality"));
    listen.setExtraText (translate->getText ("Ostrima", "autoListen"));
    random.setExtraText (translate->getText ("Ostrima", "random"));

    random.setUndoable (false);
    random.addListener (this);

    // Change broadcasters end in changeListenerCallback, parameters in parameterChanged. Each
    // registration here, and those of random and the file types, has its counterpart in the
    // destructor. The auto-listen switch needs none, as selectionChanged reads it when a selection
    // comes in.
    grid.getSelectedTags().addChangeListener (this);
    grid.getQuality().addListener (this);
    grid.getUnrated().addListener (this);
    searchText.addChangeListener (this);
    results.getSelectedItemSet().addChangeListener (this);
    quality.addListener (this);

    grid.requestCountUpdate (1);
}

Ostrima::~Ostrima()
{
    // An import still running rolls back: its files were never reported added.
    cancelImport = true;
    // This comes before anything else is taken down: the job works with this object directly,
    // through its database, counters and cancel flag. The flag set above is read between entries
    // and makes importInto return false.
    endImporter();

    grid.shutdown();
    results.stop();
    quality.removeListener (this);
    results.getSelectedItemSet().removeChangeListener (this);
    searchText.removeChangeListener (this);
    grid.getUnrated().removeListener (this);
    grid.getQuality().removeListener (this);
    grid.getSelectedTags().removeChangeListener (this);
    random.removeListener (this);

    for (auto* type : fileTypes)
        type->removeListener (this);

    // Waits until the checking thread has left, so its own connection is no longer reading the
    // file when the clean-up below writes to it.
    checker.stop();

    // Rows are only ever flagged as deleted, so this drops nothing but links to rows that are gone,
    // and only in a catalogue whose layout is this program's own.
    if (database->getFilePath().isNotEmpty() && cleanupAllowed && ! database->isReadOnly())
        database->query ("DELETE FROM tags_files WHERE tag NOT IN (SELECT id FROM tags) OR file NOT IN (SELECT id FROM data)");
}

const juce::StringArray& Ostrima::getTableDefinitions()
{
    static const juce::StringArray definitions = []
    {
        juce::StringArray texts;

        for (auto& table : getSchema())
            texts.add (table.create);

        return texts;
    }();

    return definitions;
}

//==============================================================================
juce::Result Ostrima::checkSchema()
{
    // Repairs are only collected during the checks and run later in a single transaction, so a
    // table found to be beyond repair leaves the file untouched.
    juce::StringArray repairs;
    bool tagsCreated = false;
    int tablesCreated = 0;
    // Stays off through every early return, so a catalogue that fails the check is not purged when
    // the model goes.
    cleanupAllowed = false;

    const int version = database->readSchemaVersion();

    if (version < 0)
        return juce::Result::fail (SQLLiteDB::describeCause (database->getLastResultCode(), database->getLastErrorMessage()));

    // A newer program's catalogue is read as it is and never changed.
    if (version > SQLLiteDB::schemaVersion && ! database->isReadOnly())
        database->setReadOnly ("it was made by a newer version of the program");

    for (auto& table : getSchema())
    {
        if (database->canPrepare (table.probe))
            continue;

        // Kept at once, because the table_info query further down may replace the last error.
        const auto message = database->getLastErrorMessage();

        if (message.startsWith ("no such table"))
        {
            repairs.add (table.create);
            ++tablesCreated;
            tagsCreated = tagsCreated || juce::String (table.name) == "tags";
            continue;
        }

        // A missing table or column can be added; any other error, such as a locked or malformed
        // file, is reported as the reason the catalogue cannot be used.
        if (! message.startsWith ("no such column"))
            return juce::Result::fail (SQLLiteDB::describeCause (database->getLastResultCode(), message));

        // The probe's error names just one missing column, so the table is asked for its whole
        // column list and all gaps are filled in one go. In each row of table_info, index 1 is the
        // column's name.
        if (! database->query ("PRAGMA table_info(" + juce::String (table.name) + ")", {}) || database->getResultSets().isEmpty())
            return juce::Result::fail (database->getLastErrorMessage());

        juce::StringArray present;

        for (auto& row : database->getResultSets().getFirst())
            present.add (row[1].toLowerCase());

        // A data table without quality, for example, gets "ALTER TABLE data ADD COLUMN quality
        // NUMERIC default -1", and the rows it already holds then read as -1. A missing id or path
        // has an empty declaration and fails the check instead.
        for (auto& [column, declaration] : table.columns)
        {
            if (present.contains (column))
                continue;

            // A key or unique column cannot be added to a table that holds rows: leave the table be.
            if (juce::String (declaration).isEmpty())
                return juce::Result::fail ("table " + juce::String (table.name) + " has no column " + column);

            repairs.add ("ALTER TABLE " + juce::String (table.name) + " ADD COLUMN " + declaration);
        }
    }

    // Only links of the table this program made are purged when the model goes: a links table of
    // another layout, or links beside a files table made just now, are someone else's.
    if (tablesCreated == 0 || tablesCreated == (int) getSchema().size())
        if (database->query ("PRAGMA table_info(tags_files)", {}) && ! database->getResultSets().isEmpty())
            cleanupAllowed = database->getResultSets().getFirst().size() == 2 || tablesCreated > 0;

    // Returning here, before the read-only test, is what lets a complete catalogue be opened for
    // browsing. Being read-only is an obstacle only when something has to be added.
    if (repairs.isEmpty())
        return juce::Result::ok();

    // A new tag table numbers its tags from 1 again: links left in an older links table would hand
    // their files to the new tags. A removed tag holding the highest linked id keeps new ids above.
    if (tagsCreated && ! repairs.contains (getSchema()[2].create))
        repairs.insert (repairs.indexOf (getSchema()[1].create) + 1,
                        "INSERT INTO tags (id,deleted,name) SELECT CAST (max (tag) AS INTEGER),1,'' FROM tags_files HAVING CAST (max (tag) AS INTEGER) > 0");

    if (database->isReadOnly())
        return juce::Result::fail ("it lacks tables or columns of a catalogue, and " + database->getReadOnlyReason());

    // The statements run in list order, then the seeding. With 17 as the highest tag id in
    // leftover links, the placeholder row takes id 17 right after the tags table is made, and the
    // first seeded tag gets 18. Seeding in the same transaction means a failure there also takes
    // back the new tables.
    const bool repaired = database->runWriteTransaction ({}, [&] (sqlite3* c)
                                                         {
                                                             for (auto& statement : repairs)
                                                                 if (! SQLLiteStatement::exec (c, statement))
                                                                     return false;

                                                             return ! tagsCreated || seedTags (c); });

    return repaired ? juce::Result::ok() : juce::Result::fail ("its tables could not be completed: " + SQLLiteDB::describeCause (database->getLastWriteFailureCode(), database->getLastWriteFailure()));
}

// Fills a newly made tags table from the default list. If the list file is missing, the lines stay
// empty and the result is still true: the catalogue then simply starts without tags.
bool Ostrima::seedTags (sqlite3* c) const
{
    juce::StringArray lines;
    const auto seeds = findCommonDataFile (getCommonVraktFolder().getChildFile ("Ostrima").getChildFile ("defaultTags.txt"));

    if (seeds.existsAsFile())
        seeds.readLines (lines);

    SQLLiteStatement insert (c, insertTagSql);

    if (! insert.isPrepared())
        return false;

    // Lines 1 to 50 fill column 0 from the top, 51 to 100 column 1, 101 to 150 column 2.
    const int numCols = (int) grid.getCols().getMaximum();
    // The grid's maximum sizes are used, not its current ones, so the place of a line in the file
    // does not depend on how many rows the user shows.
    const int numRows = (int) grid.getRows().getMaximum();

    for (int col = 0; col < numCols; ++col)
    {
        for (int row = 0; row < numRows; ++row)
        {
            const auto line = lines[row + numRows * col].trim();

            if (line.isNotEmpty() && ! insertTagPieces (insert, line, col, row))
                return false;
        }
    }

    return true;
}

// Replaces the tag list with the rows not flagged as deleted. When the query fails, the previous
// list stays as it was. The constructor arguments are picked by position in the SELECT: id,
// column, name, sort.
bool Ostrima::loadTags()
{
    if (! database->query ("SELECT col,name,id,sort FROM tags WHERE deleted = 0 ORDER BY sort, id", {}))
        return false;

    tags.clear();

    for (auto& row : database->getResultSets().getFirst())
        tags.add (new Tag (*this, row[2].getIntValue(), row[0].getIntValue(), row[1], row[3].getIntValue()));

    tags.sendChangeMessage();
    grid.requestCountUpdate (1);
    return true;
}

bool Ostrima::addTag (const juce::String& name, int col, int sort)
{
    auto text = name;

    // The dialog appears only for an empty name, and cancelling it returns false without any
    // write.
    if (text.isEmpty() && ! DialogService::getCurrent().askForText ("add tag", "add multiple text by dividing texts with a \";\"", text))
        return false;

    return database->runWriteTransaction ("the new tag \"" + text + "\"", [&] (sqlite3* c)
                                          {
                                              SQLLiteStatement insert (c, insertTagSql);
                                              return insert.isPrepared() && insertTagPieces (insert, text, col, sort); });
}

//==============================================================================
juce::String Ostrima::getFormatNameOfFile (const juce::File& file)
{
    // The first known format that accepts the file wins, so the order of registration decides when
    // several would. An empty result means the file is no audio file to this program, and
    // collectFiles leaves it out.
    auto* formats = AudioFormatManagerEx::getInstance();
    formats->registerFrameworkFormats();

    for (int i = 0; i < formats->getNumKnownFormats(); ++i)
        if (auto* format = formats->getKnownFormat (i); format->canHandleFile (file))
            return format->getFormatName();

    return {};
}

juce::Array<Ostrima::FileEntry> Ostrima::collectFiles (const juce::StringArray& paths) const
{
    namespace fs = std::filesystem;
    juce::Array<FileEntry> entries;
    // Both sets hold the paths' raw bytes, so names that are not valid UTF-8 are still told apart
    // correctly.
    std::set<std::string> seenFiles, seenFolders;

    const auto take = [&] (const fs::path& file)
    {
        const auto& bytes = file.native();

        if (! seenFiles.insert (bytes).second)
            return;

        // For a name that is not valid UTF-8, fullPath serves only for display and for finding the
        // format; pathBytes then carries the real path. An empty pathBytes means that fullPath is
        // exact.
        const bool exact = juce::CharPointer_UTF8::isValidString (bytes.c_str(), (int) bytes.size());
        const auto fullPath = juce::String::fromUTF8 (bytes.c_str(), (int) bytes.size());
        const auto type = getFormatNameOfFile (juce::File (fullPath));

        // A name that is not UTF-8 (an old Latin-1 folder) is stored as its bytes, not as a cut text.
        if (type.isNotEmpty())
            entries.add ({ juce::String::fromUTF8 (file.filename().c_str()), type, fullPath, exact ? std::string() : bytes });
    };

    // Each real folder once, by its canonical path: links between sibling folders lead nowhere new.
    std::function<void (const fs::path&)> walk = [&] (const fs::path& folder)
    {
        std::error_code error;
        const auto real = fs::canonical (folder, error);

        if (error || ! seenFolders.insert (real.native()).second)
            return;

        // Subfolders are gathered first and walked after the loop, when the iterator is gone. A
        // deep tree therefore keeps one directory open at a time, and a folder's own files come
        // before those of its subfolders.
        std::vector<fs::path> subFolders;

        for (fs::directory_iterator it (folder, fs::directory_options::skip_permission_denied, error), end; ! error && it != end; it.increment (error))
        {
            // Separate from the loop's error, so one entry whose kind cannot be read is passed
            // over and does not end the listing of the folder. The test follows links, so a linked
            // folder is walked too, and the canonical path check above stops a circle.
            std::error_code kindError;

            if (it->is_directory (kindError))
                subFolders.push_back (it->path());
            else if (it->is_regular_file (kindError))
                take (it->path());
        }

        for (auto& sub : subFolders)
            walk (sub);
    };

    // Runs from the end, as importInto does over the entries. Two files A and B become the entries
    // B, A, and importInto then stores A first, giving it the lower id when both are new.
    for (int i = paths.size(); --i >= 0;)
    {
        const fs::path item (paths[i].toStdString());
        std::error_code error;

        if (fs::is_directory (item, error))
            walk (item);
        else if (fs::is_regular_file (item, error))
            take (item);
    }

    return entries;
}

// Adds the entries on the connection of a transaction that the caller has opened, so returning
// false must undo the rows written so far. A path already in the catalogue is only marked as
// present again and keeps its name, type and rating; the rating argument goes to new rows alone.
// Position i of fileIds and of entryIndices describe the same file.
bool Ostrima::importInto (sqlite3* c, const juce::Array<FileEntry>& entries, juce::Array<int>& fileIds, juce::Array<int>* entryIndices, int rating)
{
    SQLLiteStatement select (c, "SELECT id FROM data WHERE path=?;");
    SQLLiteStatement update (c, "UPDATE data SET deleted=0 where id=?;");
    SQLLiteStatement insert (c, "INSERT INTO data (name,path,type,quality) VALUES (?,?,?,?);");

    if (! (select.isPrepared() && update.isPrepared() && insert.isPrepared()))
        return false;

    // Two entries with the same path lead to the same row; its id is reported once, with the index
    // of the entry handled first.
    std::set<juce::int64> seen;

    for (int i = entries.size(); --i >= 0;)
    {
        if (cancelImport)
            return false;

        const auto& entry = entries.getReference (i);
        bool found = false;
        // Counts entries begun, duplicates included, so it reaches the total when all have been
        // handled.
        ++importDone;

        // Lookup and insert must use the same form of the path: SQLite never treats a text and a
        // blob as equal, so a mixed pair would miss the stored row.
        const juce::var pathValue = entry.pathBytes.empty() ? juce::var (entry.path) : juce::var (juce::MemoryBlock (entry.pathBytes.data(), entry.pathBytes.size()));

        if (! select.selectRow ({ pathValue }, found))
            return false;

        juce::int64 id = 0;

        if (found)
        {
            id = select.getInt64 (0);

            if (! update.execute ({ id }))
                return false;
        }
        else
        {
            if (! insert.execute ({ entry.name, pathValue, entry.type, rating }))
                return false;

            // Valid only on the connection that did the insert and before another insert on it, so
            // it is read right away.
            id = sqlite3_last_insert_rowid (c);
        }

        if (seen.insert (id).second)
        {
            fileIds.add ((int) id);

            if (entryIndices != nullptr)
                entryIndices->add (i);
        }
    }

    return true;
}

// Links each file to each tag: three files and two tags make six rows. With replace, the files'
// old links go first, so an empty tag list then leaves them without tags. Without replace, an
// empty list changes nothing. Both steps belong in one transaction, or a failure in the second
// would lose the old tags.
bool Ostrima::linkInto (sqlite3* c, const juce::Array<int>& fileIds, const juce::Array<int>& tagIds, bool replace)
{
    if (replace)
    {
        SQLLiteStatement unlink (c, "DELETE FROM tags_files WHERE file=?");

        for (int i = fileIds.size(); --i >= 0;)
            if (! unlink.execute ({ fileIds[i] }))
                return false;
    }

    // A pair stored already stays as it is.
    SQLLiteStatement link (c, "INSERT OR IGNORE INTO tags_files (file,tag) VALUES (?,?);");

    for (int i = fileIds.size(); --i >= 0;)
        for (int t = tagIds.size(); --t >= 0;)
            if (! link.execute ({ fileIds[i], tagIds[t] }))
                return false;

    return true;
}

bool Ostrima::importFiles (const juce::Array<FileEntry>& entries, juce::Array<int>& fileIds)
{
    // Filled inside the transaction, where a failure may leave ids of rows that were taken back.
    // The caller's list is therefore set only from a successful run and is empty otherwise.
    juce::Array<int> ids;
    const bool ok = database->runWriteTransaction ("the import of " + describeCount (entries.size(), "file"), [&] (sqlite3* c)
                                                   { return importInto (c, entries, ids, nullptr, newRowRating()); });

    fileIds = ok ? ids : juce::Array<int>();
    return ok;
}

bool Ostrima::setTagLinks (const juce::Array<int>& fileIds, const juce::Array<int>& tagIds, bool replace)
{
    return database->runWriteTransaction ("the tags of " + describeCount (fileIds.size(), "file"), [&] (sqlite3* c)
                                          { return linkInto (c, fileIds, tagIds, replace); });
}

// True means that the import has started. Its outcome comes later, through the change message sent
// by importFinished.
bool Ostrima::addFiles (const juce::StringArray& paths, const juce::Array<int>& tagIds)
{
    return startImport (paths, {}, tagIds);
}

bool Ostrima::importEntries (const juce::Array<FileEntry>& entries, const juce::Array<int>& tagIds)
{
    return startImport ({}, entries, tagIds);
}

bool Ostrima::startImport (const juce::StringArray& paths, const juce::Array<FileEntry>& entries, const juce::Array<int>& tagIds)
{
    if (isImporting())
    {
        showOnce ("An import is still running; the files were not added.");
        return false;
    }

    if (database->isReadOnly() || database->getFilePath().isEmpty())
    {
        database->reportRefusedWrite ("the import", 0, {});
        return false;
    }

    getFormatNameOfFile ({}); // the formats are registered here, before the worker asks for them
    // The job carries copies of all the worker needs from the controls: catalogue path, tags and
    // rating are read here, so later changes by the user do not affect a running import. The
    // worker fills it in and then hands it over by message, after which only the message thread
    // uses it; that order takes the place of a lock.
    auto job = std::make_shared<ImportJob>();
    job->paths = paths;
    job->entries = entries;
    job->path = database->getFilePath();
    // Without tags from the caller, the files get the tags selected in the grid at this moment.
    job->tagIds = tagIds.isEmpty() ? grid.getSelectedTagIds() : tagIds;
    job->rating = newRowRating();

    importDone = 0;
    importTotal = 0;
    // Set before the job is queued, since importFinished clears it. Setting it afterwards could
    // leave the model importing for ever.
    importing = true;
    lastImportOk = false;
    cancelImport = false;

    // The worker may use the plain pointer because the destructor waits for it. The message it
    // posts can arrive after the model has gone, so that one goes through the weak reference.
    juce::WeakReference<Ostrima> self (this);
    if (importer == nullptr)
        importer = std::make_unique<juce::ThreadPool> (1);

    importer->addJob ([this, self, job]
                     {
                         // The walk, the rows and their links all happen here; the message thread only
                         // takes the finished list.
                         if (! job->paths.isEmpty())
                             job->entries = collectFiles (job->paths);

                         // Known only after the walk, so a total of 0 while importing means that
                         // folders are still being searched.
                         importTotal = job->entries.size();

                         SQLLiteStatement::Failure failure;
                         job->ok = database->runWriteTransactionOn (job->path, [&] (sqlite3* c)
                                                                  {
                                                                      // Emptied at the start of the body, so the two lists
                                                                      // describe just this run of it. The links are
                                                                      // written in the same transaction, so new files
                                                                      // never land without their tags.
                                                                      job->fileIds.clearQuick();
                                                                      job->entryIndices.clearQuick();
                                                                      return importInto (c, job->entries, job->fileIds, &job->entryIndices, job->rating)
                                                                             && linkInto (c, job->fileIds, job->tagIds, false); },
                                                                  failure);

                         job->failure = failure.message;
                         job->failureCode = failure.code;

                         juce::MessageManager::callAsync ([self, job]
                                                          {
                                                              if (auto* model = self.get())
                                                                  model->importFinished (*job);
                                                          }); });
    return true;
}

void Ostrima::endImporter()
{
    // Waited for without a limit: a pool let go with a job still in it would kill its thread.
    if (importer != nullptr)
        importer->removeAllJobs (true, -1);

    importer.reset();
}

int Ostrima::newRowRating() const
{
    // Only with the rating filter off do new rows count as rated 0; otherwise they stay unrated.
    return quality.getValue() == 0.0 ? 0 : -1;
}

// Ends an import on the message thread in one of three ways: the catalogue was switched, so the
// list is left alone; the import failed, which is reported unless it was cancelled; or it
// succeeded and the new files fill the list. All three send a change message.
void Ostrima::importFinished (const ImportJob& job)
{
    // Cleared first, so whoever reacts to the change message finds the import over and can start
    // another.
    importing = false;
    endImporter(); // its job has only to return now
    lastImportOk = job.ok && job.path == database->getFilePath();

    // The catalogue was switched meanwhile: what landed belongs to the other file's list.
    if (job.ok && ! lastImportOk)
    {
        sendChangeMessage();
        return;
    }

    if (! job.ok)
    {
        if (! cancelImport)
            database->reportRefusedWrite ("the import of " + describeCount (job.entries.size(), "file"), job.failureCode, job.failure);

        sendChangeMessage();
        return;
    }

    database->noteWritten();

    // The list shows what came in, all of it selected; names and paths are known already.
    results.clear();

    for (int i = 0; i < job.fileIds.size(); ++i)
    {
        // The index goes through entryIndices because repeated files make the id list shorter than
        // the entries, and importInto takes the entries from the end.
        const auto& entry = job.entries.getReference (job.entryIndices[i]);
        results.addRow (job.fileIds[i], entry.type, 0.0, entry.name, entry.path, job.tagIds);
    }

    results.selectAll();
    grid.requestCountUpdate (1);
    sendChangeMessage();
}

// The three values are read one after another while the worker goes on, so they are good for a
// progress display but are not one exact moment.
Ostrima::ImportProgress Ostrima::getImportProgress() const
{
    return { importDone.load(), importTotal.load(), importing.load() };
}

// Has to run on the message thread and keep dispatching: importing is cleared by a message, which
// a plain sleep would hold up. False can mean a failed import or that the time ran out with the
// import still going. With nothing running, it answers how the last import ended.
bool Ostrima::waitForImport (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (importing)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return lastImportOk;
}

// Handles one file in three ways. An unknown path gets a new row; a row flagged as deleted is
// revived with the new name and type; a row in use is left as it is. In each case the file is then
// linked to the first tag given, if there is one: for tags 4 and 9 only 4 is linked.
bool Ostrima::addOrRefreshFile (const juce::String& name, const juce::String& type, const juce::String& path, const juce::Array<int>& tagIds)
{
    const juce::ScopedLock sl (database->getLock());

    const bool ok = database->runWriteTransaction ("the dropped file \"" + name + "\"", [&] (sqlite3* c)
                                                   {
                                                       SQLLiteStatement select (c, "SELECT id,deleted FROM data WHERE path=?");
                                                       bool found = false;

                                                       if (! select.isPrepared() || ! select.selectRow ({ path }, found))
                                                           return false;

                                                       juce::int64 id = 0;

                                                       if (! found)
                                                       {
                                                           // No rating is given, so the column's default
                                                           // applies, unlike importInto, which writes one.
                                                           SQLLiteStatement insert (c, "INSERT INTO data (name,path,type,date) VALUES (?,?,?, current_timestamp)");

                                                           if (! insert.isPrepared() || ! insert.execute ({ name, path, type }))
                                                               return false;

                                                           id = sqlite3_last_insert_rowid (c);
                                                       }
                                                       else
                                                       {
                                                           id = select.getInt64 (0);

                                                           if (select.getDouble (1) > 0.0)
                                                           {
                                                               // The links from before the deletion are dropped,
                                                               // otherwise the file would come back with its former
                                                               // tags besides the new one.
                                                               SQLLiteStatement unlink (c, "DELETE FROM tags_files WHERE file=?");
                                                               SQLLiteStatement revive (c, "UPDATE data SET deleted=0 , type=? , name=? WHERE id=?");

                                                               if (! unlink.execute ({ id }) || ! revive.execute ({ type, name, id }))
                                                                   return false;
                                                           }
                                                       }

                                                       // Without a tag there is nothing to link to.
                                                       if (tagIds.isEmpty())
                                                           return true;

                                                       SQLLiteStatement link (c, "INSERT OR IGNORE INTO tags_files (file,tag) values (?,?)");
                                                       return link.execute ({ id, tagIds.getFirst() }); });

    if (ok)
    {
        results.requeryKeepingItems (grid.getSelectedTagIds());
        grid.requestCountUpdate (1);
    }

    return ok;
}

// Used for the wording of messages; an id that is not in the loaded list is shown as its number.
juce::String Ostrima::tagName (int tagId) const
{
    for (auto* tag : tags)
        if (tag->getId() == tagId)
            return tag->getName();

    return juce::String (tagId);
}

bool Ostrima::addTagToFiles (const juce::Array<int>& fileIds, int tagId)
{
    auto transaction = database->beginTransaction ("INSERT OR IGNORE INTO tags_files (file,tag) VALUES (?,?)", "the tag \"" + tagName (tagId) + "\" on " + describeCount (fileIds.size(), "file"));

    for (int i = fileIds.size(); --i >= 0;)
        transaction->addRow ({ fileIds[i], tagId });

    const bool ok = transaction->commit();
    grid.requestCountUpdate (1);
    return ok;
}

bool Ostrima::removeTagFromFiles (const juce::Array<int>& fileIds, int tagId)
{
    // The tag comes first in this statement and the file second, the reverse of addTagToFiles, and
    // the values below must follow.
    auto transaction = database->beginTransaction ("DELETE FROM tags_files WHERE tag=? AND file=?", "the removal of the tag \"" + tagName (tagId) + "\" from " + describeCount (fileIds.size(), "file"));

    for (int i = fileIds.size(); --i >= 0;)
        transaction->addRow ({ tagId, fileIds[i] });

    const bool ok = transaction->commit();
    grid.requestCountUpdate (1);
    return ok;
}

bool Ostrima::setQuality (const juce::Array<TaggedItem*>& items, double newQuality)
{
    juce::Array<int> ids;

    for (auto* item : items)
        ids.add (item->getId());

    // The catalogue is written first, so the items keep their old rating when the write fails.
    if (! writeQuality (ids, newQuality))
        return false;

    for (auto* item : items)
        item->setQuality (newQuality);

    return true;
}

// Refuses an empty list and a rating that is infinite or not a number. False therefore also means
// that there was nothing to write, and callers then leave the shown ratings alone.
bool Ostrima::writeQuality (const juce::Array<int>& fileIds, double newQuality)
{
    if (fileIds.isEmpty() || ! std::isfinite (newQuality))
        return false;

    auto transaction = database->beginTransaction ("UPDATE data SET quality=? WHERE id=?", "the rating of " + describeCount (fileIds.size(), "file"));

    for (int i = fileIds.size(); --i >= 0;)
        transaction->addRow ({ newQuality, fileIds.getUnchecked (i) });

    return transaction->commit();
}

void Ostrima::selectionChanged()
{
    auto* item = results.getCurrentItem();

    if (item == nullptr || ! listen.isOn())
        return;

    {
        // Shown, not written: only the user's own change of "quality" rates the selection.
        const juce::ScopedValueSetter<bool> showing (showingRating, true);
        // Setting the value can call parameterChanged, which skips the write while showingRating
        // is set. An unrated file has -1, which is shown as 0 here; without the guard, merely
        // selecting it would store a rating of 0.
        quality.setValue (juce::jlimit (0.0, 1.0, item->getQuality()), nullptr, {}, true);
    }

    previewSelected();
}

void Ostrima::previewSelected()
{
    // Holding Alt lets the user select files without opening them.
    if (ModifierKeysSource::getCurrent().isAltDown())
        return;

    if (auto* item = results.getCurrentItem())
        item->openWithHandler();
}

//==============================================================================
Ostrima::FilterClause Ostrima::buildFilterClause (bool full) const
{
    // Builds the end of a query. The text starts with AND, so the caller's query must already have
    // a WHERE condition, and the values must be bound in list order, as each is added together
    // with its "?". Without full, the search text, rating threshold and random order are left out,
    // while the types still count.
    FilterClause clause;
    clause.sql = " AND deleted = 0 ";

    const auto types = getEnabledTypes();

    // With no type switched on there is no condition at all, so files of every type are found. Two
    // types give "AND type IN(?,?)".
    if (! types.isEmpty())
    {
        juce::StringArray placeholders;

        for (auto& type : types)
        {
            placeholders.add ("?");
            clause.values.add (type);
        }

        clause.sql << " AND type IN(" << placeholders.joinIntoString (",") << ")";
    }

    const auto search = searchText.getName();

    if (full && search.isNotEmpty())
    {
        // The user's "%" and "_" keep their LIKE meaning; quotes and SQL words only narrow the match.
        clause.sql << " AND name LIKE ?";
        clause.values.add ("%" + search + "%");
    }

    auto threshold = grid.getQuality().getValue();

    if (! std::isfinite (threshold))
        threshold = 0.0;

    if (full && threshold > 0.0)
    {
        // The brackets keep the OR parts together; without them, a row matching one of those would
        // get past the deleted, type and name conditions joined by AND.
        clause.sql << " AND (  quality >=?";
        clause.values.add (threshold);

        if (grid.getUnrated().getValue() != 0.0)
            clause.sql << " OR quality = 0 OR quality IS NULL";

        clause.sql << " )";
    }

    if (full && random.isOn())
        clause.sql << " ORDER BY random()";
    else if (threshold != 0.0)
        clause.sql << " ORDER BY quality DESC";
    else
        clause.sql << " ORDER BY id DESC";

    return clause;
}

// These names are matched against the type column, which imports fill from getFormatNameOfFile, so
// a descriptor must report exactly the name its audio format uses. Types that share a name yield
// one entry.
juce::StringArray Ostrima::getEnabledTypes() const
{
    juce::StringArray names;

    for (auto* type : fileTypes)
        if (type->getValue() != 0.0)
            names.addIfNotAlreadyThere (type->getDescriptor().getFormatName());

    return names;
}

void Ostrima::addFileType (TaggedItemTypeDescriptor* descriptor, TaggedItemHandler* handler)
{
    auto* type = fileTypes.add (new TaggedItemType (descriptor, handler));
    type->addListener (this);
    // A second descriptor with the same format name takes over the lookup, while both types stay
    // in fileTypes and keep their listener.
    typesByName.set (descriptor->getFormatName(), type);
}

void Ostrima::createFileTypes()
{
    for (auto* descriptor : std::initializer_list<TaggedItemTypeDescriptor*> { new TaggedFLACFile(), new TaggedWAVFile(), new TaggedAIFFFile(), new TaggedOGGAudioFormat(), new TaggedCoreAudioFile() })
        addFileType (descriptor, player.get());
}

// Null for a format name that was not added.
TaggedItemType* Ostrima::getFileType (const juce::String& formatName) const
{
    return typesByName[formatName];
}

//==============================================================================
void Ostrima::writeAttributes (juce::XmlElement& element, int flags) const
{
    XmlAble::writeAttributes (element, flags);

    grid.getRows().writeToXml (element, flags, {});
    grid.getCols().writeToXml (element, flags, {});
    player->getTune().writeToXml (element, flags, {});
    player->getVolume().writeToXml (element, flags, {});
    listen.writeToXml (element, flags, {});
    random.writeToXml (element, flags, {});
    element.setAttribute ("database", database->getFilePath());
}

void Ostrima::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    XmlAble::readAttributes (element, flags, history);

    grid.getRows().readFromXml (element, flags, nullptr, {});
    grid.getCols().readFromXml (element, flags, nullptr, {});
    player->getTune().readFromXml (element, flags, nullptr, {});
    player->getVolume().readFromXml (element, flags, nullptr, {});
    listen.readFromXml (element, flags, nullptr, {});
    random.readFromXml (element, flags, nullptr, {});
    results.requeryWhenShown();

    // A state without this attribute yields the current path and so leaves the open catalogue in
    // place.
    const auto stored = element.getStringAttribute ("database", database->getFilePath());

    if (stored == database->getFilePath())
        return;

    // A state names a file; it is never made here (it may be on a drive that is not there yet), and
    // one that fails the probe is not used. Either is told once and tried again later.
    if (! juce::File::isAbsolutePath (stored) || ! juce::File (stored).existsAsFile())
    {
        juce::Logger::writeToLog ("tag database: the stored catalogue " + stored + " is missing; keeping " + database->getFilePath());
        openProblem = "The tag catalogue " + stored + " is missing; the catalogue " + database->getFilePath() + " stays in use.";
        // Remembered so that retryOpen can try again once the file is back.
        wantedPath = stored;
        showOnce (openProblem);
        return;
    }

    if (! database->setFile (stored, false))
        openFailed (stored, false);
}

void Ostrima::renderPreview (juce::AudioBuffer<float>& buffer) noexcept
{
    // A host's empty block may come with no channel memory at all.
    if (buffer.getNumSamples() <= 0 || buffer.getNumChannels() <= 0)
        return;

    // What the host left in the buffer is discarded: the preview is the whole output.
    buffer.clear();
    player->renderNextBlock (buffer);
}

// The caller takes over the returned components, as they are released from their owners here. A
// service that is not registered just means fewer rows.
juce::Array<juce::PropertyComponent*> Ostrima::getPropertyComponents()
{
    juce::Array<juce::PropertyComponent*> rows;

    if (auto* services = EditorServices::find<ParameterEditorServices>())
        for (auto* parameter : { (Parameter*) &grid.getCols(), (Parameter*) &grid.getRows() })
            if (auto row = services->createPropertyComponent (*parameter))
                rows.add (row.release());

    if (auto* views = EditorServices::find<TaggingViewServices>())
        rows.addArray (views->createDatabaseRows (*this));

    return rows;
}

//==============================================================================
juce::Result Ostrima::databaseChanged()
{
    // Comes before any other change, so a catalogue that fails leaves wantedPath, the tags and the
    // list as they were, and the failure goes back to the caller.
    const auto schema = checkSchema();

    if (schema.failed())
        return schema;

    wantedPath.clear();
    openProblem.clear();
    loadTags();
    filterChanged();

    if (database->isReadOnly())
        showOnce ("The tag catalogue " + database->getFilePath() + " is open for browsing only: " + database->getReadOnlyReason() + ". Edits are off.");

    startIntegrityCheck();
    return juce::Result::ok();
}

namespace
{
/** Files found sound in this process, as they stood then: instances opening the same catalogue
    walk its pages once between them, not once each. */
struct SoundFiles
{
    // Joins file identifier, size and time of last change for the catalogue and for its "-wal"
    // file. In WAL mode SQLite writes there first, so the main file alone could look unchanged
    // after a write. A time that cannot be read counts as 0.
    static juce::String stampOf (const juce::File& file)
    {
        // To the nanosecond: a write within the same second as the walk changes the stamp too.
        juce::String stamp;

        for (auto& part : { file, file.getSiblingFile (file.getFileName() + "-wal") })
        {
            std::error_code error;
            const auto written = std::filesystem::last_write_time (part.getFullPathName().toStdString(), error);
            stamp << (juce::int64) part.getFileIdentifier() << "/" << part.getSize() << "/"
                  << (error ? (juce::int64) 0 : (juce::int64) written.time_since_epoch().count()) << ";";
        }

        return stamp;
    }

    // A known path is not enough: the stamp must still match, so a file written to or replaced
    // since then is walked again.
    bool contains (const juce::String& path)
    {
        const juce::ScopedLock sl (lock);
        return stamps.contains (path) && stamps[path] == stampOf (juce::File (path));
    }

    void add (const juce::String& path, const juce::String& stamp)
    {
        const juce::ScopedLock sl (lock);
        stamps.set (path, stamp);
    }

    // Guards the map, which is read where a catalogue is opened and written from the checking
    // threads of all instances.
    juce::CriticalSection lock;
    juce::HashMap<juce::String, juce::String> stamps;
};

SoundFiles& getSoundFiles()
{
    static SoundFiles files;
    return files;
}
} // namespace

void Ostrima::startIntegrityCheck()
{
    // Walking every page takes a while on a large catalogue, so it runs beside the user's work; a
    // damaged file is then kept from every write.
    const auto path = database->getFilePath();

    if (getSoundFiles().contains (path))
        return;

    juce::WeakReference<Ostrima> self (this);
    ++integrityChecksStarted;

    checker.start (database->getConnectionName(), [self, path] (sqlite3* c, juce::uint32)
                   {
                       // Taken before the walk, so a change during it leaves the file to be walked again.
                       const auto stamp = SoundFiles::stampOf (juce::File (path));
                       // A connection that could not be opened says nothing about damage, so it
                       // passes quietly as "ok", but the file is not recorded as sound.
                       const auto verdict = c != nullptr ? SQLLiteDB::checkIntegrity (c) : juce::String ("ok");

                       if (verdict == "ok" && c != nullptr)
                           getSoundFiles().add (path, stamp);

                       // An interrupted walk has no verdict. Nothing is reported or recorded, so
                       // the next opening checks the file again.
                       if (verdict == "ok" || verdict.startsWith ("interrupted"))
                           return;

                       juce::MessageManager::callAsync ([self, path, verdict]
                                                        {
                                                            if (auto* model = self.get())
                                                                model->integrityChecked (path, verdict);
                                                        }); });
}

void Ostrima::integrityChecked (const juce::String& path, const juce::String& verdict)
{
    // The verdict arrives by message, and the user may have switched catalogues meanwhile; the one
    // now open must not be locked for another's damage.
    if (path != database->getFilePath())
        return;

    juce::Logger::writeToLog ("tag database: " + path + " is damaged: " + verdict);
    // Also switches off the purge in the destructor, which writes as well.
    cleanupAllowed = false;
    database->setReadOnly ("it is damaged");
    showOnce ("The tag catalogue " + path + " is damaged: it is open for browsing only, and nothing will be written to it.");
    results.requeryWhenShown();
}

void Ostrima::openFailed (const juce::String& path, bool userAsked)
{
    wantedPath = path;
    openProblem = database->getLastOpenProblem();

    if (database->getFilePath().isNotEmpty())
        openProblem << " The catalogue " << database->getFilePath() << " stays in use.";

    // A switch the user asked for was shown by the database itself.
    if (! userAsked)
        showOnce (openProblem);

    // Only a lock is likely to pass by itself; other failures wait for retryOpen to be called.
    if (database->wasLastOpenLocked())
        scheduleLockedRetry();
}

void Ostrima::scheduleLockedRetry()
{
    // One timer at a time, however many attempts fail while it is waiting.
    if (lockedRetryPending)
        return;

    // Another instrument's write holds the file only for a moment, but longer than the message thread
    // may wait; the catalogue is tried again quietly, less often the longer the lock is held.
    lockedRetryPending = true;
    // Starting from 0 the waits are 100, 200, 400 and so on up to 3200 ms, then 5000 each time.
    // The lower limit is needed, as doubling 0 would stay 0.
    lockedRetryDelayMs = juce::jlimit (100, 5000, lockedRetryDelayMs * 2);
    juce::WeakReference<Ostrima> self (this);

    juce::Timer::callAfterDelay (lockedRetryDelayMs, [self]
                                 {
                                     if (auto* model = self.get())
                                     {
                                         // Must be cleared before retryOpen: if the file is still
                                         // locked, openFailed schedules the next attempt from
                                         // inside that call, and a flag still set would end the
                                         // series.
                                         model->lockedRetryPending = false;

                                         if (model->retryOpen (false))
                                             model->lockedRetryDelayMs = 0;
                                     } });
}

// True when the wanted catalogue is open or none is wanted. A missing file gives false without
// scheduling another attempt, and only a user who asked is told about it.
bool Ostrima::retryOpen (bool userAsked)
{
    if (wantedPath.isEmpty())
        return true;

    // A copy, because a successful open clears wantedPath in databaseChanged while the path is
    // still in use.
    const auto path = wantedPath;

    if (! juce::File (path).existsAsFile())
    {
        if (userAsked)
            DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "Ostrima", openProblem, nullptr);

        return false;
    }

    // Forgets the last message, so a user who asks again also sees the same problem again.
    if (userAsked)
        lastShown.clear();

    if (database->setFile (path, false))
        return true;

    openFailed (path, false);
    return false;
}

// Logs each call but shows a dialog only when the text differs from the one shown last, which
// keeps the timed retries from repeating it. Only the latest text is remembered, so two problems
// that alternate are shown each time.
void Ostrima::showOnce (const juce::String& message)
{
    juce::Logger::writeToLog ("tag database: " + message);

    if (message == lastShown)
        return;

    lastShown = message;
    DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "Ostrima", message, nullptr);
}

juce::String Ostrima::getCatalogueProblem() const
{
    // A catalogue that could not be opened outranks the read-only state of the one still in use.
    if (openProblem.isNotEmpty())
        return openProblem;

    return database->isReadOnly() ? "Browsing only: " + database->getReadOnlyReason() + "." : juce::String();
}

void Ostrima::parameterChanged (Parameter* source, juce::UndoManager*)
{
    // Moving the rating control rates the selected files and does not filter. The shown ratings
    // follow only if the write succeeded. Every other parameter this object listens to, such as
    // the threshold, random order or a file type, changes which rows are listed or their order,
    // and so leads to a new query.
    if (source == &quality)
    {
        // By the rows' ids: a large selection makes no items.
        if (! showingRating && writeQuality (results.getSelectedIds(), quality.getValue()))
            results.setQualityOfSelected (quality.getValue());

        return;
    }

    filterChanged();
}

void Ostrima::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &results.getSelectedItemSet())
        selectionChanged();
    else
        filterChanged();
}

void Ostrima::filterChanged()
{
    results.requeryWhenShown();
    grid.requestCountUpdate (0);
}
