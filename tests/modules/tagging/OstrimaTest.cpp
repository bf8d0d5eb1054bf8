/*
 * Drives the tagging model against real SQLite files and checks what lands in them when catalogues
 * are created, repaired, imported into, tagged, locked, damaged or out of disk space. The tests
 * prepare or hold a file through sqliteTool and OtherConnection, which stand for other programs,
 * then act on an Ostrima and read the rows back from outside it. What the user is told collects in
 * dialogs.questions, so the number and wording of messages are checked too. Imports, searches and
 * counts finish in the background, so waitForImport() or settle() comes before their outcome is
 * read.
 */
#include "TaggingTestSupport.h"

#include "modules/tagging/Ostrima.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/mount.h>

using namespace vrakt::test;

namespace
{
// Two files, two tags and one link each (1 to 1, 2 to 2). Tags that a test adds get ids from 3 on,
// which is why later queries look for id > 2.
const char* const catalogueRows =
    "INSERT INTO data (id,name,path,type) VALUES (1,'a.wav','/a.wav','WAV file'), (2,'b.flac','/b.flac','FLAC file');"
    "INSERT INTO tags (id,name,col,sort) VALUES (1,'kick',0,0), (2,'loop',1,0);"
    "INSERT INTO tags_files VALUES (1,1), (2,2);";

// The whole contents, taken before and after a step to show that a refused file kept every byte.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// The names in the order the model holds them, which is by sort and not by column.
juce::StringArray tagNames (Ostrima& model)
{
    juce::StringArray names;

    for (auto* tag : model.getTags())
        names.add (tag->getName());

    return names;
}
} // namespace

TEST_F (TaggingTest, ANewCatalogueHasTheFourTablesAndTheSeedTagsInTheirPlaces)
{
    juce::StringArray seeds;

    for (int line = 1; line <= 150; ++line)
        seeds.add ("tag" + juce::String (line));

    seeds.set (6, "a;b");
    seeds.set (59, "");
    // The seeds have to be on disk before the first model creates the default catalogue from them.
    ASSERT_TRUE (seedFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (seedFile().replaceWithText (seeds.joinIntoString ("\n")));

    {
        Ostrima model;
        EXPECT_EQ (model.getDatabase()->getFilePath(), defaultCatalogue().getFullPathName());

        // Held ascending: the top of a column first.
        ASSERT_EQ (model.getTags().size(), 150);
        EXPECT_EQ (model.getTags()[0]->getSort(), 0);
        EXPECT_EQ (model.getTags().getLast()->getSort(), 49);
        EXPECT_EQ (sqliteTool (defaultCatalogue(), "PRAGMA journal_mode"), "wal\n");
    }

    // sqlite_master keeps each CREATE TABLE text as it was written, so this compares the schema to
    // the letter and in the order of creation.
    EXPECT_EQ (sqliteToolRows (defaultCatalogue(), "SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid"),
               Ostrima::getTableDefinitions());

    const auto tags = sqliteToolRows (defaultCatalogue(), "SELECT name, col, sort FROM tags WHERE deleted = 0 ORDER BY col, sort, id");
    ASSERT_EQ (tags.size(), 150);
    EXPECT_EQ (tags[0], "tag1|0|0");
    EXPECT_EQ (tags[6], "a|0|6");
    EXPECT_EQ (tags[7], "b|0|6");
    EXPECT_EQ (tags[51], "tag51|1|0");
    EXPECT_EQ (tags[59], "tag59|1|8");
    EXPECT_EQ (tags[60], "tag61|1|10"); // line 60 was empty: its slot stays empty
    EXPECT_EQ (tags[149], "tag150|2|49");
    EXPECT_TRUE (dialogs.questions.empty());
}

TEST_F (TaggingTest, WithoutSeedsNoSlotAsksAndANamedTagSplitsIntoPieces)
{
    Ostrima model;
    EXPECT_EQ (model.getTags().size(), 0);
    EXPECT_TRUE (dialogs.questions.empty()) << (dialogs.questions.empty() ? std::string() : dialogs.questions[0].message.toStdString());

    // A tag without a name asks for one; with no answer queued the question counts as cancelled
    // and nothing is added.
    EXPECT_FALSE (model.addTag ({}, 1, 3));
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "text");
    EXPECT_EQ (dialogs.questions[0].title, "add tag");
    EXPECT_EQ (dialogs.questions[0].message, "add multiple text by dividing texts with a \";\"");

    // The answer makes three pieces, and the empty middle one is stored as "unnamed". An empty
    // seed line, by contrast, gives no tag.
    dialogs.textAnswers.push_back ("x;;y");
    EXPECT_TRUE (model.addTag ({}, 1, 3));
    // A name passed in is split the same way but asks nothing. Its pieces are trimmed and stored
    // as text, so the SQL in the second one does not run.
    EXPECT_TRUE (model.addTag ("it's; DROP TABLE tags", 2, 0));
    EXPECT_EQ (sqliteToolRows (defaultCatalogue(), "SELECT name, col, sort FROM tags ORDER BY id"),
               juce::StringArray ({ "x|1|3", "unnamed|1|3", "y|1|3", "it's|2|0", "DROP TABLE tags|2|0" }));

    EXPECT_TRUE (model.loadTags());
    // Sort 0 comes before sort 3, so the two tags of column 2 lead the three of column 1; equal
    // sorts keep the order in which they were added.
    EXPECT_EQ (tagNames (model), juce::StringArray ({ "it's", "DROP TABLE tags", "x", "unnamed", "y" }));
}

