// The result list's search on the synthetic catalogue (100 000 files, 50 tags): 0 to 3 selected
// tags, without or with a search text, newest first, by rating or at random; in wall time from
// requery until the results hold the whole answer, since it runs on a worker. The reference steps a
// hand-written indexed query giving the same (file, tag, quality, type) rows through the sqlite3
// C API on the same file and keeps them.

#include "SyntheticCatalogue.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <tuple>
#include <unordered_map>
#include <vector>

namespace
{
using vrakt::bench::SyntheticCatalogue;

// Tags that files share (the catalogue links tags t, t + 17 and t + 34), so three selected still match.
const int selectable[] = { 1, 18, 35 };
const char* const searchText = "sample 12";
constexpr double ratingThreshold = 0.5;

enum Order
{
    newest,
    byRating,
    atRandom
};

void Search_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto work = SyntheticCatalogue::getWorkFile ("search-ours.db");
    SyntheticCatalogue::copyTo (work);
    auto model = std::make_unique<Ostrima> (work.getFullPathName());
    auto& grid = model->getGrid();
    auto& results = model->getResults();
    auto* mm = juce::MessageManager::getInstance();

    for (int i = 0; i < (int) state.range (0); ++i)
        grid.getSelectedTags().addToSelection (selectable[i]);

    if (state.range (1) != 0)
        model->getSearchText().setName (searchText);

    if (state.range (2) == byRating)
        grid.getQuality().setValue (ratingThreshold, nullptr, {}, true);
    else if (state.range (2) == atRandom)
        model->getRandom().setValue (1.0, nullptr, {}, true);

    // What the settings asked for (searches and counts) runs first, outside the timing.
    const int runs = grid.getFinishedCountRuns();
    while (grid.getFinishedCountRuns() <= runs || grid.getPendingCountFlags() != 0)
        mm->runDispatchLoopUntil (1);
    results.waitForSearch (-1);

    for (auto _ : state)
    {
        state.PauseTiming();
        results.clear();
        state.ResumeTiming();

        results.requery();
        results.waitForSearch (-1);
    }

    state.counters["items"] = results.getNumRows();

    // What the whole answer holds in memory, measured once outside the timing.
    results.clear();
    const auto before = vrakt::bench::allocatedBytes();
    results.requery();
    results.waitForSearch (-1);
    state.counters["heldBytes"] = (double) (vrakt::bench::allocatedBytes() - before);
    model.reset();
}

void Search_Reference (benchmark::State& state)
{
    const auto work = SyntheticCatalogue::getWorkFile ("search-reference.db");
    SyntheticCatalogue::copyTo (work);

    sqlite3* c = nullptr;
    sqlite3_open_v2 (work.getFullPathName().toRawUTF8(), &c, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout (c, 250);
    sqlite3_exec (c, "CREATE INDEX IF NOT EXISTS tags_files_tag ON tags_files (tag, file)", nullptr, nullptr, nullptr);

    const int numSelected = (int) state.range (0);
    juce::String sql = "SELECT d.id, tf.tag, d.quality, d.type, d.name, d.path FROM data d";
    sql << (numSelected > 0 ? " JOIN" : " LEFT JOIN") << " tags_files tf ON tf.file = d.id WHERE d.deleted = 0";

    if (numSelected > 0)
    {
        juce::StringArray ids;
        for (int i = 0; i < numSelected; ++i)
            ids.add (juce::String (selectable[i]));

        sql << " AND d.id IN (SELECT file FROM tags_files WHERE tag IN (" << ids.joinIntoString (",") << ") GROUP BY file HAVING count(*) = " << numSelected << ")";
    }

    if (state.range (1) != 0)
        sql << " AND d.name LIKE '%" << searchText << "%'";

    if (state.range (2) == byRating)
        sql << " AND d.quality >= " << ratingThreshold << " ORDER BY d.quality DESC";
    else if (state.range (2) == atRandom)
        sql << " ORDER BY random()";
    else
        sql << " ORDER BY d.id DESC";

    sqlite3_stmt* select = nullptr;

    if (sqlite3_prepare_v2 (c, sql.toRawUTF8(), -1, &select, nullptr) != SQLITE_OK)
        state.SkipWithError ("the reference query does not prepare");

    // A file's texts once, as the result list holds them; each further row of it adds a tag.
    struct File
    {
        int id;
        double quality;
        std::string type, name, path;
        std::vector<int> tags;
    };

    std::vector<File> files;
    std::unordered_map<int, size_t> byId;

    const auto fill = [&]
    {
        files.clear();
        byId.clear();
        sqlite3_reset (select);

        while (sqlite3_step (select) == SQLITE_ROW)
        {
            const int id = sqlite3_column_int (select, 0);
            auto [at, isNew] = byId.emplace (id, files.size());

            if (isNew)
                files.push_back ({ id, sqlite3_column_double (select, 2), reinterpret_cast<const char*> (sqlite3_column_text (select, 3)),
                                   reinterpret_cast<const char*> (sqlite3_column_text (select, 4)), reinterpret_cast<const char*> (sqlite3_column_text (select, 5)), {} });

            if (sqlite3_column_type (select, 1) != SQLITE_NULL)
                files[at->second].tags.push_back (sqlite3_column_int (select, 1));
        }
    };

    for (auto _ : state)
    {
        fill();
        benchmark::DoNotOptimize (files.data());
    }

    state.counters["items"] = (double) files.size();

    files = {};
    byId = {};
    const auto before = vrakt::bench::allocatedBytes();
    fill();
    state.counters["heldBytes"] = (double) (vrakt::bench::allocatedBytes() - before);
    sqlite3_finalize (select);
    sqlite3_close_v2 (c);
}
} // namespace

BENCHMARK (Search_Ours)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 }, { newest, byRating, atRandom } })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (Search_Reference)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 }, { newest, byRating, atRandom } })->Unit (benchmark::kMillisecond)->UseRealTime();
