#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class AudioDataPart;

/** Plays the samples of an audio part as a positionable source: its first channel left, its second right
    (the first again for a part of one channel), silence outside the part. */
class AudioDataReader final : public juce::PositionableAudioSource
{
public:
    /** The part must outlive the reader. */
    explicit AudioDataReader (const AudioDataPart& part);

    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    void setNextReadPosition (juce::int64 newPosition) override { position = newPosition; }
    juce::int64 getNextReadPosition() const override { return position; }
    juce::int64 getTotalLength() const override;
    bool isLooping() const override { return false; }
    void setLooping (bool) override {}

private:
    const AudioDataPart& part;
    juce::int64 position = 0;
    const float* left = nullptr;
    const float* right = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDataReader)
};