TEST_F (TaggingTest, AMissingPlainColumnIsAddedAndEveryRowStays)
{
    const auto file = userFile ("old.db");
    // The data table lacks only its quality column, and the tags_files and paths tables are absent
    // altogether.
    sqliteTool (file,
                "CREATE TABLE data (deleted NUMERIC default 0,size NUMERIC,date DATE, name TEXT, type TEXT, id INTEGER PRIMARY KEY, path TEXT UNIQUE);"
                "INSERT INTO data (name,path,type) VALUES ('a.wav','/a.wav','WAV file'), ('b.wav','/b.wav','WAV file');"
                    + juce::String (Ostrima::getTableDefinitions()[1]) + ";INSERT INTO tags (name,col,sort) VALUES ('kept',0,0);");

    Ostrima model (file.getFullPathName());
    EXPECT_EQ (model.getDatabase()->getFilePath(), file.getFullPathName());
    // The added column gives the old rows its default of -1, and their ids stay as they were.
    EXPECT_EQ (sqliteTool (file, "SELECT id, name, quality FROM data ORDER BY id"), "1|a.wav|-1\n2|b.wav|-1\n");
    EXPECT_EQ (tagNames (model), juce::StringArray ({ "kept" }));
    EXPECT_EQ (sqliteTool (file, "SELECT count(*) FROM sqlite_master WHERE name IN ('tags_files','paths')"), "2\n");
}

TEST_F (TaggingTest, ANewTagTableBesideOldLinksGivesNoNewTagTheirFiles)
{
    // The tag table is gone; the links to its tags 1 and 3 stay where they are.
    const auto file = userFile ("tagless.db");
    sqliteTool (file, juce::String (Ostrima::getTableDefinitions()[0]) + ";" + Ostrima::getTableDefinitions()[2] + ";"
                          "INSERT INTO data (id,name,path,type) VALUES (1,'a.wav','/a.wav','WAV file'), (2,'b.wav','/b.wav','WAV file');"
                          "INSERT INTO tags_files VALUES (1,1), (2,3);");

    Ostrima model (file.getFullPathName());
    ASSERT_EQ (model.getDatabase()->getFilePath(), file.getFullPathName());
    EXPECT_TRUE (model.getTags().isEmpty());
    // SQLite gives the first row of an empty INTEGER PRIMARY KEY table the id 1, and the old link
    // from file 1 uses that tag id already. The new tag has to get an id that no link mentions, or
    // it would inherit that file.
    ASSERT_TRUE (model.addTag ("new", 0, 0));
    ASSERT_TRUE (model.loadTags());
    ASSERT_EQ (model.getTags().size(), 1);

    const auto id = juce::String (model.getTags()[0]->getId());
    EXPECT_EQ (sqliteTool (file, "SELECT count(*) FROM tags_files WHERE tag=" + id), "0\n");
    // The old links are neither claimed by the new tag nor removed.
    EXPECT_EQ (sqliteTool (file, "SELECT file, tag FROM tags_files ORDER BY file"), "1|1\n2|3\n");
    // The count is worked out in the background, so it is requested first and read after settling.
    model.getGrid().requestCountUpdate (1);
    settle (model);
    EXPECT_EQ (model.getTags()[0]->getTotalCount(), 0);
}

TEST_F (TaggingTest, UnreadableOrUnrepairableFilesAreRefusedUntouched)
{
    Ostrima model;
    // This tag marks the model's own catalogue: as long as it is listed, a refused file has not
    // taken its place.
    ASSERT_TRUE (model.addTag ("current", 0, 0));
    ASSERT_TRUE (model.loadTags());

    const auto randomBytes = userFile ("random.db");
    {
        juce::MemoryBlock noise (8192);
        // The fixed seed gives the same bytes on each run.
        juce::Random generator (7);
        generator.fillBitsRandomly (noise.getData(), noise.getSize());
        ASSERT_TRUE (randomBytes.replaceWithData (noise.getData(), noise.getSize()));
    }

    const auto keyless = userFile ("keyless.db");
    // This table has neither an id key nor a unique path. SQLite cannot add a PRIMARY KEY or
    // UNIQUE column with ALTER TABLE, so the repair that serves a plain column does not help here.
    sqliteTool (keyless, "CREATE TABLE data (name TEXT, path TEXT); INSERT INTO data VALUES ('a.wav','/a.wav')");

    for (const auto& file : { randomBytes, keyless })
    {
        for (const bool userAsked : { true, false })
        {
            SCOPED_TRACE (file.getFileName() + (userAsked ? " chosen by the user" : " named by a state"));
            const auto before = bytesOf (file);
            // Cleared on each pass, so the single question expected below belongs to this file and
            // this way of opening it.
            dialogs.questions.clear();
            log.lines.clear();

            if (userAsked)
                model.getDatabase()->setFile (file);
            else
            {
                // The state is written by the model itself and only its path is swapped, so the
                // rest of it restores as usual.
                juce::XmlElement state ("state");
                model.writeXmlElement (state, 0);
                state.getChildElement (0)->setAttribute ("database", file.getFullPathName());
                model.readXmlElement (state, 0, nullptr);
            }

            EXPECT_EQ (model.getDatabase()->getFilePath(), defaultCatalogue().getFullPathName());
            EXPECT_EQ (tagNames (model), juce::StringArray ({ "current" }));
            EXPECT_TRUE (bytesOf (file) == before);
            EXPECT_TRUE (log.mentions (file.getFullPathName()));
            // Told once, in words, whether the user or a state named it.
            ASSERT_EQ (dialogs.questions.size(), 1u);
            EXPECT_TRUE (dialogs.questions[0].message.contains (file.getFullPathName()));
            // SQLite's own wording stays out of the message; the user is told the cause in plain
            // words.
            EXPECT_FALSE (dialogs.questions[0].message.contains ("malformed")) << dialogs.questions[0].message;
        }
    }
}

