#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A float sample buffer with a margin of zero samples before and after every channel, so that
    interpolating readers may look up to the margin beyond either end. */
class PaddedAudioBuffer final
{
public:
    /** Allocates channels x (length + 2 x margin) samples and clears both margins; the samples in
        between are left as allocated. */
    PaddedAudioBuffer (int numChannels, int length, int margin);

    /** The channels x length samples between the margins. */
    juce::AudioSampleBuffer& getView() noexcept { return view; }
    const juce::AudioSampleBuffer& getView() const noexcept { return view; }

    int getMargin() const noexcept { return margin; }

private:
    juce::AudioSampleBuffer storage;
    int margin;
    juce::AudioSampleBuffer view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PaddedAudioBuffer)
};
