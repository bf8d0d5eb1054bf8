#pragma once

#include "framework/dsp/TwoLane.h"

#include <juce_audio_basics/juce_audio_basics.h>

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

/** One lane of frames: 0 is the right channel, 1 the left. */
std::vector<double> lane (const std::vector<TwoLane>& frames, int laneIndex, int from = 0);

/** The frequency of a steady tone from its rising zero crossings, interpolated between samples. */
double measureFrequency (const std::vector<double>& signal, double sampleRate);

/** The magnitude of the signal's component at hz (a Hann-windowed single-bin DFT), relative to a
    full-scale sine. */
double toneLevel (const std::vector<double>& signal, double sampleRate, double hz);
} // namespace scratchtest
