// A count update of the tag grid on the synthetic catalogue (100 000 files, 50 tags), with the totals
// (flag 1) or without (flag 0) and 0 to 3 selected tags, in wall time since it runs on a worker:
// the grid's update from request to swapped tables, against the same counts read directly on the
// sqlite3 C API: the grid's own statements and values, each GROUP BY once per request as the grid
// runs it, on a connection opened before the timing, using an index on tags_files (tag, file).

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

bool countInto (sqlite3* c, const juce::String& sql, const juce::Array<juce::var>& values, std::vector<std::pair<int, int>>& out)
{
    SQLLiteStatement select (c, sql);

    if (! select.isPrepared() || ! select.bind (values))
        return false;

    out.clear();
    int code;

    while ((code = select.step()) == SQLITE_ROW)
        out.emplace_back ((int) select.getInt64 (0), (int) select.getInt64 (1));

    return code == SQLITE_DONE;
}

void TagCounts_Reference (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto work = SyntheticCatalogue::getWorkFile ("counts-reference.db");
    SyntheticCatalogue::copyTo (work);

    // The very statements the grid runs, with the same values: what differs is only the grid's
    // hand-over to its worker and back.
    juce::Array<int> selected;
    Ostrima::FilterClause totals, results;

    for (int i = 0; i < (int) state.range (1); ++i)
        selected.add (selectable[i]);

    {
        Ostrima model (work.getFullPathName());
        results = model.buildFilterClause (true);
        totals = model.buildFilterClause (false);
    }

    const auto totalsSql = Tag::buildCountQuery ({}, totals.sql);
    const auto resultsSql = Tag::buildCountQuery (selected, results.sql);

    sqlite3* c = nullptr;
    sqlite3_open_v2 (work.getFullPathName().toRawUTF8(), &c, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout (c, 250);
    sqlite3_exec (c, "CREATE INDEX IF NOT EXISTS tags_files_tag ON tags_files (tag, file)", nullptr, nullptr, nullptr);
    std::vector<std::pair<int, int>> rows;

    for (auto _ : state)
    {
        // Flag 1 asks for the totals as well, as it does of the grid; both run their GROUP BY once.
        bool ok = state.range (0) == 0 || countInto (c, totalsSql, totals.values, rows);
        ok = ok && countInto (c, resultsSql, results.values, rows);

        if (! ok)
            state.SkipWithError ("the reference counts failed");

        benchmark::DoNotOptimize (rows.data());
    }

    sqlite3_close_v2 (c);
}
} // namespace

BENCHMARK (TagCounts_Ours)->ArgsProduct ({ { 1, 0 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (TagCounts_Reference)->ArgsProduct ({ { 1, 0 }, { 0, 1, 2, 3 } })->Unit (benchmark::kMillisecond)->UseRealTime();
