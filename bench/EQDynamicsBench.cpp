// What a dynamic band costs on top of the same static band (ns per stereo frame): its detection copy,
// band-pass detector (the second argument), level envelope and mix, against the same work made of
// juce::dsp parts: a second pair of juce::dsp::IIR::Filter<double> for the detector, a
// juce::dsp::BallisticsFilter<double> and a decibel conversion per frame.

#include "modules/eq/EQScenes.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

namespace
{
// The oversampled rate, 176400 Hz; it has to match the 44100 Hz times 4 that EQDynamics_Ours
// passes to prepareForFrames, or the two sides would filter at different rates.
constexpr double rate = 44100.0 * 4;
constexpr double bandHz = 1000.0, gainDb = 12.0, ratio = 1.0, thresholdDb = -20.0;

void fillNoise (SSE2Buffer& block)
{
    // The fixed seed gives every run the same noise, within -0.5 to 0.5.
    juce::Random random (5);
    for (int i = 0; i < block.getSize(); ++i)
        block[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);
}

void setNsPerFrame (benchmark::State& state, int blockSize)
{
    // A rate inverted is seconds per frame: 1000 iterations of 512 frames in 5.12 ms read as 10
    // ns.
    state.counters["perFrame"] = benchmark::Counter ((double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EQDynamics_Ours (benchmark::State& state)
{
    // Declared first so that it is destroyed last, after the EQ that relies on JUCE being
    // initialised.
    const juce::ScopedJuceInitialiser_GUI juce;
    const bool withDetector = state.range (0) != 0;
    const auto blockSize = (int) state.range (1);

    EQScenes eq (false);
    eq.prepareForFrames (44100.0, 4, blockSize);
    // The gain goes in as a fraction of the scene's range, so the band gets 12 dB whatever that
    // range is.
    auto* band = eq.getScene().addBand (nullptr, 0, 0.5, gainDb / eq.getScene().getGainRange());
    band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (bandHz), nullptr, {}, true);
    band->setBandPassDetector (withDetector);
    band->getRatioParameter().setValue (ratio, nullptr, {}, true);
    band->getStrip().getThresholdParameter().setValue (thresholdDb, nullptr, {}, true);
    band->getStrip().getAttackParameter().setValue (0.2, nullptr, {}, true);

    SSE2Buffer block (blockSize);
    fillNoise (block);
    // One whole block leaves the band's filtered frames in place; from then on only what a dynamic
    // band adds runs.
    band->processSceneBlock (block);

    for (auto _ : state)
    {
        band->processDynamics (block);
        benchmark::DoNotOptimize (block.getData());
    }

    setNsPerFrame (state, blockSize);
}

void EQDynamics_Reference (benchmark::State& state)
{
    const bool withDetector = state.range (0) != 0;
    const auto blockSize = (int) state.range (1);
    // One channel is enough: both channels share a single envelope, fed with the louder of the
    // two.
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 1 };

    auto coefficients = juce::dsp::IIR::Coefficients<double>::makeBandPass (rate, bandHz, 1.0);
    // The two filters share the coefficients, but each keeps its own state.
    juce::dsp::IIR::Filter<double> left (coefficients), right (coefficients);
    juce::dsp::BallisticsFilter<double> ballistics;
    ballistics.setLevelCalculationType (juce::dsp::BallisticsFilterLevelCalculationType::peak);
    ballistics.setAttackTime (10.0);
    ballistics.setReleaseTime (400.0);
    // Recomputes the attack and release coefficients for this rate from the times set above.
    ballistics.prepare (spec);

    juce::AudioBuffer<double> dry (2, blockSize), wet (2, blockSize), detector (2, blockSize);
    juce::Random random (5);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            dry.setSample (c, i, random.nextDouble() - 0.5);
            wet.setSample (c, i, random.nextDouble() - 0.5);
        }

    juce::dsp::AudioBlock<double> detection (detector);
    auto detectLeft = detection.getSingleChannelBlock (0), detectRight = detection.getSingleChannelBlock (1);
    // -20 dB is a gain of 0.1, so this is 10 and a level at the threshold becomes 1, or 0 dB.
    const double inverseThreshold = 1.0 / juce::Decibels::decibelsToGain (thresholdDb);

    for (auto _ : state)
    {
        // Copied again in each pass because the filters below overwrite the detector in place.
        for (int c = 0; c < 2; ++c)
            detector.copyFrom (c, 0, dry, c, 0, blockSize);

        if (withDetector)
        {
            left.process (juce::dsp::ProcessContextReplacing<double> (detectLeft));
            right.process (juce::dsp::ProcessContextReplacing<double> (detectRight));
        }

        const double* d0 = detector.getReadPointer (0);
        const double* d1 = detector.getReadPointer (1);
        double* out0 = dry.getWritePointer (0);
        double* out1 = dry.getWritePointer (1);
        const double* w0 = wet.getReadPointer (0);
        const double* w1 = wet.getReadPointer (1);

        for (int i = 0; i < blockSize; ++i)
        {
            const double level = ballistics.processSample (0, juce::jmax (std::abs (d0[i]), std::abs (d1[i])));
            // The -400 dB floor keeps silence finite; levels under the threshold then count as 0
            // dB over.
            const double over = juce::jmax (juce::Decibels::gainToDecibels (level * inverseThreshold, -400.0), 0.0);
            // The wet share, from 0 to 1: a level of 0.2 is 6 dB over, giving about 0.5, and from
            // 12 dB over it stays at 1.
            const double v = juce::jlimit (0.0, gainDb, over * ratio) / gainDb;
            // Writing to dry cannot disturb the level, which is read from the detector's copy.
            out0[i] = (1.0 - v) * out0[i] + v * w0[i];
            out1[i] = (1.0 - v) * out1[i] + v * w1[i];
        }

        benchmark::DoNotOptimize (dry.getReadPointer (0));
    }

    setNsPerFrame (state, blockSize);
}

// Its initialiser registers the benchmarks during static initialisation; the value itself carries
// nothing.
const bool registered = []
{
    // The first argument switches the detector off and on, so the difference between the two runs
    // is its cost.
    for (const int detector : { 0, 1 })
    {
        benchmark::RegisterBenchmark ("EQDynamics_Ours", EQDynamics_Ours)->Args ({ detector, 512 });
        benchmark::RegisterBenchmark ("EQDynamics_Reference", EQDynamics_Reference)->Args ({ detector, 512 });
    }

    return true;
}();
} // namespace
