// Importing 10 000 and 100 000 new files into the synthetic catalogue: the model's import (on its
// worker, until the result list holds every imported file, selected) against the same prepared
// SELECT / INSERT loop written on the sqlite3 C API, each on a fresh copy. The two sizes of ours
// show that the import grows linearly (100 000 against 10 000 at most 12 times).
//
// Shift-selecting 100 000 result rows: a click on the first row and a Shift-click on the last,
// against the least a selection of that size costs (a range set and the items' pointer list with
// a lookup), with the time of ours as a counter in milliseconds.

#include "ReferenceImport.h"
#include "SyntheticCatalogue.h"

#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

namespace
{
using vrakt::bench::referenceImport;
using vrakt::bench::SyntheticCatalogue;

void waitForModel (Ostrima& model)
{
    auto* mm = juce::MessageManager::getInstance();

    while (model.getGrid().isCounting() || model.getResults().isSearching())
        mm->runDispatchLoopUntil (1);
}

void CatalogueImport_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto entries = SyntheticCatalogue::makeEntries (SyntheticCatalogue::numFiles, (int) state.range (0));
    const auto work = SyntheticCatalogue::getWorkFile ("import-ours.db");

    for (auto _ : state)
    {
        state.PauseTiming();
        SyntheticCatalogue::copyTo (work);
        auto model = std::make_unique<Ostrima> (work.getFullPathName());
        waitForModel (*model);
        state.ResumeTiming();

        if (! model->importEntries (entries, {}) || ! model->waitForImport (600000) || model->getResults().getNumRows() != entries.size())
            state.SkipWithError ("the import failed");

        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * state.range (0));
}

void CatalogueImport_Reference (benchmark::State& state)
{
    const auto entries = SyntheticCatalogue::makeEntries (SyntheticCatalogue::numFiles, (int) state.range (0));
    const auto work = SyntheticCatalogue::getWorkFile ("import-reference.db");

    for (auto _ : state)
    {
        state.PauseTiming();
        SyntheticCatalogue::copyTo (work);
        auto setUp = std::make_unique<vrakt::bench::ReferenceSetUp> (work);
        state.ResumeTiming();

        if (! referenceImport (work, entries, 5000))
            state.SkipWithError ("the reference import failed");

        state.PauseTiming();
        setUp.reset();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * state.range (0));
}

constexpr int selectedRows = 100000;

void ShiftSelect_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto work = SyntheticCatalogue::getWorkFile ("select-ours.db");
    SyntheticCatalogue::copyTo (work);
    Ostrima model (work.getFullPathName());
    waitForModel (model);

    auto& results = model.getResults();
    results.clear();

    for (int i = 0; i < selectedRows; ++i)
        results.addItem (new TaggedItem (&model, i + 1, "WAV file", 0.0, "s.wav", "/s.wav"), false);

    double worstMs = 0.0;

    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        results.clickRow (0, {});
        results.clickRow (selectedRows - 1, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
        worstMs = juce::jmax (worstMs, juce::Time::getMillisecondCounterHiRes() - start);

        if (results.getSelectedItemSet().getNumSelected() != selectedRows)
            state.SkipWithError ("not every row was selected");
    }

    state.counters["worstMs"] = worstMs;
}

void ShiftSelect_Reference (benchmark::State& state)
{
    std::vector<std::unique_ptr<int>> rows;

    for (int i = 0; i < selectedRows; ++i)
        rows.push_back (std::make_unique<int> (i));

    for (auto _ : state)
    {
        juce::SparseSet<int> selection;
        selection.addRange ({ 0, 1 });
        selection.clear();
        selection.addRange ({ 0, selectedRows });

        std::vector<int*> items;
        items.reserve ((size_t) selectedRows);
        std::unordered_set<int*> lookup;
        lookup.reserve ((size_t) selectedRows);

        for (int row = selectedRows; --row >= 0;)
        {
            items.push_back (rows[(size_t) row].get());
            lookup.insert (items.back());
        }

        benchmark::DoNotOptimize (items.data());
        benchmark::DoNotOptimize (lookup.size());
    }
}
} // namespace

BENCHMARK (CatalogueImport_Ours)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (CatalogueImport_Reference)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
BENCHMARK (ShiftSelect_Ours)->Arg (selectedRows)->Unit (benchmark::kMillisecond);
BENCHMARK (ShiftSelect_Reference)->Arg (selectedRows)->Unit (benchmark::kMillisecond);
