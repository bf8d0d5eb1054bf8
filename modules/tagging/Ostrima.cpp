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
#include <set>

namespace
{
/** What the schema needs of one table: how it is made, how it is probed, and each column's
    declaration for ALTER TABLE (empty for a key column, which cannot be added later). */
struct TableSchema
{
    const char* name;
    const char* create;
    const char* probe;
    std::vector<std::pair<const char*, const char*>> columns;
};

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
    juce::StringArray pieces;
    int start = 0;

    for (int at; (at = text.indexOfChar (start, ';')) >= 0; start = at + 1)
        pieces.add (text.substring (start, at));

    pieces.add (text.substring (start));
    return pieces;
}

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

constexpr const char* insertTagSql = "INSERT INTO tags (name,col,deleted,sort) VALUES (?,?,0,?)";
} // namespace

//==============================================================================
Ostrima::Ostrima (const juce::String& databasePath, AudioFilePlayer* givenPlayer)
    : player (givenPlayer != nullptr ? givenPlayer : new AudioFilePlayer())
{
    database = std::make_unique<SQLLiteDB>();
    database->addClient (this);

    juce::File file (databasePath);

    if (databasePath.isEmpty() || ! juce::File::isAbsolutePath (databasePath) || ! file.existsAsFile())
    {
        const auto folder = getUserVraktFolder().getChildFile ("Ostrima");

        if (! folder.createDirectory())
            reportFailedWrite (folder, false);

        file = folder.getChildFile ("default.db");
    }

    // Builds the schema and loads the tags through databaseChanged; a refused file leaves the model
    // without a catalogue, with empty lists.
    database->setFile (file.getFullPathName());

    auto* translate = Translate::getInstance();
    quality.setExtraText (translate->getText ("Ostrima", "quality"));
    listen.setExtraText (translate->getText ("Ostrima", "autoListen"));
    random.setExtraText (translate->getText ("Ostrima", "random"));

    random.setUndoable (false);
    random.addListener (this);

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

    // Rows are only ever flagged as deleted, so this drops nothing but links to rows that are gone.
    if (database->getFilePath().isNotEmpty())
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
    juce::StringArray repairs;
    bool tagsCreated = false;

    for (auto& table : getSchema())
    {
        if (database->canPrepare (table.probe))
            continue;

        const auto message = database->getLastErrorMessage();

        if (message.startsWith ("no such table"))
        {
            repairs.add (table.create);
            tagsCreated = tagsCreated || juce::String (table.name) == "tags";
            continue;
        }

        if (! message.startsWith ("no such column"))
            return juce::Result::fail (message.isNotEmpty() ? message : juce::String ("the file cannot be read"));

        if (! database->query ("PRAGMA table_info(" + juce::String (table.name) + ")", {}) || database->getResultSets().isEmpty())
            return juce::Result::fail (database->getLastErrorMessage());

        juce::StringArray present;

        for (auto& row : database->getResultSets().getFirst())
            present.add (row[1].toLowerCase());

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

    // The tag grid's counts find a tag's files through it; tables stay as they are.
    if (database->queryInt ("SELECT count(*) FROM sqlite_master WHERE type='index' AND name=?", { "tags_files_tag" }) == 0)
        repairs.add ("CREATE INDEX IF NOT EXISTS tags_files_tag ON tags_files (tag, file)");

    if (repairs.isEmpty())
        return juce::Result::ok();

    const bool repaired = database->runWriteTransaction ("repairing the schema", [&] (sqlite3* c)
                                                         {
                                                             for (auto& statement : repairs)
                                                                 if (! SQLLiteStatement::exec (c, statement))
                                                                     return false;

                                                             return ! tagsCreated || seedTags (c); });

    return repaired ? juce::Result::ok() : juce::Result::fail ("the schema could not be repaired");
}

bool Ostrima::seedTags (sqlite3* c) const
{
    juce::StringArray lines;
    const auto seeds = getCommonVraktFolder().getChildFile ("Ostrima").getChildFile ("defaultTags.txt");

    if (seeds.existsAsFile())
        seeds.readLines (lines);

    SQLLiteStatement insert (c, insertTagSql);

    if (! insert.isPrepared())
        return false;

    // Lines 1 to 50 fill column 0 from the top, 51 to 100 column 1, 101 to 150 column 2.
    const int numCols = (int) grid.getCols().getMaximum();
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

    if (text.isEmpty() && ! DialogService::getCurrent().askForText ("add tag", "add multiple text by dividing texts with a \";\"", text))
        return false;

    return database->runWriteTransaction ("adding a tag", [&] (sqlite3* c)
                                          {
                                              SQLLiteStatement insert (c, insertTagSql);
                                              return insert.isPrepared() && insertTagPieces (insert, text, col, sort); });
}

//==============================================================================
juce::String Ostrima::getFormatNameOfFile (const juce::File& file)
{
    auto* formats = AudioFormatManagerEx::getInstance();
    formats->registerFrameworkFormats();

    for (int i = 0; i < formats->getNumKnownFormats(); ++i)
        if (auto* format = formats->getKnownFormat (i); format->canHandleFile (file))
            return format->getFormatName();

    return {};
}

juce::Array<Ostrima::FileEntry> Ostrima::collectFiles (const juce::StringArray& paths) const
{
    juce::Array<FileEntry> entries;
    std::set<juce::String> seen;

    const auto take = [&] (const juce::File& file)
    {
        const auto type = getFormatNameOfFile (file);

        if (type.isNotEmpty() && seen.insert (file.getFullPathName()).second)
            entries.add ({ file.getFileName(), type, file.getFullPathName() });
    };

    for (int i = paths.size(); --i >= 0;)
    {
        const juce::File item (paths[i]);

        if (item.isDirectory())
        {
            // A link back to a folder being walked is not entered again.
            for (const auto& entry : juce::RangedDirectoryIterator (item, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
                take (entry.getFile());
        }
        else if (item.existsAsFile())
            take (item);
    }

    return entries;
}

bool Ostrima::importInto (sqlite3* c, const juce::Array<FileEntry>& entries, juce::Array<int>& fileIds, juce::Array<int>* entryIndices) const
{
    // Only with the rating filter off do new rows count as rated 0; otherwise they stay unrated.
    const int rating = quality.getValue() == 0.0 ? 0 : -1;

    SQLLiteStatement select (c, "SELECT id FROM data WHERE path=?;");
    SQLLiteStatement update (c, "UPDATE data SET deleted=0 where id=?;");
    SQLLiteStatement insert (c, "INSERT INTO data (name,path,type,quality) VALUES (?,?,?,?);");

    if (! (select.isPrepared() && update.isPrepared() && insert.isPrepared()))
        return false;

    std::set<juce::int64> seen;

    for (int i = entries.size(); --i >= 0;)
    {
        const auto& entry = entries.getReference (i);
        bool found = false;

        if (! select.selectRow ({ entry.path }, found))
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
            if (! insert.execute ({ entry.name, entry.path, entry.type, rating }))
                return false;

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
    juce::Array<int> ids;
    const bool ok = database->runWriteTransaction ("importing files", [&] (sqlite3* c)
                                                   { return importInto (c, entries, ids); });

    fileIds = ok ? ids : juce::Array<int>();
    return ok;
}

bool Ostrima::setTagLinks (const juce::Array<int>& fileIds, const juce::Array<int>& tagIds, bool replace)
{
    return database->runWriteTransaction ("linking files to tags", [&] (sqlite3* c)
                                          { return linkInto (c, fileIds, tagIds, replace); });
}

bool Ostrima::addFiles (const juce::StringArray& paths, const juce::Array<int>& tagIds)
{
    const auto tagsToLink = tagIds.isEmpty() ? grid.getSelectedTagIds() : tagIds;
    const auto entries = collectFiles (paths);
    juce::Array<int> fileIds, entryIndices;

    // The rows and their links go in together, or neither does.
    const bool ok = database->runWriteTransaction ("importing files", [&] (sqlite3* c)
                                                   {
                                                       fileIds.clearQuick();
                                                       entryIndices.clearQuick();
                                                       return importInto (c, entries, fileIds, &entryIndices) && linkInto (c, fileIds, tagsToLink, false); });

    if (! ok)
        return false;

    // The list shows what came in, all of it selected.
    results.clear();

    for (int i = 0; i < fileIds.size(); ++i)
    {
        auto* item = new TaggedItem (this, fileIds[i], entries.getReference (entryIndices[i]).type, 0.0);
        item->getTagIds().addArray (tagsToLink);
        results.addItem (item, true);
    }

    results.selectAll();
    grid.requestCountUpdate (1);
    return true;
}

bool Ostrima::addOrRefreshFile (const juce::String& name, const juce::String& type, const juce::String& path, const juce::Array<int>& tagIds)
{
    const juce::ScopedLock sl (database->getLock());

    const bool ok = database->runWriteTransaction ("adding a file", [&] (sqlite3* c)
                                                   {
                                                       SQLLiteStatement select (c, "SELECT id,deleted FROM data WHERE path=?");
                                                       bool found = false;

                                                       if (! select.isPrepared() || ! select.selectRow ({ path }, found))
                                                           return false;

                                                       juce::int64 id = 0;

                                                       if (! found)
                                                       {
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

bool Ostrima::addTagToFiles (const juce::Array<int>& fileIds, int tagId)
{
    auto transaction = database->beginTransaction ("INSERT OR IGNORE INTO tags_files (file,tag) VALUES (?,?)");

    for (int i = fileIds.size(); --i >= 0;)
        transaction->addRow ({ fileIds[i], tagId });

    const bool ok = transaction->commit();
    grid.requestCountUpdate (1);
    return ok;
}

bool Ostrima::removeTagFromFiles (const juce::Array<int>& fileIds, int tagId)
{
    auto transaction = database->beginTransaction ("DELETE FROM tags_files WHERE tag=? AND file=?");

    for (int i = fileIds.size(); --i >= 0;)
        transaction->addRow ({ tagId, fileIds[i] });

    const bool ok = transaction->commit();
    grid.requestCountUpdate (1);
    return ok;
}

bool Ostrima::setQuality (const juce::Array<TaggedItem*>& items, double newQuality)
{
    if (items.isEmpty() || ! std::isfinite (newQuality))
        return false;

    auto transaction = database->beginTransaction ("UPDATE data SET quality=? WHERE id=?");

    for (int i = items.size(); --i >= 0;)
        transaction->addRow ({ newQuality, items.getUnchecked (i)->getId() });

    if (! transaction->commit())
    {
        juce::Logger::writeToLog ("tag database: the rating could not be written");
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "Ostrima", "The rating could not be written to the catalogue.", nullptr);
        return false;
    }

    for (auto* item : items)
        item->setQuality (newQuality);

    return true;
}

void Ostrima::selectionChanged()
{
    auto* item = results.getCurrentItem();

    if (item == nullptr || ! listen.isOn())
        return;

    {
        // Shown, not written: only the user's own change of "quality" rates the selection.
        const juce::ScopedValueSetter<bool> showing (showingRating, true);
        quality.setValue (juce::jlimit (0.0, 1.0, item->getQuality()), nullptr, {}, true);
    }

    previewSelected();
}

void Ostrima::previewSelected()
{
    if (ModifierKeysSource::getCurrent().isAltDown())
        return;

    if (auto* item = results.getCurrentItem())
        item->openWithHandler();
}

//==============================================================================
Ostrima::FilterClause Ostrima::buildFilterClause (bool full) const
{
    FilterClause clause;
    clause.sql = " AND deleted = 0 ";

    const auto types = getEnabledTypes();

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
    typesByName.set (descriptor->getFormatName(), type);
}

void Ostrima::createFileTypes()
{
    for (auto* descriptor : std::initializer_list<TaggedItemTypeDescriptor*> { new TaggedFLACFile(), new TaggedWAVFile(), new TaggedAIFFFile(), new TaggedOGGAudioFormat(), new TaggedCoreAudioFile() })
        addFileType (descriptor, player.get());
}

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
    results.requery();

    const auto stored = element.getStringAttribute ("database", database->getFilePath());

    if (stored == database->getFilePath())
        return;

    // A state names a file; it is never made here, and one that fails the probe is not used.
    if (! juce::File::isAbsolutePath (stored) || ! juce::File (stored).existsAsFile())
    {
        juce::Logger::writeToLog ("tag database: the stored catalogue " + stored + " is missing; keeping " + database->getFilePath());
        return;
    }

    database->setFile (stored, false);
}

void Ostrima::renderPreview (juce::AudioBuffer<float>& buffer) noexcept
{
    buffer.clear();
    player->renderNextBlock (buffer);
}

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
    const auto schema = checkSchema();

    if (schema.failed())
        return schema;

    loadTags();
    filterChanged();
    return juce::Result::ok();
}

void Ostrima::parameterChanged (Parameter* source, juce::UndoManager*)
{
    if (source == &quality)
    {
        if (! showingRating)
            setQuality (results.getSelectedItems(), quality.getValue());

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
    results.requery();
    grid.requestCountUpdate (0);
}
