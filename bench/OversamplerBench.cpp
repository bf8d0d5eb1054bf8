// Up- plus down-sampling of 512-frame stereo blocks at x2, x4 and x8 against JUCE's oversampler with the same
// filter family: our linear-phase FIR against its equiripple half-band FIRs, our half-band IIR cascade against
// its polyphase IIRs.
// Goal: the IIR cascade at most 0.45 times JUCE's time at x2, x4 and x8.

#include "framework/dsp/MultiOverSamplerRenderer.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr int blockSize = 512;

using JuceOversampling = juce::dsp::Oversampling<double>;

// Both oversamplers take an exponent rather than a factor: 2, 4 and 8 give 1, 2 and 3. Pass only
// powers of two: 6 would round to 3 stages, which is x8, while runOurs would size its buffer for
// x6.
int stagesFor (int factor) { return juce::roundToInt (std::log2 (factor)); }

// The seed is fixed, so both contenders and every run get the same samples, spread evenly from
// -0.5 up to but not including 0.5.
juce::AudioBuffer<double> noise()
{
    juce::AudioBuffer<double> audio (2, blockSize);
    juce::Random random (1);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            audio.setSample (channel, i, random.nextDouble() - 0.5);

    return audio;
}

void runOurs (benchmark::State& state, MultiOverSampler::OversamplingFilterType filterType)
{
    const auto factor = (int) state.range (0);
    MultiOverSampler sampler;
    MultiOverSampler::Renderer renderer (&sampler);
    renderer.prepare (blockSize);
    sampler.type.setValue (filterType, nullptr, {}, true);
    sampler.ratio.setValue (stagesFor (factor), nullptr, {}, true);
    sampler.setSampleRate (48000.0);

    const auto audio = noise();
    // The high-rate buffer must hold the whole block at the raised rate: 4096 frames at x8.
    SSE2Buffer host (blockSize), high (blockSize * factor);

    // Packs both channels of a sample into one two-lane frame, channel 1 as the first argument.
    for (int i = 0; i < blockSize; ++i)
        host[i] = TwoLane (audio.getSample (1, i), audio.getSample (0, i));

    for (auto _ : state)
    {
        // Taken once per block inside the timing, so the lock's cost counts towards our figure.
        const juce::ScopedLock sl (sampler.getLock());
        renderer.upsample (host, high);
        host.setSize (blockSize);
        // The result lands in the buffer upsample reads, so each iteration filters the previous
        // one's output rather than fresh noise; the JUCE loop feeds back likewise.
        renderer.downsample (high, host);
        benchmark::DoNotOptimize (host.getData());
    }
}

void runJuce (benchmark::State& state, JuceOversampling::FilterType filterType)
{
    const auto factor = (int) state.range (0);
    JuceOversampling oversampling (2, (size_t) stagesFor (factor), filterType);
    oversampling.initProcessing (blockSize);

    auto audio = noise();
    // The block only refers to the buffer's memory, so audio must outlive it and is what
    // processSamplesDown overwrites.
    juce::dsp::AudioBlock<double> block (audio);

    for (auto _ : state)
    {
        auto high = oversampling.processSamplesUp (block);
        benchmark::DoNotOptimize (high.getChannelPointer (0));
        oversampling.processSamplesDown (block);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }
}

void OversampleFIR_Ours (benchmark::State& state) { runOurs (state, MultiOverSampler::linearphase); }
void OversampleFIR_Reference (benchmark::State& state) { runJuce (state, JuceOversampling::filterHalfBandFIREquiripple); }
void OversampleIIR_Ours (benchmark::State& state) { runOurs (state, MultiOverSampler::polyphase); }
void OversampleIIR_Reference (benchmark::State& state) { runJuce (state, JuceOversampling::filterHalfBandPolyphaseIIR); }
} // namespace

BENCHMARK (OversampleFIR_Ours)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (OversampleFIR_Reference)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (OversampleIIR_Ours)->Arg (2)->Arg (4)->Arg (8);
BENCHMARK (OversampleIIR_Reference)->Arg (2)->Arg (4)->Arg (8);