TEST_F (TaggingTest, ALockedCatalogueIsRefusedAndKeepsEverythingOnceReleased)
{
    Ostrima model;
    const auto locked = toolCatalogue ("locked.db", catalogueRows);
    // The journal mode matters: with a rollback journal an exclusive lock shuts out readers too,
    // while in WAL mode they could still get in.
    ASSERT_EQ (sqliteTool (locked, "PRAGMA journal_mode"), "delete\n");
    const auto before = bytesOf (locked);

    {
        OtherConnection other (locked);
        ASSERT_TRUE (other.exec ("BEGIN EXCLUSIVE"));

        // Refusing the locked file leaves the model on the catalogue it had open.
        model.getDatabase()->setFile (locked);
        EXPECT_EQ (model.getDatabase()->getFilePath(), defaultCatalogue().getFullPathName());
        ASSERT_EQ (dialogs.questions.size(), 1u);
        EXPECT_TRUE (dialogs.questions[0].message.contains ("locked"));
        EXPECT_TRUE (other.exec ("ROLLBACK"));
    }

    EXPECT_TRUE (bytesOf (locked) == before);
    EXPECT_EQ (sqliteTool (locked, "SELECT (SELECT count(*) FROM data), (SELECT count(*) FROM tags), (SELECT count(*) FROM tags_files)"), "2|2|2\n");

    // Once the lock is gone the same path opens with all its rows, so the refusal left nothing
    // behind in the file or the model.
    EXPECT_TRUE (model.getDatabase()->setFile (locked.getFullPathName()));
    EXPECT_EQ (tagNames (model), juce::StringArray ({ "kick", "loop" }));
}

TEST_F (TaggingTest, AnImportRefusedByAWriteLockAddsNothingWhileAReaderNeverBlocksIt)
{
    writeAudioFile (userFile ("in/one.wav"));
    Ostrima model;

    {
        OtherConnection other (defaultCatalogue());
        // BEGIN IMMEDIATE takes the write lock alone. The default catalogue is in WAL mode, so
        // reading goes on while every other writer has to wait.
        ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));
        // The worker waits its bounded while for the lock, then gives up and tells.
        ASSERT_TRUE (model.addFiles ({ userFile ("in").getFullPathName() }, { 1 }));
        // addFiles() only starts the work and so answers true; the refusal shows in what
        // waitForImport() answers.
        EXPECT_FALSE (model.waitForImport (20000));
        EXPECT_TRUE (dialogs.questions.back().message.contains ("another program holds the catalogue; edits resume when it lets go"));
        // The direct way of adding a single file meets the same lock and reports it by its return
        // value.
        EXPECT_FALSE (model.addOrRefreshFile ("one.wav", "WAV file", userFile ("in/one.wav").getFullPathName(), { 1 }));
        other.exec ("ROLLBACK");
    }

    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT (SELECT count(*) FROM data), (SELECT count(*) FROM tags_files)"), "0|0\n");

    // A search that is still reading does not hold the import up.
    OtherConnection search (defaultCatalogue());
    // BEGIN takes no lock by itself; the SELECT after it opens the read snapshot that stays until
    // COMMIT.
    ASSERT_TRUE (search.exec ("BEGIN; SELECT count(*) FROM data"));
    EXPECT_TRUE (model.addFiles ({ userFile ("in").getFullPathName() }, { 1 }) && model.waitForImport (20000));
    search.exec ("COMMIT");
    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT (SELECT count(*) FROM data), (SELECT count(*) FROM tags_files)"), "1|1\n");
}

TEST_F (TaggingTest, AnImportLandingAfterASwitchLeavesTheNextCataloguesFirstWriteWhole)
{
    writeAudioFile (userFile ("in/one.wav"));
    Ostrima model;
    // Work left over from opening is finished first, so the import is what waits for the lock
    // below.
    settle (model);
    const auto next = toolCatalogue ("next.db", "PRAGMA user_version=0");

    {
        // The import's write waits for this lock, so it lands on its own file after the switch.
        OtherConnection other (defaultCatalogue());
        ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));
        ASSERT_TRUE (model.addFiles ({ userFile ("in/one.wav").getFullPathName() }, {}));
        // The switch does not wait for the import that is still pending on the old catalogue.
        ASSERT_TRUE (model.getDatabase()->setFile (next.getFullPathName()));
        other.exec ("ROLLBACK");
    }

    model.waitForImport (20000);
    ASSERT_FALSE (model.isImporting());
    // The late import reached the file it was started for, although the model had moved on to
    // another.
    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT count(*) FROM data"), "1\n");

    ASSERT_TRUE (model.addTag ("after", 0, 0));
    // The first write to a catalogue comes with its version stamp, WAL mode and the index on the
    // links. An import landing late on the old file must not pass for that first write, or the new
    // file would miss all three.
    EXPECT_EQ (sqliteTool (next, "PRAGMA user_version"), "1\n");
    EXPECT_EQ (sqliteTool (next, "PRAGMA journal_mode"), "wal\n");
    EXPECT_EQ (sqliteTool (next, "SELECT count(*) FROM sqlite_master WHERE name = 'tags_files_tag'"), "1\n");
}

