/*
 * Builds one large, repeatable tag catalogue in a temporary folder and hands out copies of it. The
 * first call to get builds the file, and later calls return the same one; a failed build ends the
 * program. The path and type rules are shared by the builder and makeEntries, so entries below
 * numFiles match catalogued rows and those from numFiles on are new to it.
 */
#include "SyntheticCatalogue.h"

#include "modules/tagging/SQLLiteDB.h"
#include "modules/tagging/SQLLiteStatement.h"

#include <malloc.h>
#include <sqlite3.h>

namespace
{
using vrakt::bench::SyntheticCatalogue;

// Runs parallel to extensions: both are indexed by the file number modulo 5, so their order and
// length must change together.
const char* const typeNames[] = { "WAV file", "FLAC file", "AIFF file", "Ogg-Vorbis file", "CoreAudio supported file" };
const char* const extensions[] = { "wav", "flac", "aif", "ogg", "m4a" };

/** Removes the benchmarks' temporary folder when the program ends. */
struct WorkFolder
{
    WorkFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("vrakt-tagging-bench-" + juce::String (juce::Time::currentTimeMillis())))
    {
        folder.createDirectory();
    }

    ~WorkFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

// The folder is created on first use and deleted when statics are destroyed at exit.
WorkFolder& getWorkFolder()
{
    static WorkFolder work;
    return work;
}

bool build (const juce::File& file)
{
    sqlite3* c = nullptr;

    if (sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &c, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return false;

    bool ok = SQLLiteStatement::exec (c, "PRAGMA journal_mode=WAL") && SQLLiteStatement::exec (c, "BEGIN");

    for (auto& definition : Ostrima::getTableDefinitions())
        ok = ok && SQLLiteStatement::exec (c, definition);

    {
        SQLLiteStatement tag (c, "INSERT INTO tags (id,name,col,sort) VALUES (?,?,?,?)");

        // Fills the three columns row by row: tag 5 gets column 1 and sort position 1.
        for (int t = 1; ok && t <= SyntheticCatalogue::numTags; ++t)
            ok = tag.execute ({ t, "tag " + juce::String (t), (t - 1) % 3, (t - 1) / 3 });

        SQLLiteStatement row (c, "INSERT INTO data (id,name,path,type,quality,deleted) VALUES (?,?,?,?,?,?)");
        SQLLiteStatement link (c, "INSERT INTO tags_files (file,tag) VALUES (?,?)");
        // The fixed seed makes each build identical, but only while the draws below keep their
        // number and order.
        juce::Random random (2026);

        for (int i = 0; ok && i < SyntheticCatalogue::numFiles; ++i)
        {
            const int id = i + 1;
            const auto path = SyntheticCatalogue::getPath (i);
            // About one file in five gets -1; the others get a rating from 0.0 to 1.0 in steps of
            // 0.1.
            const auto rating = random.nextInt (5) == 0 ? juce::var (-1) : juce::var (random.nextInt (11) / 10.0);

            ok = row.execute ({ id, juce::File (path).getFileName(), path, typeNames[i % 5], rating, random.nextInt (50) == 0 ? 1 : 0 });

            const int numLinks = random.nextInt (4);

            // Steps of 17 modulo 50 keep a file's tags distinct: with three links, file index 10
            // gets tags 21, 38 and 5.
            for (int k = 0; ok && k < numLinks; ++k)
                ok = link.execute ({ id, 1 + (i * 7 + k * 17) % SyntheticCatalogue::numTags });
        }
    }

    // As the program leaves a catalogue it has written: with the grid's index and its schema version.
    ok = ok && SQLLiteStatement::exec (c, "CREATE INDEX tags_files_tag ON tags_files (tag, file)")
         && SQLLiteStatement::exec (c, "PRAGMA user_version=" + juce::String (SQLLiteDB::schemaVersion));
    ok = ok && SQLLiteStatement::exec (c, "COMMIT");
    // Closing the only connection moves the WAL's content into the main file, which is the one
    // file copyTo copies. After a failure it rolls the open transaction back instead.
    sqlite3_close_v2 (c);
    return ok;
}
} // namespace

namespace vrakt::bench
{
const juce::File& SyntheticCatalogue::get()
{
    static const juce::File file = []
    {
        auto f = getWorkFile ("synthetic.db");

        if (! build (f))
        {
            std::fprintf (stderr, "could not build the synthetic catalogue at %s\n", f.getFullPathName().toRawUTF8());
            std::abort();
        }

        return f;
    }();

    return file;
}

bool SyntheticCatalogue::copyTo (const juce::File& destination)
{
    // A WAL left from an earlier database of that name must not sit beside the new copy, since
    // SQLite would look for changes in it.
    for (auto suffix : { "-wal", "-shm" })
        destination.getSiblingFile (destination.getFileName() + suffix).deleteFile();

    return get().copyFileTo (destination);
}

juce::File SyntheticCatalogue::getWorkFile (const juce::String& name)
{
    return getWorkFolder().folder.getChildFile (name);
}

// Index 12345 gives "/samples/library/12/sample 12345.wav": a thousand files per folder. No such
// file needs to exist, as only the text is used.
juce::String SyntheticCatalogue::getPath (int index)
{
    return "/samples/library/" + juce::String (index / 1000) + "/sample " + juce::String (index) + "." + extensions[index % 5];
}

juce::Array<Ostrima::FileEntry> SyntheticCatalogue::makeEntries (int first, int count)
{
    juce::Array<Ostrima::FileEntry> entries;

    for (int i = first; i < first + count; ++i)
    {
        const auto path = getPath (i);
        entries.add ({ juce::File (path).getFileName(), typeNames[i % 5], path });
    }

    return entries;
}
// Uses mallinfo2 because its fields are size_t; the int fields of mallinfo wrap on large heaps.
size_t allocatedBytes()
{
    // Large arrays get chunks mapped on their own, which the arenas' count leaves out.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
} // namespace vrakt::bench
