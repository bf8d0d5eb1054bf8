#pragma once

#include "framework/audiodata/AudioPart.h"
#include "framework/dsp/TwoLane.h"
#include "framework/frame/AudioNode.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace scratchtest
{
/** A buffer of numChannels channels whose samples are made by value (channel, index). */
template <typename Fn>
juce::AudioBuffer<float> makeBuffer (int numChannels, int numSamples, Fn&& value)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, (float) value (c, i));

    return buffer;
}

/** Writes the buffer as a 24-bit WAV file; answers whether it was written. */
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate);

/** A test with the framework's audio formats and a folder of sample files of its own. */
class SampleFolderTest : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** A WAV file of the samples in the test's folder. */
    juce::File writeSample (const juce::String& name, const juce::AudioBuffer<float>& samples, double rate = 44100.0);

    /** Writes the samples and loads them into the slot, waiting for them. */
    void loadInto (AudioPart& slot, const juce::AudioBuffer<float>& samples, const juce::String& name = "sample");

    juce::File folder;

    // Maker folders of its own: the product's catalogue and settings never reach the user's.
    std::unique_ptr<vrakt::test::TempMakerFolders> makerFolders;
};

/** Runs a node as the routing graph does: prepared for blocks of up to blockSize, each block with its
    MIDI in the node's first MIDI input, the two channels of its first audio output collected. */
class NodeRunner final
{
public:
    NodeRunner (AudioNode& node, double sampleRate, int blockSize);

    /** One block of numSamples (blockSize by default); the output of both channels is appended. */
    void run (const juce::MidiBuffer& midi = {}, int numSamples = -1);

    /** Blocks without MIDI until at least numSamples more are out. */
    void runFor (int numSamples);

    AudioNode& node;
    const int blockSize;
    std::vector<float> left, right;
    std::size_t allocations = 0;
};

/** One lane of frames: 0 is the right channel, 1 the left. */
std::vector<double> lane (const std::vector<TwoLane>& frames, int laneIndex, int from = 0);

/** The frequency of a steady tone from its rising zero crossings, interpolated between samples. */
double measureFrequency (const std::vector<double>& signal, double sampleRate);

/** The magnitude of the signal's component at hz (a Hann-windowed single-bin DFT), relative to a
    full-scale sine. */
double toneLevel (const std::vector<double>& signal, double sampleRate, double hz);
} // namespace scratchtest