TEST_F (TaggingTest, AnImportCataloguesEachAudioFileOnceAndRevivesRemovedRows)
{
    const auto folder = userFile ("samples");
    writeAudioFile (folder.getChildFile ("loop.wav"));
    writeAudioFile (folder.getChildFile ("sub/hit.flac"));
    ASSERT_TRUE (folder.getChildFile ("readme.txt").replaceWithText ("not audio"));
    // The link leads back to the parent folder; a walk that followed it blindly would meet
    // loop.wav again and again.
    ASSERT_TRUE (juce::File::createSymbolicLink (folder.getChildFile ("sub/up"), "..", true));

    Ostrima model;
    ASSERT_TRUE (model.addTag ("drums", 0, 0));
    ASSERT_TRUE (model.addFiles ({ folder.getFullPathName() }, { 1 }) && model.waitForImport (20000));

    const auto rows = [&]
    { return sqliteToolRows (defaultCatalogue(), "SELECT id, name, type, deleted, quality FROM data ORDER BY name"); };
    const auto catalogued = rows();
    EXPECT_EQ (catalogued.size(), 2);
    EXPECT_TRUE (catalogued[0].endsWith ("|hit.flac|FLAC file|0|0"));
    EXPECT_TRUE (catalogued[1].endsWith ("|loop.wav|WAV file|0|0"));
    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT count(*) FROM tags_files WHERE tag = 1"), "2\n");

    // The row is marked removed and rated from outside, so the next import finds a known path that
    // no longer counts as present.
    sqliteTool (defaultCatalogue(), "UPDATE data SET deleted = 1, quality = 0.7 WHERE name = 'loop.wav'");
    ASSERT_TRUE (model.addFiles ({ folder.getFullPathName() }, { 1 }) && model.waitForImport (20000));

    auto revived = catalogued;
    // The revived row is expected with its old id and the rating of 0.7; only its deleted mark
    // goes back to 0.
    revived.set (1, revived[1].replace ("|0|0", "|0|0.7"));
    EXPECT_EQ (rows(), revived);
    // Importing with the same tag again does not double the links.
    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT count(*) FROM tags_files"), "2\n");
    EXPECT_TRUE (dialogs.questions.empty());
    // The progress counts audio files only: readme.txt is not among the two.
    EXPECT_EQ (model.getImportProgress().done, 2);
    EXPECT_EQ (model.getImportProgress().total, 2);
    EXPECT_FALSE (model.getImportProgress().running);
}

TEST_F (TaggingTest, FolderWalksVisitEachRealFolderOnceAndKeepNamesByteExact)
{
    // Two sibling folders linking to each other, each holding ten files.
    const auto root = userFile ("lib");

    for (auto* sibling : { "a", "c" })
        for (int i = 0; i < 10; ++i)
            writeAudioFile (root.getChildFile (sibling).getChildFile ("s" + juce::String (i) + ".wav"));

    // The links form a cycle: a/toc leads to c, whose toa leads back to a.
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("a/toc"), "../c", true));
    ASSERT_TRUE (juce::File::createSymbolicLink (root.getChildFile ("c/toa"), "../a", true));

    // A folder named in Latin-1, as old archives are: its bytes are not UTF-8.
    const std::string latin1 = root.getFullPathName().toStdString() + "/caf\xe9";
    // The name is handled as raw bytes through std::string, because a juce::String expects valid
    // UTF-8.
    ASSERT_TRUE (std::filesystem::create_directory (latin1));
    std::filesystem::copy_file (root.getChildFile ("a/s0.wav").getFullPathName().toStdString(), latin1 + "/x.wav");

    Ostrima model;
    ASSERT_TRUE (model.addFiles ({ root.getFullPathName() }, {}) && model.waitForImport (20000));
    // Ten files in each sibling and one in the Latin-1 folder make 21; each linked path taken for
    // a new folder would add to that.
    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT count(*) FROM data"), "21\n");
    // Compared as hex, since any decoding of the path on the way could hide a changed byte.
    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT hex(path) FROM data WHERE name = 'x.wav'").trim(),
               juce::String::toHexString (latin1.data(), (int) latin1.size(), 0).toUpperCase() + juce::String::toHexString ("/x.wav", 6, 0).toUpperCase());
}

TEST_F (TaggingTest, ADroppedFileIsStoredWholeWhateverItsNameHolds)
{
    Ostrima model;
    ASSERT_TRUE (model.addTag ("t", 0, 0));

    // A quote, a LIKE wildcard and a closing bracket with a statement behind it, each of which
    // would break a query put together from text.
    const juce::String hostile[] = { "it's.wav", "100% loud.wav", "x'); DROP TABLE data;--.wav" };

    for (auto& name : hostile)
    {
        const auto path = "/samples/" + name;
        EXPECT_TRUE (model.addOrRefreshFile (name, "WAV file", path, { 1 }));
        // The second call finds the path catalogued and refreshes it, so there is still one row
        // and one link.
        EXPECT_TRUE (model.addOrRefreshFile (name, "WAV file", path, { 1 }));
        EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT name || '|' || path || '|' || (SELECT count(*) FROM tags_files WHERE file = data.id) FROM data WHERE id = (SELECT max(id) FROM data)"),
                   name + "|" + path + "|1\n");
    }

    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT count(*) FROM data"), "3\n");

    // No tag: catalogued, but linked to nothing.
    EXPECT_TRUE (model.addOrRefreshFile ("free.wav", "WAV file", "/samples/free.wav", {}));
    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT count(*) FROM tags_files"), "3\n");

    // A removed row comes back under the dropped name, without its old links.
    sqliteTool (defaultCatalogue(), "UPDATE data SET deleted = 1 WHERE name = 'it''s.wav'");
    EXPECT_TRUE (model.addOrRefreshFile ("renamed.wav", "WAV file", "/samples/it's.wav", {}));
    // The path identifies the row: it keeps id 1 from the first loop, takes the new name, and its
    // link to tag 1 is gone.
    EXPECT_EQ (sqliteTool (defaultCatalogue(), "SELECT id, deleted, (SELECT count(*) FROM tags_files WHERE file = data.id) FROM data WHERE name = 'renamed.wav'"), "1|0|0\n");
}

