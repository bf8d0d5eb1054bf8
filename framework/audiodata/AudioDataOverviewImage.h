#pragma once

#include "framework/audiodata/Resource.h"
#include "framework/model/ClassMessageBroadcaster.h"
#include <juce_audio_formats/juce_audio_formats.h>

class AudioDataPart;

/** The peak overview of one audio file: per channel the minimum and maximum of every block of
    samplesPerFrame samples, computed on a thread of its own and kept in a cache file beside the audio
    file (the file's whole name followed by ".wpk", a 16-bit WAV file). */
class AudioDataOverviewImage final : public juce::Thread,
                                     public juce::ChangeBroadcaster,
                                     public ClassMessageBroadcaster,
                                     public Resource
{
public:
    /** An overview of the part's file; samples are the part's samples in memory, or null. */
    AudioDataOverviewImage (AudioDataPart* part, juce::AudioSampleBuffer* samples);

    /** An overview without a part or a source yet. */
    AudioDataOverviewImage();

    ~AudioDataOverviewImage() override;

    static constexpr int samplesPerFrame = 256;

    /** The cache file of an audio file: its whole name with ".wpk" appended, so that loop.wav and
        loop.aif beside it each keep their own. */
    static juce::File getCacheFileFor (const juce::File& audioFile);

    /** The name caches were once kept under, the extension replaced by "wpk", when it can only be this
        file's: no other file beside it shares that name. Else a file that does not exist. */
    static juce::File getFormerCacheFileFor (const juce::File& audioFile);

    /** Starts the peaks of a new source afresh: the file when it exists, else the samples. */
    void setSource (const juce::File& file, juce::AudioSampleBuffer* samples);

    /** Draws the stretch from startFraction to endFraction (of the whole source) of one channel into the
        rectangle: from the samples when they are in memory and at most samplesPerFrame fall on a
        pixel, else from the peaks; with the progress over it while the peaks are still being made. */
    void draw (juce::Graphics& g, int x, int y, int width, int height, double startFraction, double endFraction, double unused, int channel);

    /** True when every peak value has been written. */
    bool isComplete() const;

    /** The channels of the peaks, 0 without any. */
    int getNumChannels() const;

    /** Frames of the peak buffer: each holds a minimum and a maximum per channel. */
    int getNumFrames() const;

    /** Peak values written so far per channel (two per frame). */
    int getPeakCount() const noexcept { return peakCount.load(); }

    /** Source samples taken into the peaks so far. */
    juce::int64 getNumSamplesConsumed() const noexcept { return consumed.load(); }

    /** The peaks: sample 2k of a channel is the minimum of frame k, 2k + 1 its maximum. Read only the
        first getPeakCount values while the thread runs. */
    const juce::AudioSampleBuffer& getPeaks() const noexcept { return peaks; }

    const juce::File& getCacheFile() const noexcept { return cacheFile; }

    /** The part whose file this is the overview of; null for one made without a part. */
    AudioDataPart* getPart() const noexcept { return part; }

    juce::String getName() const override { return "Overview Image"; }

    void run() override;

    /** Asks the thread to stop and waits until it has: it checks between blocks, so it is never killed. */
    void stopWorker();

private:
    bool readCache();
    bool readCacheFrom (const juce::File& file);
    void peaksFromFile();
    void peaksFromSamples();
    void writeCache();
    void storeFrame (int frame, const float* const* channels, int numSamples);

    AudioDataPart* const part;
    juce::AudioSampleBuffer peaks;
    float* peakChannels[2] = {}; // the channels the thread fills, taken before it starts
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioSampleBuffer* source = nullptr;
    juce::int64 sourceLength = 0;
    double sourceRate = 0.0;
    std::atomic<juce::int64> consumed { 0 };
    std::atomic<int> peakCount { 0 };
    juce::CriticalSection lock;
    juce::File sourceFile, cacheFile;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioDataOverviewImage)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDataOverviewImage)
};
