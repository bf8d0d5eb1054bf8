#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The block buffer of an audio port: channels that the owning node and the nodes around it write and
    read within one block, each counting how often it was fed; a channel fed by nobody counts as silent.

    Memory is claimed by reserve (message thread) and by prepareChannels only when a block is longer
    than every block before, so a reserved buffer never allocates on the audio thread. */
template <typename SampleType>
class MultiClientAudioSampleBuffer
{
public:
    /** One channel's samples for the current block. */
    struct SampleChannel
    {
        SampleType lastIndex = -1;
        int size = 0;
        /** Normally storage; a client may point it at memory of its own for the length of one block. */
        SampleType* data = nullptr;
        int allocated = 0;
        juce::HeapBlock<SampleType> storage;
        int feedCount = 0;

        bool wasFed() const noexcept { return feedCount > 0; }
    };

    explicit MultiClientAudioSampleBuffer (int channelCount = 1) { setNumChannels (channelCount); }
    virtual ~MultiClientAudioSampleBuffer() = default;

    int getNumChannels() const noexcept { return numChannels; }
    int getNumSamples() const noexcept { return numSamples; }

    /** Message thread: also makes the channel records, so the audio thread finds them in place. */
    void setNumChannels (int newNumChannels)
    {
        numChannels = juce::jmax (0, newNumChannels);
        addMissingChannels();
    }

    SampleChannel& getChannel (int index) noexcept { return *channels.getUnchecked (index); }
    const SampleChannel& getChannel (int index) const noexcept { return *channels.getUnchecked (index); }

    /** Message thread: records and storage for blocks of up to maxSamples, and the pointer array. */
    void reserve (int maxSamples)
    {
        addMissingChannels();

        for (auto* channel : channels)
            growStorage (*channel, maxSamples);

        if (numPointers < numChannels)
        {
            channelPointers.allocate ((size_t) numChannels, true);
            numPointers = numChannels;
        }
    }

    /** Audio thread, before a block: every channel reads and writes numSamples samples at its own
        storage. The samples are not cleared. */
    void prepareChannels (int newNumSamples)
    {
        addMissingChannels();
        numSamples = juce::jmax (0, newNumSamples);

        for (int i = numChannels; --i >= 0;)
        {
            auto& channel = getChannel (i);
            growStorage (channel, numSamples);
            channel.data = channel.storage.get();
            channel.size = juce::jmin (channel.allocated, numSamples);
            channel.lastIndex = (SampleType) (channel.size - 1);
        }
    }

    /** Forgets last block's feeds. */
    void resetFeedCounts() noexcept
    {
        for (int i = juce::jmin (numChannels, channels.size()); --i >= 0;)
            getChannel (i).feedCount = 0;
    }

    /** Every channel's data at once (for views such as juce::AudioBuffer); the array comes from
        reserve, so with fewer reserved entries than channels it is null. */
    SampleType* const* getChannelPointers() noexcept
    {
        if (numPointers < numChannels)
            return nullptr;

        for (int i = 0; i < numChannels; ++i)
            channelPointers[i] = getChannel (i).data;

        return channelPointers.get();
    }

private:
    void addMissingChannels()
    {
        while (channels.size() < numChannels)
            channels.add (new SampleChannel());
    }

    static void growStorage (SampleChannel& channel, int minSamples)
    {
        if (channel.allocated < minSamples)
        {
            channel.storage.free();
            channel.storage.malloc ((size_t) minSamples);
            channel.allocated = minSamples;
        }
    }

    juce::HeapBlock<SampleType*> channelPointers;
    int numPointers = 0;
    int numSamples = 0;
    int numChannels = 0;
    juce::OwnedArray<SampleChannel> channels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiClientAudioSampleBuffer)
};