TEST_F (TaggingTest, LinksAreAddedOnceRemovedAndPurgedWithTheirRows)
{
    const auto links = [&]
    { return sqliteTool (defaultCatalogue(), "SELECT file || '>' || tag FROM tags_files ORDER BY file, tag"); };

    {
        Ostrima model;
        ASSERT_TRUE (model.addTag ("a", 0, 0));
        juce::Array<int> ids;
        juce::Array<Ostrima::FileEntry> entries;
        entries.add ({ "1.wav", "WAV file", "/1.wav" });
        entries.add ({ "2.wav", "WAV file", "/2.wav" });
        ASSERT_TRUE (model.importFiles (entries, ids));
        // Sorted before comparing, so the order in which the ids were handed back does not matter.
        ids.sort();
        ASSERT_EQ (ids, juce::Array<int> ({ 1, 2 }));

        EXPECT_TRUE (model.addTagToFiles ({ 1 }, 1));
        EXPECT_TRUE (model.addTagToFiles ({ 1, 2 }, 1)); // the link of file 1 is there already
        EXPECT_EQ (links(), "1>1\n2>1\n");
        EXPECT_TRUE (model.removeTagFromFiles ({ 2 }, 1));
        EXPECT_EQ (links(), "1>1\n");
        // With true as the last argument the link is set, as addTagToFiles() would do.
        EXPECT_TRUE (model.setTagLinks ({ 2 }, { 1 }, true));
        EXPECT_EQ (links(), "1>1\n2>1\n");

        // Two orphans: tag 99 and file 77 have no rows. They are added behind the model's back and
        // have to be gone once it is destroyed at the end of this block.
        sqliteTool (defaultCatalogue(), "INSERT INTO tags_files VALUES (1, 99), (77, 1)");
    }

    // Only links whose tag or file row is gone are purged.
    EXPECT_EQ (links(), "1>1\n2>1\n");
}

namespace
{
/** Times each piece of work the test does on the message thread, as a watchdog on that thread
    would: any wait on the catalogue inside it shows as the worst time. */
class MessageThreadWatchdog final
{
public:
    double getWorstMs() const { return worst; }

    template <typename Work>
    void time (Work&& work)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        work();
        // The longest single step is kept, not the sum, so a limit on it holds for each piece of
        // work by itself.
        worst = juce::jmax (worst, juce::Time::getMillisecondCounterHiRes() - start);
    }

private:
    double worst = 0.0;
};

// Builds a catalogue of numFiles rows, all linked to one tag. Names are 80 random hex digits plus
// ".wav", so a few thousand rows spread over many database pages and leave room to damage one of
// them.
juce::File makeCatalogueOf (const juce::File& file, int numFiles)
{
    sqliteTool (file, Ostrima::getTableDefinitions().joinIntoString (";") + ";"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (numFiles) + ") "
                          "INSERT INTO data (name,path,type,deleted) SELECT hex(randomblob(40)) || '.wav', '/f' || i, 'WAV file', 0 FROM n;"
                          "INSERT INTO tags (id,name,col,sort) VALUES (1,'kick',0,0);"
                          "INSERT INTO tags_files SELECT id, 1 FROM data;");
    return file;
}
} // namespace

