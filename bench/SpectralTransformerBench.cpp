// The spectral transformer against an overlap-add convolution on FFTW with the same transform length and hop:
// the audio thread's time per block of 512 frames, and the time one frame takes per hop (a worker's share).
// Goal: a worker's hop within 1.2 times the FFTW overlap-add's.

#include "framework/dsp/FFTWrapper.h"
#include "framework/dsp/SpectralTransformer.h"

#include "FFTWOverlapAdd.h"

#include <benchmark/benchmark.h>

namespace
{
using bench::FFTWOverlapAdd;

constexpr int blockSize = 512;

void fillNoise (TwoLane* frames, int numFrames)
{
    juce::Random random (3);
    for (int i = 0; i < numFrames; ++i)
        frames[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);
}

void SpectralBlock_Ours (benchmark::State& state)
{
    SpectralTransformer transformer ((int) state.range (0));
    transformer.setBlockSize (blockSize);
    transformer.setActive (true);
    SSE2Buffer block (blockSize);
    fillNoise (block.getData(), blockSize);

    for (auto _ : state)
    {
        transformer.process (block);
        benchmark::DoNotOptimize (block.getData());
    }

    // CPU time is the audio thread's own; real time also holds its waits for the workers.
    state.counters["misses"] = transformer.getNumMissedFrames();
}

void SpectralBlock_Reference (benchmark::State& state)
{
    FFTWOverlapAdd convolution ((int) state.range (0));
    SSE2Buffer block (blockSize);
    fillNoise (block.getData(), blockSize);

    for (auto _ : state)
    {
        convolution.process (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

void SpectralHop_Ours (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int n = 1 << order;
    FFTWrapper fft;
    fft.prepare (order);
    SSE2Buffer input (n), spectrum (n), output (n), leftRight (n), sideMid (n);
    fillNoise (input.getData(), n);
    fillNoise (leftRight.getData(), n);
    fillNoise (sideMid.getData(), n);
    juce::CriticalSection gainLock;

    for (auto _ : state)
    {
        SpectralTransformer::filterFrame (fft, order, input, spectrum, output, leftRight, sideMid, gainLock);
        benchmark::DoNotOptimize (output.getData());
    }
}

void SpectralHop_Reference (benchmark::State& state)
{
    FFTWOverlapAdd convolution ((int) state.range (0));

    for (auto _ : state)
        convolution.filterHop();
}

const bool registered = []
{
    benchmark::RegisterBenchmark ("SpectralBlock_Ours", SpectralBlock_Ours)->Arg (13);
    benchmark::RegisterBenchmark ("SpectralBlock_Reference", SpectralBlock_Reference)->Arg (13);
    benchmark::RegisterBenchmark ("SpectralHop_Ours", SpectralHop_Ours)->Arg (13);
    benchmark::RegisterBenchmark ("SpectralHop_Reference", SpectralHop_Reference)->Arg (13);
    return true;
}();
} // namespace
