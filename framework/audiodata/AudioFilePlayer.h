#pragma once

#include "framework/audiodata/AudioDataOverviewImage.h"
#include "framework/model/DBParameter.h"
#include "framework/model/TaggedItemBase.h"
#include "framework/model/TunParameter.h"

#include <atomic>
#include <juce_audio_formats/juce_audio_formats.h>

class AudioFilePlayer;

/** One voice of the preview player: a file streamed ahead on its own "audioBufferer" thread into a
    lock-free ring of one second, resampled to the device rate.

    The voice is built and prefilled on the message thread before the audio thread sees it; the audio
    thread only reads the ring, so it never waits on the disk, and it only marks a voice finished: the
    player frees it on the message thread. */
class AudioFilePlayerThread final : public juce::Timer,
                                    public juce::TimeSliceThread,
                                    private juce::TimeSliceClient
{
public:
    /** Opens nothing itself: the reader comes checked from the player. */
    AudioFilePlayerThread (std::unique_ptr<juce::AudioFormatReader> reader, double deviceRate, int blockSize, juce::int64 startSample, float level);
    ~AudioFilePlayerThread() override;

    /** Audio thread: adds n frames at gain × the voice's level into out, fading while asked to. */
    void renderInto (juce::AudioBuffer<float>& out, int numFrames, float gain, double tuneRatio) noexcept;

    void startFadeOut() noexcept { fading = true; }
    bool isFading() const noexcept { return fading; }
    bool isReady() const noexcept { return ready; }

    /** Set by the audio thread once the file's end or level 0 is reached. */
    bool isFinished() const noexcept { return finished; }

    /** The file position of the next frame the audio side will take. */
    juce::int64 getPosition() const noexcept { return consumed; }

    juce::int64 getTotalLength() const noexcept { return totalLength; }

    /** Asks the buffering thread to leave and waits until it has: it is never killed. */
    void stopBuffering();

private:
    void timerCallback() override;
    int useTimeSlice() override;

    // Reads from the ring on the audio thread for the resampler; an underrun gives silence.
    struct RingSource final : juce::AudioSource
    {
        explicit RingSource (AudioFilePlayerThread& v)
            : voice (v)
        {
        }
        void prepareToPlay (int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;

        AudioFilePlayerThread& voice;
    };

    juce::AudioFormatReaderSource source;
    const juce::int64 totalLength;
    const double fileRate, deviceRate;
    const int maxBlock;

    juce::AbstractFifo fifo;
    juce::AudioBuffer<float> ring;
    float* ringData[2] {};
    juce::AudioBuffer<float> readChunk;
    juce::int64 sourcePosition; // buffering thread only

    RingSource ringSource { *this };
    juce::ResamplingAudioSource resampler { &ringSource, false, 2 };
    juce::AudioBuffer<float> scratch;

    std::atomic<juce::int64> consumed;
    std::atomic<bool> ready { false }, fading { false }, finished { false };
    float level;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFilePlayerThread)
};

/** Plays audio files for audition while the user browses them: the voices are mixed into the block of the
    browser's graph node, a new start fading the previous voice out over 10 ms. */
class AudioFilePlayer : public TaggedItemHandler,
                        private juce::Timer
{
public:
    AudioFilePlayer();
    ~AudioFilePlayer() override;

    /** The editor layer's maker of the player's panel (an EditorServices hook). */
    struct EditorFactory
    {
        virtual ~EditorFactory() = default;
        virtual std::unique_ptr<juce::Component> createEditor (AudioFilePlayer& player) = 0;
    };

    /** The panel, or null while the editor layer is not installed. */
    std::unique_ptr<juce::Component> createEditor() override;

    /** Stores the device's block size and rate; voices already playing keep the rate they were made with. */
    void prepareToPlay (int blockSize, double sampleRate);

    /** Audio thread: afterwards the buffer holds exactly the sum of the voices. */
    void renderNextBlock (juce::AudioBuffer<float>& buffer, bool unused = false);

    /** Starts the selected file at startSample; the current voice fades. Nothing while unprepared or unreadable. */
    void play (juce::int64 startSample, float level);
    void playFrom (juce::int64 startSample) { play (startSample, 1.0f); }

    /** Fades the current voice out. */
    void stop();

    void setFile (const juce::File& file);
    juce::File getFile() const;

    bool isPlaying() const;

    /** The current voice's position in file samples, or -1 without one. */
    juce::int64 getPosition() const;

    /** The selected file's length, cached per file; 0 when it cannot be read. */
    juce::int64 getLengthInSamples() const;

    /** Voices still held, finished ones included until the message thread frees them. */
    int getNumVoices() const;

    bool acceptsTaggedItem (TaggedItemBase* item) override;
    void handleTaggedItem (TaggedItemBase* item) override;

    DBParameter& getVolume() noexcept { return volume; }
    TunParameter& getTune() noexcept { return tune; }
    AudioDataOverviewImage& getOverview() noexcept { return *overview; }

    /** Only regular files are opened: no device, pipe or folder from a database row or a drop. */
    static bool isPlayableFile (const juce::File& file);

    /** How many voices may sound or fade at once; a start beyond that frees the oldest first. */
    static constexpr int maxVoices = 16;

private:
    void timerCallback() override;
    AudioFilePlayerThread* getCurrentVoice() const;
    void freeFinishedVoices (bool all);

    DBParameter volume { "vol", -48.0, 12.0, -6.0 };
    TunParameter tune;

    std::atomic<double> sampleRate { 0.0 };
    std::atomic<int> blockSize { 0 };

    juce::CriticalSection lock; // held by the audio thread and, briefly, to add or take out voices
    juce::Array<AudioFilePlayerThread*> voices; // oldest first; storage reserved for maxVoices

    juce::File selectedFile;
    mutable juce::File lengthFile;
    mutable juce::int64 cachedLength = 0;

    std::unique_ptr<AudioDataOverviewImage> overview;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFilePlayer)
};