TEST_F (TaggingTest, FaultedCataloguesStartTellTheirCauseKeepTheirBytesAndNeverHoldTheMessageThread)
{
    enum class Outcome
    {
        // The file cannot be opened at all, and the model is left without a catalogue.
        refused,
        // The file opens for reading only: rows can be listed, but edits are refused.
        browsing
    };

    struct Case
    {
        const char* name;
        // Applied to the finished file before any model sees it.
        std::function<void (const juce::File&)> fault;
        Outcome outcome;
        // Words that the message to the user has to contain.
        const char* cause;
    };

    // Overwrites a range with seeded random bytes and keeps the file's size; offset plus numBytes
    // has to lie within the file.
    const auto writeAt = [] (const juce::File& file, juce::int64 offset, int numBytes, int seed)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        juce::Random generator (seed);
        generator.fillBitsRandomly (static_cast<char*> (bytes.getData()) + offset, (size_t) numBytes);
        file.replaceWithData (bytes.getData(), bytes.getSize());
    };

    // Pages are taken as 4096 bytes, SQLite's default. The truncated file keeps 12 of them; the
    // random page starts at byte 40960, the eleventh, so the header stays whole and the file can
    // still be browsed. The first 100 bytes are the header itself, without which SQLite does not
    // recognise a database. A user_version of 7 lies above the 1 that this model writes.
    const std::vector<Case> cases {
        { "truncated", [] (const juce::File& f)
          { std::filesystem::resize_file (f.getFullPathName().toStdString(), 12 * 4096); },
          Outcome::refused, "damaged" },
        { "random page", [&] (const juce::File& f)
          { writeAt (f, 10 * 4096, 4096, 11); },
          Outcome::browsing, "damaged" },
        { "garbage header", [&] (const juce::File& f)
          { writeAt (f, 0, 100, 5); },
          Outcome::refused, "damaged" },
        { "read-only file", [] (const juce::File& f)
          { f.setReadOnly (true); },
          Outcome::browsing, "read-only" },
        { "read-only WAL file", [] (const juce::File& f)
          { sqliteTool (f, "PRAGMA journal_mode=WAL"); f.setReadOnly (true); },
          Outcome::browsing, "read-only" },
        { "read-only folder of a WAL catalogue", [] (const juce::File& f)
          { sqliteTool (f, "PRAGMA journal_mode=WAL"); f.getParentDirectory().setReadOnly (true); },
          Outcome::browsing, "read-only" },
        { "newer schema", [] (const juce::File& f)
          { sqliteTool (f, "ALTER TABLE data ADD COLUMN colour TEXT; CREATE TABLE playlists (id INTEGER PRIMARY KEY, name TEXT); PRAGMA user_version=7;"); },
          Outcome::browsing, "newer version" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a folder of its own, because one of them makes the folder itself
        // read-only.
        const auto folder = userFile (juce::String (c.name).replaceCharacter (' ', '_'));
        ASSERT_TRUE (folder.createDirectory());
        const auto file = makeCatalogueOf (folder.getChildFile ("faulted.db"), 3000);
        c.fault (file);
        // Taken after the fault: what has to stay unchanged is the damaged file, not the one first
        // built.
        const auto before = bytesOf (file);
        dialogs.questions.clear();

        {
            MessageThreadWatchdog watchdog;
            std::unique_ptr<Ostrima> model;
            watchdog.time ([&]
                           { model = std::make_unique<Ostrima> (file.getFullPathName()); });
            // A viewer of the results sets the search going, so the faulted file is really read.
            model->getResults().addViewer();
            settle (*model);
            // Some faults are found by background work after the model has started, so its message
            // may come later than the constructor's return.
            pumpMessagesUntil ([&]
                               { return ! dialogs.questions.empty(); });
            settle (*model);

            // Refused at the start, the model has no catalogue until one opens.
            if (c.outcome == Outcome::refused)
                EXPECT_EQ (model->getDatabase()->getFilePath(), juce::String());
            else
            {
                EXPECT_EQ (model->getDatabase()->getFilePath(), file.getFullPathName());
                EXPECT_TRUE (model->isReadOnly());
                // A damaged page may lie in the way of the search, so either some rows or a stated
                // problem will do, but not an empty list without a word.
                EXPECT_TRUE (model->getResults().getNumRows() > 0 || model->getResults().getSearchProblem().isNotEmpty());

                // Edits are refused with the same cause, and nothing is kept of them.
                dialogs.questions.clear();
                watchdog.time ([&]
                               { EXPECT_FALSE (model->addTag ("new", 0, 1)); });
                ASSERT_EQ (dialogs.questions.size(), 1u);
            }

            ASSERT_FALSE (dialogs.questions.empty());
            SCOPED_TRACE (dialogs.questions[0].message);
            EXPECT_TRUE (dialogs.questions[0].message.contains (c.cause)) << dialogs.questions[0].message;
            EXPECT_TRUE (dialogs.questions[0].message.contains (file.getFullPathName()) || dialogs.questions[0].message.contains (file.getFileName()));
            EXPECT_TRUE (model->getCatalogueProblem().isNotEmpty());

            for (int row = 0; row < juce::jmin (30, model->getResults().getNumRows()); ++row)
                watchdog.time ([&]
                               { EXPECT_TRUE (model->getResults().getItem (row)->getName().endsWith (".wav")); });

            // Destruction is timed as well: closing must not wait for a check or a search that is
            // still running.
            watchdog.time ([&]
                           { model.reset(); });
            // No step may take 50 ms, a limit stretched for builds that run slower under a
            // sanitizer.
            EXPECT_LT (watchdog.getWorstMs(), 50.0 * vrakt::test::sanitizerSlowdown());
        }

        // The folder comes first, and both are made writable again so that they can be removed
        // afterwards.
        file.getParentDirectory().setReadOnly (false);
        file.setReadOnly (false);
        EXPECT_TRUE (bytesOf (file) == before);
        // Browsing leaves nothing beside the file either.
        EXPECT_FALSE (file.getSiblingFile ("faulted.db-wal").existsAsFile());
        // Either side file would show that a connection had worked on the catalogue in ordinary
        // WAL mode.
        EXPECT_FALSE (file.getSiblingFile ("faulted.db-shm").existsAsFile());
    }
}

TEST_F (TaggingTest, InstancesOpeningOneUnchangedCatalogueWalkItsPagesOnce)
{
    const auto file = toolCatalogue ("shared.db", catalogueRows);
    std::vector<std::unique_ptr<Ostrima>> instances;
    int walks = 0;

    for (int i = 0; i < 4; ++i)
    {
        instances.push_back (std::make_unique<Ostrima> (file.getFullPathName()));
        // Settling lets this instance finish its check before the next one opens the file and
        // looks for the outcome.
        settle (*instances.back());
        walks += instances.back()->getIntegrityChecksStarted();
    }

    EXPECT_EQ (walks, 1);

    // Changed since, it is walked again by the next one that opens it.
    sqliteTool (file, "INSERT INTO tags (name,col,sort) VALUES ('later',0,9)");
    instances.push_back (std::make_unique<Ostrima> (file.getFullPathName()));
    // No settling is needed here, as the count is of checks started and not of checks finished.
    EXPECT_EQ (instances.back()->getIntegrityChecksStarted(), 1);
}

