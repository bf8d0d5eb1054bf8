/*
 * Copies a part's samples into audio blocks from a movable position, with silence wherever the
 * block lies off the part. The channel pointers are taken once, in the constructor, and stay null
 * for a part without samples, which then plays as silence.
 */
#include "framework/audiodata/AudioDataReader.h"

#include "framework/audiodata/AudioDataPart.h"

AudioDataReader::AudioDataReader (const AudioDataPart& partToRead)
    : part (partToRead)
{
    const juce::ScopedLock sl (part.getLock());

    if (auto* samples = part.getBuffer(); samples != nullptr && samples->getNumChannels() > 0)
    {
        left = samples->getReadPointer (0);
        right = samples->getNumChannels() == 2 ? samples->getReadPointer (1) : left;
    }
}

juce::int64 AudioDataReader::getTotalLength() const
{
    return (juce::int64) part.getLength();
}

void AudioDataReader::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    auto& destination = *info.buffer;
    const int n = info.numSamples;

    // Only the stretch of the block that lies on the part is copied; everything else is silence.
    const juce::ScopedLock sl (part.getLock());
    const auto length = left != nullptr ? (juce::int64) part.getLength() : 0;
    // At position -100 with a block of 512 and a part of 300 samples, first is 100 and last 400,
    // so 300 samples are copied from the part's start.
    const auto first = juce::jlimit ((juce::int64) 0, (juce::int64) n, -position);
    const auto last = juce::jlimit (first, (juce::int64) n, length - position);

    info.clearActiveBufferRegion();

    if (last > first)
    {
        const auto from = position + first;
        destination.copyFrom (0, info.startSample + (int) first, left + from, (int) (last - first));

        if (destination.getNumChannels() > 1)
            destination.copyFrom (1, info.startSample + (int) first, right + from, (int) (last - first));
    }

    position += n;
}
