#pragma once

#include "framework/audiodata/PaddedAudioBuffer.h"
#include "framework/audiodata/Part.h"
#include "framework/audiodata/Resource.h"
#include <juce_audio_formats/juce_audio_formats.h>

class AudioDataOverviewImage;

/** The loaded audio of one file, shared through the resource cache by every client of that file, with
    its peak overview. Its samples sit between margins of zeros, so interpolating readers may step up to
    the margin past either end. */
class AudioDataPart final : public Part,
                            public Resource
{
public:
    /** md5 is the digest of the file's content when the caller knows it already; otherwise the load
        computes it. */
    explicit AudioDataPart (const juce::File& file, const juce::String& md5 = {});
    ~AudioDataPart() override;

    static constexpr int chunkSize = 512;
    static constexpr int margin = 32;

    /** The nearest zero crossing of every channel to the sample position, or -1 when there is none. */
    double snapPosition (double samplePosition) override;

    /** The samples in memory, else the file's length. */
    double getLength() const override;

    /** The name, or the file's full path when it has none. */
    juce::String getName() const override;

    bool canBeLocked() const override { return true; }
    bool isLocked() const override { return locked; }

    /** Unlocking is refused once the file is gone, since the part could not be loaded again. */
    void setLocked (bool shouldBeLocked) override;

    /** A "wavedata" element holding the samples as a WAV file in text form; null without samples. */
    std::unique_ptr<juce::XmlElement> createXml() const override;

    /** Reads the whole file in chunks of chunkSize samples and makes its overview. A file that cannot be
        read, or whose header promises more than it holds, leaves the part as it was, with the reason in
        getLoadError. */
    void load() override;

    void paint (juce::Graphics& g, juce::Rectangle<int> area) override;
    double getProgress() const override { return progress.load(); }

    /** True for a newer part of the same file whose content differs. */
    bool isSupersededBy (const Resource& newer) const override;

    /** True when this part holds the given file with the given content. */
    bool matchesFile (const juce::File& file, const juce::String& md5) const;

    /** The samples, or null when none are held. It does not change after a load has finished, so the
        audio thread may read through pointers taken under getLock. */
    juce::AudioSampleBuffer* getBuffer() const noexcept { return buffer; }
    juce::CriticalSection& getLock() const noexcept { return lock; }

    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBitsPerSample() const noexcept { return bitsPerSample; }
    const juce::File& getFile() const noexcept { return file; }
    const juce::Uuid& getId() const noexcept { return id; }
    const juce::String& getMD5() const noexcept { return md5; }
    const juce::String& getLoadError() const noexcept { return loadError; }
    AudioDataOverviewImage* getOverviewImage() const noexcept { return overview.get(); }

    /** Samples read so far by the load in progress (or the last one). */
    int getReadPosition() const noexcept { return readPosition.load(); }

private:
    bool anyClientNeedsData() const;
    bool readSamples (juce::AudioFormatReader& reader, juce::AudioSampleBuffer& target);
    void failLoad (const juce::String& reason);

    mutable juce::CriticalSection lock;
    std::atomic<int> readPosition { 0 };
    std::atomic<double> progress { 0.0 };
    int length = 0, numChannels = 0, bitsPerSample = 0;
    double sampleRate = 0.0;
    const juce::Uuid id;
    const juce::File file;
    juce::String md5, loadError;
    juce::AudioSampleBuffer* buffer = nullptr;
    std::unique_ptr<AudioDataOverviewImage> overview;
    std::unique_ptr<PaddedAudioBuffer> samples;
    bool locked = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioDataPart)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDataPart)
};