TEST_F (TaggingTest, RefusalsOfOneCauseAreToldOnceUntilAWriteLandsAndEachIsLogged)
{
    const auto file = toolCatalogue ("contended.db", catalogueRows);
    Ostrima model (file.getFullPathName());
    settle (model);
    dialogs.questions.clear();

    TaggedItem item (&model, 1, "WAV file", 0.0);
    // Tries four different kinds of edit while another connection holds the write lock; each has
    // to fail, and the lock is gone again on return.
    const auto refuseAll = [&]
    {
        OtherConnection other (file);
        EXPECT_TRUE (other.exec ("BEGIN IMMEDIATE"));
        EXPECT_FALSE (model.addTag ("one", 0, 5));
        EXPECT_FALSE (model.addTagToFiles ({ 1, 2 }, 2));
        EXPECT_FALSE (model.setQuality ({ &item }, 0.5));
        EXPECT_FALSE (model.removeTagFromFiles ({ 1 }, 1));
        other.exec ("ROLLBACK");
    };

    refuseAll();
    // Four refusals with one cause give one message, although each edit reported its own failure.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_TRUE (dialogs.questions[0].message.contains ("another program holds the catalogue; edits resume when it lets go")) << dialogs.questions[0].message;
    int logged = 0;

    {
        // Other threads may log at the same time, so the lines are counted under the log's lock.
        const juce::ScopedLock sl (log.lock);

        for (auto& line : log.lines)
            logged += line.contains ("did not take") ? 1 : 0;
    }

    EXPECT_EQ (logged, 4);

    // Still held by the same program: quiet. Once a write lands, the next refusal is told again.
    refuseAll();
    EXPECT_EQ (dialogs.questions.size(), 1u);
    // A write that lands ends the quiet spell: the same cause counts as new the next time it
    // occurs.
    EXPECT_TRUE (model.addTag ("landed", 0, 6));
    refuseAll();
    EXPECT_EQ (dialogs.questions.size(), 2u);
    // Three rounds tried to add "one", and none of them left it behind.
    EXPECT_EQ (sqliteTool (file, "SELECT group_concat (name) FROM tags WHERE id > 2"), "landed\n");
    EXPECT_EQ (sqliteTool (file, "SELECT count(*) FROM tags_files"), "2\n");
}

