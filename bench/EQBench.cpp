// The EQ's bands against JUCE and FFTW: eight minimum-phase bands against eight pairs of
// juce::dsp::IIR::Filter<double> (ns per stereo frame), and one linear-phase band against an FFTW
// overlap-add convolution of the same frame length (the audio thread's time per block, and the CPU
// of all threads per second of audio).
// Goal: the linear-phase band's CPU of all threads within 1.5 times the FFTW overlap-add's.

#include "modules/eq/EQScenes.h"

#include "FFTWOverlapAdd.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <ctime>

namespace
{
constexpr double hostRate = 44100.0;
constexpr int factor = 4;
constexpr double rate = hostRate * factor;

struct BandSpec
{
    int type;
    double hz, gainValue;
};

const BandSpec eightBands[] = { { 0, 1000, 0.6 }, { 1, 200, 0.4 }, { 2, 6000, -0.5 }, { 3, 2500, 0.3 }, { 4, 15000, 0.1 }, { 5, 40, -0.2 }, { 6, 9000, 0.5 }, { 0, 300, -0.3 } };

void fillNoise (SSE2Buffer& block)
{
    juce::Random random (5);
    for (int i = 0; i < block.getSize(); ++i)
        block[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);
}

std::unique_ptr<EQScenes> makeEq (int blockSize)
{
    auto eq = std::make_unique<EQScenes> (false);
    eq->prepareForFrames (hostRate, factor, blockSize);
    return eq;
}

EQSceneBand* addBand (EQScenes& eq, const BandSpec& spec)
{
    auto* band = eq.getScene().addBand (nullptr, spec.type, 0.5, spec.gainValue);
    band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (spec.hz), nullptr, {}, true);
    return band;
}

/** The coefficients have glided to their targets, so both sides run steady sections. */
void settle (EQScenes& eq, int blockSize)
{
    SSE2Buffer block (blockSize);
    block.clear();

    for (int done = 0; done < 200000; done += blockSize)
        eq.processOversampled (block);
}

void setNsPerFrame (benchmark::State& state, int blockSize)
{
    state.counters["perFrame"] = benchmark::Counter ((double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double processSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

void EQMinimumPhase_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);
    auto eq = makeEq (blockSize);

    for (const auto& spec : eightBands)
        addBand (*eq, spec);

    settle (*eq, blockSize);
    SSE2Buffer block (blockSize);
    fillNoise (block);

    for (auto _ : state)
    {
        eq->processOversampled (block);
        benchmark::DoNotOptimize (block.getData());
    }

    setNsPerFrame (state, blockSize);
}

void EQMinimumPhase_Reference (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);
    auto eq = makeEq (blockSize);

    // The same eight sections, one JUCE filter per channel each.
    std::vector<juce::dsp::IIR::Filter<double>> left, right;
    for (const auto& spec : eightBands)
    {
        const auto& s = addBand (*eq, spec)->getSection();
        auto coefficients = new juce::dsp::IIR::Coefficients<double> (s.b0, s.b1, s.b2, 1.0, s.a1, s.a2);
        left.emplace_back (coefficients);
        right.emplace_back (coefficients);
    }

    juce::AudioBuffer<double> buffer (2, blockSize);
    juce::Random random (5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, random.nextDouble() - 0.5);

    juce::dsp::AudioBlock<double> audio (buffer);
    auto leftBlock = audio.getSingleChannelBlock (0), rightBlock = audio.getSingleChannelBlock (1);

    for (auto _ : state)
    {
        for (size_t b = 0; b < left.size(); ++b)
        {
            left[b].process (juce::dsp::ProcessContextReplacing<double> (leftBlock));
            right[b].process (juce::dsp::ProcessContextReplacing<double> (rightBlock));
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setNsPerFrame (state, blockSize);
}

void setCpuPerAudioSecond (benchmark::State& state, double cpuSeconds, int blockSize)
{
    const double audioSeconds = (double) state.iterations() * blockSize / rate;
    state.counters["cpuPerAudioSecond"] = cpuSeconds / audioSeconds;
}

void EQLinearPhase_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);
    auto eq = makeEq (blockSize);
    auto* band = addBand (*eq, eightBands[0]);
    band->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);

    SSE2Buffer block (blockSize);
    fillNoise (block);
    const double start = processSeconds();

    for (auto _ : state)
    {
        eq->processOversampled (block);
        benchmark::DoNotOptimize (block.getData());
    }

    // The audio thread's own time is the CPU time; the workers' shows in the process's.
    setCpuPerAudioSecond (state, processSeconds() - start, blockSize);
    state.counters["order"] = juce::roundToInt (band->getTransformer().order.getValue());
    state.counters["misses"] = band->getTransformer().getNumMissedFrames();
}

void EQLinearPhase_Reference (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    // The band's frame length: the EQ's order 13 plus two for four times oversampling.
    bench::FFTWOverlapAdd convolution (15);
    SSE2Buffer block (blockSize);
    fillNoise (block);
    const double start = processSeconds();

    for (auto _ : state)
    {
        convolution.process (block);
        benchmark::DoNotOptimize (block.getData());
    }

    setCpuPerAudioSecond (state, processSeconds() - start, blockSize);
}

const bool registered = []
{
    for (const int blockSize : { 256, 2048 })
    {
        benchmark::RegisterBenchmark ("EQMinimumPhase_Ours", EQMinimumPhase_Ours)->Arg (blockSize);
        benchmark::RegisterBenchmark ("EQMinimumPhase_Reference", EQMinimumPhase_Reference)->Arg (blockSize);
    }

    benchmark::RegisterBenchmark ("EQLinearPhase_Ours", EQLinearPhase_Ours)->Arg (2048);
    benchmark::RegisterBenchmark ("EQLinearPhase_Reference", EQLinearPhase_Reference)->Arg (2048);
    return true;
}();
} // namespace
