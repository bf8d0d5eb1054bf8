// The extended scratch node's block: a 44.1 kHz sample scratched at a 48 kHz host by a needle controller
// every 64 samples, at x1, x2, x4 and x8 with the half-band IIR cascade (0) or the linear-phase FIR (1),
// in host blocks of 64, 256 and 1024. The reference does the same work with JUCE's parts: its
// oversampler with the same filter family and its Catmull-Rom interpolator reading the sample at the
// needle's speed. "core%" is the share of one core a second of audio takes (printed with the "s" that the
// library gives every inverted rate).

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "modules/scratch/ScratcherModuleExtended.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr double hostRate = 48000.0, sampleRate = 44100.0;
constexpr int controllerSpacing = 64;

juce::AudioBuffer<float> makeSample()
{
    juce::AudioBuffer<float> sample (2, (int) sampleRate);
    juce::Random random (3);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sample.getNumSamples(); ++i)
            sample.setSample (c, i, 0.4f * std::sin (0.03f * (float) i + (float) c) + 0.1f * (random.nextFloat() - 0.5f));

    return sample;
}

/** A sample file for the node to load, written once. */
juce::File sampleFile()
{
    static const juce::File file = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vrakt-scratch-bench.wav");
        f.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (f.createOutputStream().release(), sampleRate, 2, 24, {}, 0));
        const auto sample = makeSample();
        writer->writeFromAudioSampleBuffer (sample, 0, sample.getNumSamples());
        return f;
    }();

    return file;
}

/** The needle value of the controller message at a host sample: a slow back and forth. */
int needleValueAt (juce::int64 sample)
{
    const auto phase = (double) (sample % 96000) / 96000.0;
    return juce::roundToInt (127.0 * (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase));
}

void reportCoreShare (benchmark::State& state, int blockSize)
{
    // Seconds of audio, inverted over CPU time and in hundredths: the percentage of one core.
    state.counters["core%"] = benchmark::Counter ((double) state.iterations() * blockSize / hostRate / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ScratchBlock_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
    const auto blockSize = (int) state.range (0);

    ScratcherModuleExtended node;
    node.getOverSampler().type.setValue ((double) state.range (2), nullptr, {}, true);
    node.getOverSampler().ratio.setValue ((double) state.range (1), nullptr, {}, true);
    auto& scratcher = node.getScratcher();
    scratcher.needleMarker.setPosition (true, 0.5);
    scratcher.sample.setFile (sampleFile(), true, true);
    node.prepareToPlay (hostRate, blockSize);
    node.reserveBlockSize (blockSize);
    scratcher.setGainTarget (1.0);

    auto& midi = node.getMidiInput().getMidiBuffer();
    juce::int64 position = 0;

    for (auto _ : state)
    {
        midi.clear();

        for (int i = 0; i < blockSize; i += controllerSpacing)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, needleValueAt (position + i)), i);

        node.prepareBlock (blockSize);
        node.processBlock();
        benchmark::DoNotOptimize (node.getAudioOutput().getBuffer().getChannel (0).data);
        position += blockSize;
    }

    reportCoreShare (state, blockSize);
}

void ScratchBlock_Reference (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto stages = (size_t) state.range (1);
    const int factor = 1 << stages;
    const auto filter = state.range (2) == 1 ? juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple
                                             : juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR;

    juce::dsp::Oversampling<float> oversampling (2, stages, filter);
    oversampling.initProcessing ((size_t) blockSize);

    const auto sample = makeSample();
    const int window = (int) (0.185 * sampleRate);
    const int windowStart = sample.getNumSamples() / 2 - window / 2;
    juce::Interpolators::CatmullRom interpolators[2];

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::dsp::AudioBlock<float> hostBlock (audio);
    double readPosition = window / 2.0;
    juce::int64 position = 0;

    for (auto _ : state)
    {
        audio.clear();
        auto high = oversampling.processSamplesUp (hostBlock);

        for (int i = 0; i < blockSize; i += controllerSpacing)
        {
            // The needle's speed over the segment, in window samples per oversampled frame.
            const double target = window * needleValueAt (position + i) / 127.0;
            const double speed = juce::jlimit (0.05, 4.0, std::abs (target - readPosition) / (controllerSpacing * factor) + 0.05);
            const int frames = juce::jmin (controllerSpacing, blockSize - i) * factor;
            const int start = juce::jlimit (0, window - (int) (speed * frames) - 8, (int) readPosition);

            for (int c = 0; c < 2; ++c)
                interpolators[c].process (speed, sample.getReadPointer (c, windowStart + start), high.getChannelPointer ((size_t) c) + i * factor, frames);

            readPosition = start + speed * frames;
        }

        oversampling.processSamplesDown (hostBlock);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        position += blockSize;
    }

    reportCoreShare (state, blockSize);
}

void scratchArguments (benchmark::internal::Benchmark* b)
{
    for (const int blockSize : { 64, 256, 1024 })
        for (const int ratio : { 0, 1, 2, 3 })
            for (const int filter : { 0, 1 })
                b->Args ({ blockSize, ratio, filter });
}
} // namespace

BENCHMARK (ScratchBlock_Ours)->Apply (scratchArguments);
BENCHMARK (ScratchBlock_Reference)->Apply (scratchArguments);
