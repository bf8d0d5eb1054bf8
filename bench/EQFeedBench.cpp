// What feeding the EQ's "pre" and "post" analyser views adds to a block: eight bands with both
// views fed (an owning chain, as in the product) against the same EQ without an owner, which
// renders the scene alone (ns per stereo frame).

#include "framework/fx/MultiFXChain.h"
#include "modules/eq/EQScenes.h"

#include <benchmark/benchmark.h>

namespace
{
struct BandSpec
{
    int type;
    double hz, gainValue;
};

const BandSpec eightBands[] = { { 0, 1000, 0.6 }, { 1, 200, 0.4 }, { 2, 6000, -0.5 }, { 3, 2500, 0.3 }, { 4, 15000, 0.1 }, { 5, 40, -0.2 }, { 6, 9000, 0.5 }, { 0, 300, -0.3 } };

void runEq (benchmark::State& state, bool fed)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);
    MultiFXChain chain;
    EQScenes eq (false);

    if (fed)
        eq.setOwnerChain (&chain);

    eq.prepareForFrames (44100.0, 4, blockSize);

    for (const auto& spec : eightBands)
    {
        auto* band = eq.getScene().addBand (nullptr, spec.type, 0.5, spec.gainValue);
        band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (spec.hz), nullptr, {}, true);
    }

    SSE2Buffer block (blockSize);
    juce::Random random (5);

    for (int i = 0; i < blockSize; ++i)
        block[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);

    // The coefficients glide to their targets first, so both sides run steady sections.
    for (int done = 0; done < 200000; done += blockSize)
        eq.processOversampled (block);

    for (auto _ : state)
    {
        eq.processOversampled (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["perFrame"] = benchmark::Counter ((double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EQFeed_Ours (benchmark::State& state) { runEq (state, true); }
void EQFeed_Reference (benchmark::State& state) { runEq (state, false); }
} // namespace

BENCHMARK (EQFeed_Ours)->Arg (256)->Arg (2048);
BENCHMARK (EQFeed_Reference)->Arg (256)->Arg (2048);
