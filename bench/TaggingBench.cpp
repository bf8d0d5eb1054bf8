// Importing 10 000 files into the synthetic catalogue, half of them catalogued already (their rows are
// revived) and half new: the model's import against the same prepared SELECT / UPDATE / INSERT loop
// written directly on the sqlite3 C API, each on a fresh copy of the catalogue.

#include "ReferenceImport.h"
#include "SyntheticCatalogue.h"

#include "modules/tagging/SQLLiteDB.h"
#include "modules/tagging/SQLLiteStatement.h"

#include <benchmark/benchmark.h>

namespace
{
using vrakt::bench::referenceImport;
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

        // The model's first search and counts end before the timing, as the reference has none.
        for (auto* mm = juce::MessageManager::getInstance(); model->getGrid().isCounting() || model->getResults().isSearching();)
            mm->runDispatchLoopUntil (1);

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
        auto setUp = std::make_unique<vrakt::bench::ReferenceSetUp> (work);
        state.ResumeTiming();

        if (! referenceImport (work, entries, 250))
            state.SkipWithError ("the reference import failed");

        state.PauseTiming();
        setUp.reset();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * numEntries);
}
} // namespace

BENCHMARK (TaggingImport_Ours)->Arg (numEntries)->Unit (benchmark::kMillisecond);
BENCHMARK (TaggingImport_Reference)->Arg (numEntries)->Unit (benchmark::kMillisecond);
