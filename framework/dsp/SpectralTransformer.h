#pragma once

#include "framework/dsp/SSE2Buffer.h"
#include "framework/model/AudioThreadLocks.h"
#include "framework/model/ParamaterRecalculator.h"
#include "framework/model/SimpleParameter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

class FFTWrapper;
class FFTRenderer;

/** A block-FFT filter with an arbitrary per-bin response: frames of 2^order overlapping by half, each
    filtered on one of two worker threads and joined by a linear cross-fade, with a fixed delay of
    3 x hop - block size frames. */
class SpectralTransformer final : public ParamaterRecalculator
{
public:
    /** Supplies the response: both arrays hold getSize gain pairs of (1, 1) when it is asked; element j
        applies to element j of the packed spectrum in both lanes. It must change no size. */
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual void fillSpectralResponse (SSE2Buffer& leftRightGains, SSE2Buffer& sideMidGains) = 0;
    };

    static constexpr int minOrder = 10;
    static constexpr int maxOrder = 16;
    static constexpr int numRenderers = 2;

    /** The latency a transformer of that order gives when fed blocks of blockSize. */
    static int getLatencyFor (int order, int blockSize) noexcept
    {
        const int hop = (1 << order) / 2;
        return juce::jmax (0, hop + hop * numRenderers - blockSize);
    }

    /** How long the audio thread waits for a late worker before it gives up on that frame. */
    static constexpr int defaultMaximumWaitMs = 5;

    explicit SpectralTransformer (int defaultOrder = 13);
    ~SpectralTransformer() override;

    /** N, the frame length of the order in use. */
    int getSize() const noexcept { return size.load (std::memory_order_relaxed); }
    /** The hop, N / 2. */
    int getConstantBlockSize() const noexcept { return getSize() / 2; }

    void setActive (bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    /** The length of the blocks the owner passes to process; a change resets the transformer. */
    void setBlockSize (int frames);
    int getBlockSize() const noexcept { return blockSize; }

    /** hop x (renderers + 1) - block size, never below 0. */
    int getLatencySamples() const noexcept;

    /** Silences the rings and the workers' buffers and restarts the workers when active. Takes the
        order that everything else then uses; gains are set to unity when the size changes. */
    void reset();

    /** Refills both gain arrays from the source, unity first. */
    void updateResponse (Source& source);

    /** Filters the block in place with the fixed delay; the block is unchanged while inactive. */
    void process (SSE2Buffer& block) noexcept;

    /** The float path carries no linear-phase filtering. */
    void processFloatBlock (juce::AudioBuffer<float>&) noexcept {}

    void recalculate (Parameter& changed) override;

    /** Bounds the audio thread's wait for a worker that is late. */
    void setMaximumWait (int milliseconds) noexcept { maximumWaitMs.store (juce::jmax (0, milliseconds)); }

    /** Hops whose output was not a fresh frame because a worker was late; counted since construction. */
    int getNumMissedFrames() const noexcept { return missedFrames.load (std::memory_order_relaxed); }

    /** Whether the workers run; both do exactly while the transformer is active. */
    bool areWorkersRunning() const;

    /** What a worker does with one frame: transform, apply the gains to side/mid and then left/right
        under gainLock, transform back and scale. All arrays hold 2^order frames. */
    static void filterFrame (FFTWrapper& fft, int order, const SSE2Buffer& input, SSE2Buffer& spectrum, SSE2Buffer& output, const SSE2Buffer& leftRightGains, const SSE2Buffer& sideMidGains, const juce::CriticalSection& gainLock) noexcept;

    /** Lists the options "1024" to "65536"; every value it takes, read from a document or set, is
        kept inside 10..16. */
    SimpleParameter order;

private:
    friend class FFTRenderer;

    /** Everything sized by the order: gains, rings and the workers with their FFT plans. A reset
        makes a new one aside and swaps it in under the process lock; the old one's workers are
        stopped and its memory freed after the lock is let go. */
    struct Frames;

    void resetWithUnityGains (bool forceUnityGains);
    static void setUnityGains (Frames& frames);
    /** A hop of input has just been written: hand the frame over and collect the one before. */
    void blockReady (Frames& frames) noexcept;
    void collectInto (Frames& frames, FFTRenderer& renderer, int maximumWait) noexcept;

    juce::CriticalSection processLock;
    VRAKT_WATCH_AUDIO_LOCK (processLock)
    juce::CriticalSection responseLock;

    // Serialises resets and response updates; the audio thread never takes it.
    juce::CriticalSection changeLock;

    // What reset took from the order parameter: the only order the audio thread and the workers see.
    std::atomic<int> size { 1 << 13 };

    int blockSize = 0;
    bool active = false;

    std::unique_ptr<Frames> frames;

    std::atomic<int> maximumWaitMs { defaultMaximumWaitMs };
    std::atomic<int> missedFrames { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralTransformer)
};