TEST_F (TaggingTest, ACommitHeldUpByAReaderIsRolledBackRefusedAndNeverLandsLater)
{
    // A rollback journal: a commit needs every reader gone, and another program's reader stays.
    const auto file = toolCatalogue ("journal.db", catalogueRows);
    Ostrima model (file.getFullPathName());
    settle (model);
    TaggedItem item (&model, 2, "FLAC file", 0.0);

    {
        OtherConnection reader (file);
        // The SELECT inside an open transaction keeps a shared lock on the file. A writer can
        // still start beside it, but its commit cannot get the exclusive lock it needs.
        ASSERT_TRUE (reader.exec ("BEGIN; SELECT count(*) FROM data;"));

        EXPECT_FALSE (model.addTag ("refused", 0, 5));
        EXPECT_FALSE (model.addTagToFiles ({ 2 }, 1));
        EXPECT_FALSE (model.setQuality ({ &item }, 0.75));
        // The item in memory keeps its old rating too, so it does not show a value that the file
        // has not got.
        EXPECT_EQ (item.getQuality(), 0.0);
        ASSERT_TRUE (reader.exec ("COMMIT"));
    }

    // Later writes land alone; nothing of the refused ones comes with them.
    EXPECT_TRUE (model.addTag ("landed", 1, 5));
    EXPECT_TRUE (model.addTagToFiles ({ 1 }, 2));
    EXPECT_EQ (sqliteTool (file, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ (sqliteTool (file, "SELECT group_concat (name) FROM tags WHERE id > 2"), "landed\n");
    // Links 1:1 and 2:2 were there from the start and 1:2 is the one added last; 2:1 would be the
    // refused link landing late.
    EXPECT_EQ (sqliteTool (file, "SELECT group_concat (file || ':' || tag) FROM (SELECT * FROM tags_files ORDER BY file, tag)"), "1:1,1:2,2:2\n");
    // The refused 0.75 is absent: -1 is the column's default, as the rows were inserted without a
    // rating.
    EXPECT_EQ (sqliteTool (file, "SELECT quality FROM data WHERE id=2"), "-1\n");
}

TEST_F (TaggingTest, AnotherProgramsExclusiveLockIsToldAndTheCatalogueIsTriedAgain)
{
    const auto file = makeCatalogueOf (userFile ("held.db"), 100);
    const auto before = bytesOf (file);

    {
        OtherConnection other (file);
        ASSERT_TRUE (other.exec ("BEGIN EXCLUSIVE"));

        const auto start = juce::Time::getMillisecondCounterHiRes();
        Ostrima model (file.getFullPathName());
        // The constructor has to give up on the lock at once instead of waiting for it, since it
        // runs on the message thread.
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 50.0 * vrakt::test::sanitizerSlowdown());

        // With no earlier catalogue to stay on, the model has an empty path until a retry
        // succeeds.
        EXPECT_EQ (model.getDatabase()->getFilePath(), juce::String());
        ASSERT_EQ (dialogs.questions.size(), 1u);
        EXPECT_TRUE (dialogs.questions[0].message.contains ("locked by another program")) << dialogs.questions[0].message;

        // The browser's next opening tries again quietly while it stays held; a "retry" tells again.
        EXPECT_FALSE (model.retryOpen (false));
        EXPECT_EQ (dialogs.questions.size(), 1u);
        EXPECT_FALSE (model.retryOpen (true));
        EXPECT_EQ (dialogs.questions.size(), 2u);
        EXPECT_TRUE (bytesOf (file) == before);

        EXPECT_TRUE (other.exec ("ROLLBACK"));
        // The quiet form of the retry opens the file as well; its argument only decides whether a
        // failure is told.
        EXPECT_TRUE (model.retryOpen (false));
        EXPECT_EQ (model.getDatabase()->getFilePath(), file.getFullPathName());
        EXPECT_EQ (model.getCatalogueProblem(), juce::String());
        settle (model);
    }

    EXPECT_EQ (sqliteTool (file, "PRAGMA integrity_check"), "ok\n");
}

TEST_F (TaggingTest, OnlyOwnLinksArePurgedAndAConstraintRefusalIsNamed)
{
    struct Case
    {
        const char* name;
        // The first layout has no row for tag 9, the second no data table that could hold files 1
        // and 2. By the plain rule for orphans all these links would go, yet they belong to a
        // layout that is not the model's own.
        const char* layout;
        const char* linksLeft;
    };

    const std::vector<Case> cases {
        { "links with an extra column", "CREATE TABLE data (deleted NUMERIC default 0,size NUMERIC,date DATE, name TEXT, type TEXT, id INTEGER PRIMARY KEY, path TEXT UNIQUE,quality NUMERIC default -1);"
                                        "CREATE TABLE tags (deleted Numeric default 0,  col Numeric, sort Numeric, parent NUMERIC, name TEXT, id INTEGER PRIMARY KEY);"
                                        "CREATE TABLE tags_files (file NUMERIC, tag NUMERIC, weight REAL, UNIQUE (file,tag));"
                                        "INSERT INTO tags_files VALUES (1,9,0.5), (2,9,0.5);",
          "2" },
        { "files table of another name", "CREATE TABLE files (id INTEGER PRIMARY KEY, path TEXT);"
                                         "CREATE TABLE tags (deleted Numeric default 0,  col Numeric, sort Numeric, parent NUMERIC, name TEXT, id INTEGER PRIMARY KEY);"
                                         "INSERT INTO tags (id,name,col,sort) VALUES (9,'x',0,0);"
                                         "CREATE TABLE tags_files (  file NUMERIC, tag NUMERIC , UNIQUE (file,tag));"
                                         "INSERT INTO tags_files VALUES (1,9), (2,9);",
          "2" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = userFile (juce::String (c.name).replaceCharacter (' ', '_') + ".db");
        sqliteTool (file, c.layout);
        // The temporary model opens and closes the file within this statement, so a purge tied to
        // either would have happened by the next line.
        Ostrima (file.getFullPathName()).getDatabase();
        EXPECT_EQ (sqliteTool (file, "SELECT count(*) FROM tags_files"), juce::String (c.linksLeft) + "\n");
    }

    // An extra NOT NULL column refuses every new row: the refusal names it and nothing lands.
    const auto strict = toolCatalogue ("strict.db", "ALTER TABLE data ADD COLUMN owner TEXT NOT NULL DEFAULT 'x';");
    // Adding a NOT NULL column by ALTER TABLE requires a default, so the table is made anew
    // without one. An insert that does not mention owner then has no value for it and fails.
    sqliteTool (strict, "CREATE TABLE d2 AS SELECT * FROM data; DROP TABLE data;"
                        "CREATE TABLE data (deleted NUMERIC default 0,size NUMERIC,date DATE, name TEXT, type TEXT, id INTEGER PRIMARY KEY, path TEXT UNIQUE,quality NUMERIC default -1, owner TEXT NOT NULL);");
    Ostrima model (strict.getFullPathName());
    dialogs.questions.clear();
    juce::Array<int> ids;
    juce::Array<Ostrima::FileEntry> entries;
    entries.add (Ostrima::FileEntry { "a.wav", "WAV file", "/a.wav" });
    entries.add (Ostrima::FileEntry { "b.wav", "WAV file", "/b.wav" });
    EXPECT_FALSE (model.importFiles (entries, ids));
    // A refused import hands back no ids, not even for the entry that came first.
    EXPECT_TRUE (ids.isEmpty());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_TRUE (dialogs.questions[0].message.contains ("NOT NULL constraint failed: data.owner")) << dialogs.questions[0].message;
    // "not an error" is SQLite's text for a success code; it would appear if the message were read
    // only after the rollback had replaced the failure.
    EXPECT_FALSE (dialogs.questions[0].message.contains ("not an error"));
    EXPECT_EQ (sqliteTool (strict, "SELECT count(*) FROM data"), "0\n");
}

TEST_F (TaggingTest, AWriteOnAFullDiskIsToldAndLeavesTheCatalogueAsItWas)
{
    // A small filesystem of its own, where the machine lets the test mount one.
    const auto small = userFile ("small");
    ASSERT_TRUE (small.createDirectory());

    // Mounting takes rights that an ordinary account lacks, in which case the test is skipped and
    // not failed.
    if (::mount ("tmpfs", small.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small filesystem can be mounted here";

    // Unmounts on every way out, a failed ASSERT included. MNT_DETACH takes the filesystem out of
    // the tree even while a file on it is still open.
    struct Unmount
    {
        juce::String path;
        ~Unmount() { ::umount2 (path.toRawUTF8(), MNT_DETACH); }
    } const unmount { small.getFullPathName() };

    const auto file = makeCatalogueOf (small.getChildFile ("full.db"), 200);

    {
        Ostrima model (file.getFullPathName());
        settle (model);
        ASSERT_EQ (model.getDatabase()->getFilePath(), file.getFullPathName());

        // Fill what is left of the disk.
        {
            juce::FileOutputStream filler (small.getChildFile ("filler"));
            const juce::MemoryBlock block (4096, true);

            // The stream buffers what it is given, so each 4096-byte block is flushed to let a
            // full disk show in the status and end the loop.
            while (filler.write (block.getData(), block.getSize()) && filler.getStatus().wasOk())
                filler.flush();
        }

        // Taken once the disk is full and just before the edit, so the comparison covers that edit
        // alone.
        const auto before = bytesOf (file);
        dialogs.questions.clear();
        EXPECT_FALSE (model.addTag ("x", 0, 1));
        ASSERT_EQ (dialogs.questions.size(), 1u);
        EXPECT_TRUE (dialogs.questions[0].message.contains ("the disk is full")) << dialogs.questions[0].message;
        EXPECT_TRUE (bytesOf (file) == before);
        settle (model);
    }

    EXPECT_EQ (sqliteTool (file, "PRAGMA quick_check"), "ok\n");
    // Only the "kick" tag from the start is there; nothing of "x" was stored.
    EXPECT_EQ (sqliteTool (file, "SELECT count(*) FROM tags"), "1\n");
}
