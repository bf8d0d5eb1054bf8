// Importing 10 000 files into the synthetic catalogue, half of them catalogued already (their rows are
// revived) and half new: the model's import against the same prepared SELECT / UPDATE / INSERT loop
// written directly on the sqlite3 C API, each on a fresh copy of the catalogue.

#include "SyntheticCatalogue.h"

#include "modules/tagging/SQLLiteDB.h"
#include "modules/tagging/SQLLiteStatement.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{
using vrakt::bench::SyntheticCatalogue;

constexpr int numEntries = 10000;

juce::Array<Ostrima::FileEntry> importedEntries()
{
    return SyntheticCatalogue::makeEntries (SyntheticCatalogue::numFiles - numEntries / 2, numEntries);
}

void TaggingImport_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto entries = importedEntries();
    const auto work = SyntheticCatalogue::getWorkFile ("ours.db");

    for (auto _ : state)
    {
        state.PauseTiming();
        SyntheticCatalogue::copyTo (work);
        auto model = std::make_unique<Ostrima> (work.getFullPathName());
        juce::Array<int> ids;
        state.ResumeTiming();

        if (! model->importFiles (entries, ids) || ids.size() != numEntries)
            state.SkipWithError ("the import failed");

        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * numEntries);
}

void TaggingImport_Reference (benchmark::State& state)
{
    const auto entries = importedEntries();
    const auto work = SyntheticCatalogue::getWorkFile ("reference.db");

    for (auto _ : state)
    {
        state.PauseTiming();
        SyntheticCatalogue::copyTo (work);
        state.ResumeTiming();

        sqlite3* c = nullptr;
        sqlite3_open_v2 (work.getFullPathName().toRawUTF8(), &c, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout (c, 250);
        sqlite3_exec (c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);

        sqlite3_stmt *select = nullptr, *update = nullptr, *insert = nullptr;
        sqlite3_prepare_v2 (c, "SELECT id FROM data WHERE path=?;", -1, &select, nullptr);
        sqlite3_prepare_v2 (c, "UPDATE data SET deleted=0 where id=?;", -1, &update, nullptr);
        sqlite3_prepare_v2 (c, "INSERT INTO data (name,path,type,quality) VALUES (?,?,?,?);", -1, &insert, nullptr);

        std::vector<sqlite3_int64> ids;
        ids.reserve ((size_t) numEntries);

        for (int i = entries.size(); --i >= 0;)
        {
            const auto& e = entries.getReference (i);
            sqlite3_bind_text (select, 1, e.path.toRawUTF8(), (int) e.path.getNumBytesAsUTF8(), SQLITE_TRANSIENT);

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

            sqlite3_reset (select);
        }

        sqlite3_finalize (select);
        sqlite3_finalize (update);
        sqlite3_finalize (insert);

        if (sqlite3_exec (c, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK || ids.size() != (size_t) numEntries)
            state.SkipWithError ("the reference import failed");

        sqlite3_close_v2 (c);
        benchmark::DoNotOptimize (ids.data());
    }

    state.SetItemsProcessed (state.iterations() * numEntries);
}
} // namespace

BENCHMARK (TaggingImport_Ours)->Arg (numEntries)->Unit (benchmark::kMillisecond);
BENCHMARK (TaggingImport_Reference)->Arg (numEntries)->Unit (benchmark::kMillisecond);
