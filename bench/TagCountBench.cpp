// A count update of the tag grid on the synthetic catalogue (100 000 files, 50 tags), with the totals
// (flag 1) or without (flag 0) and 0 to 3 selected tags, in wall time since it runs on a worker:
// the grid's update from request to swapped tables, against hand-written GROUP BY queries of the same
// counts on the sqlite3 C API, using an index on tags_files (tag, file).

#include "SyntheticCatalogue.h"

#include "modules/tagging/SQLLiteStatement.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace
{
using vrakt::bench::SyntheticCatalogue;

// Tags that files share (the catalogue links tags t, t + 17 and t + 34), so three selected still match.
const int selectable[] = { 1, 18, 35 };

void TagCounts_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto work = SyntheticCatalogue::getWorkFile ("counts-ours.db");
    SyntheticCatalogue::copyTo (work);
    auto model = std::make_unique<Ostrima> (work.getFullPathName());
    auto& grid = model->getGrid();
    auto* mm = juce::MessageManager::getInstance();

    const auto waitForRun = [&] (int runs)
    {
        while (grid.getFinishedCountRuns() <= runs)
            mm->runDispatchLoopUntil (1);
    };

    waitForRun (0);

    for (int i = 0; i < (int) state.range (1); ++i)
        grid.getSelectedTags().addToSelection (selectable[i]);

    // The selection's own request runs first, outside the timing.
    grid.requestCountUpdate (0);
    waitForRun (grid.getFinishedCountRuns());

    for (auto _ : state)
    {
        const int runs = grid.getFinishedCountRuns();
        grid.requestCountUpdate ((int) state.range (0));
        waitForRun (runs);
    }

    model.reset();
}

bool countInto (sqlite3* c, const char* sql, std::vector<std::pair<int, int>>& out)
{
    sqlite3_stmt* s = nullptr;

    if (sqlite3_prepare_v2 (c, sql, -1, &s, nullptr) != SQLITE_OK)
        return false;

    out.clear();
    int code;

    while ((code = sqlite3_step (s)) == SQLITE_ROW)
        out.emplace_back (sqlite3_column_int (s, 0), sqlite3_column_int (s, 1));

    sqlite3_finalize (s);
    return code == SQLITE_DONE;
}

void TagCounts_Reference (benchmark::State& state)
{
    const auto work = SyntheticCatalogue::getWorkFile ("counts-reference.db");
    SyntheticCatalogue::copyTo (work);

    sqlite3* c = nullptr;
    sqlite3_open_v2 (work.getFullPathName().toRawUTF8(), &c, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout (c, 250);
    sqlite3_exec (c, "CREATE INDEX IF NOT EXISTS tags_files_tag ON tags_files (tag, file)", nullptr, nullptr, nullptr);

    const int numSelected = (int) state.range (1);
    juce::String results = "SELECT coalesce(tf.tag,0), count(*) FROM data d LEFT JOIN tags_files tf ON tf.file = d.id WHERE d.deleted = 0";

    if (numSelected > 0)
    {
        juce::StringArray ids;
        for (int i = 0; i < numSelected; ++i)
            ids.add (juce::String (selectable[i]));

        results << " AND d.id IN (SELECT file FROM tags_files WHERE tag IN (" << ids.joinIntoString (",") << ") GROUP BY file HAVING count(*) = " << numSelected << ")";
    }

    results << " GROUP BY 1";
    const char* totals = "SELECT coalesce(tf.tag,0), count(*) FROM data d LEFT JOIN tags_files tf ON tf.file = d.id WHERE d.deleted = 0 GROUP BY 1";
    std::vector<std::pair<int, int>> rows;

    for (auto _ : state)
    {
        bool ok = true;

        if (state.range (0) != 0)
            ok = countInto (c, totals, rows);

        ok = ok && countInto (c, results.toRawUTF8(), rows);

        if (! ok)
            state.SkipWithError ("the reference counts failed");

        benchmark::DoNotOptimize (rows.data());
    }

    sqlite3_close_v2 (c);
}
} // namespace

BENCHMARK (TagCounts_Ours)->ArgsProduct ({ { 1, 0 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (TagCounts_Reference)->ArgsProduct ({ { 1, 0 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMillisecond)->UseRealTime();
