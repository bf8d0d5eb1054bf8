/*
 * Imports file entries into an SQLite catalogue with as few steps as the C API allows, to give the
 * benchmarks a baseline. The set-up object is created first and stays alive during the import,
 * holding a second connection to the same file. The import opens its own connection, looks up each
 * path, revives or inserts its row, and commits everything at once.
 */
#include "ReferenceImport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace vrakt::bench
{
ReferenceSetUp::ReferenceSetUp (const juce::File& catalogue)
{
    sqlite3_open_v2 (catalogue.getFullPathName().toRawUTF8(), &reader, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite touches the file only when a statement needs it, so the SELECT makes this connection
    // really join the WAL. While it stays open, closing the import's connection does not trigger
    // the checkpoint and WAL removal that the last close brings.
    sqlite3_exec (reader, "PRAGMA journal_mode=WAL; SELECT count(*) FROM data;", nullptr, nullptr, nullptr);
}

ReferenceSetUp::~ReferenceSetUp()
{
    sqlite3_close_v2 (reader);
}

bool referenceImport (const juce::File& catalogue, const juce::Array<Ostrima::FileEntry>& entries, int busyTimeoutMs)
{
    sqlite3* c = nullptr;
    sqlite3_open_v2 (catalogue.getFullPathName().toRawUTF8(), &c, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout (c, busyTimeoutMs);
    // Claims the write lock at once, so waiting for another writer, up to the busy timeout,
    // happens here and not halfway through the entries.
    sqlite3_exec (c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);

    sqlite3_stmt *select = nullptr, *update = nullptr, *insert = nullptr;
    sqlite3_prepare_v2 (c, "SELECT id FROM data WHERE path=?;", -1, &select, nullptr);
    sqlite3_prepare_v2 (c, "UPDATE data SET deleted=0 where id=?;", -1, &update, nullptr);
    sqlite3_prepare_v2 (c, "INSERT INTO data (name,path,type,quality) VALUES (?,?,?,?);", -1, &insert, nullptr);

    std::vector<sqlite3_int64> ids;
    ids.reserve ((size_t) entries.size());

    // Runs from the last entry to the first, so ids ends up in reverse order of entries.
    for (int i = entries.size(); --i >= 0;)
    {
        const auto& e = entries.getReference (i);
        sqlite3_bind_text (select, 1, e.path.toRawUTF8(), (int) e.path.getNumBytesAsUTF8(), SQLITE_TRANSIENT);

        // The lookup sees rows inserted earlier in this transaction: a path listed twice is
        // inserted once, then updated, and adds its id both times.
        if (sqlite3_step (select) == SQLITE_ROW)
        {
            const auto id = sqlite3_column_int64 (select, 0);
            sqlite3_bind_int64 (update, 1, id);
            sqlite3_step (update);
            sqlite3_reset (update);
            ids.push_back (id);
        }
        else
        {
            sqlite3_bind_text (insert, 1, e.name.toRawUTF8(), (int) e.name.getNumBytesAsUTF8(), SQLITE_TRANSIENT);
            sqlite3_bind_text (insert, 2, e.path.toRawUTF8(), (int) e.path.getNumBytesAsUTF8(), SQLITE_TRANSIENT);
            sqlite3_bind_text (insert, 3, e.type.toRawUTF8(), (int) e.type.getNumBytesAsUTF8(), SQLITE_TRANSIENT);
            sqlite3_bind_int (insert, 4, 0);
            sqlite3_step (insert);
            sqlite3_reset (insert);
            ids.push_back (sqlite3_last_insert_rowid (c));
        }

        // A stepped statement refuses new bindings until it is reset, so this must come before the
        // next entry's path is bound.
        sqlite3_reset (select);
    }

    // With the statements finalized first, sqlite3_close_v2 can release the connection at once
    // instead of deferring it.
    sqlite3_finalize (select);
    sqlite3_finalize (update);
    sqlite3_finalize (insert);

    const bool committed = sqlite3_exec (c, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2 (c);
    benchmark::DoNotOptimize (ids.data());
    return committed && ids.size() == (size_t) entries.size();
}
} // namespace vrakt::bench
