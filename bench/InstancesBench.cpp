// Sixteen instances in one process, as a host loads them (made, prepared, one block rendered, no editor
// open), against sixteen of a trivial JUCE instrument: resident memory per instance, the threads they
// add, and what stays after all sixteen went; each in a fresh process of its own.

#include "BenchInstances.h"
#include "IsolatedRun.h"
#include "ProcessFigures.h"

namespace
{
using namespace vrakt::bench;
namespace figures = ProcessFigures;

constexpr int numInstances = 16;

Figures measureInstances (Instrument instrument, bool syntheticCatalogue)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BenchMakerFolders folders;

    if (syntheticCatalogue)
        folders.useSyntheticCatalogue();

    figures::pumpFor (500);
    const auto before = figures::residentBytes();
    const auto threadsBefore = figures::threadCount();

    Figures result;
    std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;
    const auto makeOne = [&]
    {
        instances.push_back (makeInstance (instrument));
        renderBlock (*instances.back(), buffer, midi, 0);
    };

    // The first instance alone, then the rest: what they share is paid for with the first.
    auto start = juce::Time::getMillisecondCounterHiRes();
    makeOne();
    const auto madeSeconds = (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;
    figures::pumpUntilSettled (30000);
    const auto afterFirst = figures::residentBytes();
    result["firstInstanceBytes"] = afterFirst - before;
    result["firstInstanceThreads"] = figures::threadCount() - threadsBefore;

    start = juce::Time::getMillisecondCounterHiRes();

    while ((int) instances.size() < numInstances)
        makeOne();

    result["manualSeconds"] = madeSeconds + (juce::Time::getMillisecondCounterHiRes() - start) * 0.001;

    // What the instances load on their own threads (catalogue rows) lands within a few seconds.
    result["settledAfterSeconds"] = figures::pumpUntilSettled (30000) * 0.001;
    const auto afterAll = figures::residentBytes();
    result["bytesPerInstance"] = (afterAll - before) / numInstances;
    result["bytesPerFurtherInstance"] = (afterAll - afterFirst) / (numInstances - 1);
    result["addedThreads"] = figures::threadCount() - threadsBefore;
    result["threads"] = figures::threadCount();

    for (auto& instance : instances)
        instance->releaseResources();

    instances.clear();
    figures::pumpFor (1000);
    result["keptAfterBytes"] = figures::residentBytes() - before;
    result["threadsLeft"] = figures::threadCount() - threadsBefore;
    return result;
}

Figures measureWithDefaultCatalogue (Instrument instrument) { return measureInstances (instrument, false); }
Figures measureWithSyntheticCatalogue (Instrument instrument) { return measureInstances (instrument, true); }

const bool registered = addIsolatedPair ("Instances", numInstances, measureWithDefaultCatalogue)
                        && addIsolatedPair ("InstancesLargeCatalogue", numInstances, measureWithSyntheticCatalogue);
} // namespace
