#pragma once

#include "framework/dsp/SSE2Buffer.h"
#include "framework/model/PropertySource.h"
#include "modules/analyser/Analyser.h"
#include "modules/analyser/ChannelSwitches.h"

#include <array>
#include <atomic>

/** Told on the audio thread after every push; it must return at once (set a flag, no more). */
class StereoAnalyzerListener
{
public:
    virtual ~StereoAnalyzerListener() = default;

    virtual void framesArrived() = 0;
};

/** The spectrum analyser of one stereo signal. The audio thread pushes frames into a ring without
    waiting for anything; renderers on the message thread copy the newest frames out and analyse them.

    The ring holds the longest analysis window. Frames are counted as they are written, so a reader
    knows how many are new, which ones an "order" change made silent, and whether the writer overtook
    its copy. */
class StereoAnalyzer : public Analyser, public ParameterListener, public PropertySource
{
public:
    /** Channel curves: 0 the feed's channel 0, 1 its channel 1, 2 their sum, 3 channel 0 minus 1. */
    static constexpr int numCurves = 4;

    /** Listeners beyond this many are refused: the audio thread walks a fixed array. */
    static constexpr int maxListeners = 64;

    explicit StereoAnalyzer (AnalyserSettings& settings);
    ~StereoAnalyzer() override;

    //==============================================================================
    /** Audio thread: appends the block's frames (lane 0 channel 1, lane 1 channel 0) and tells every
        listener, the last first. A block of any length is counted whole; of one longer than the ring
        only the newest ring-full is kept. Takes no lock and allocates nothing. */
    void pushFrames (const SSE2Buffer& block) noexcept;
    void pushFrames (const TwoLane* frames, int numFrames) noexcept;

    /** Message thread. A listener is entered once; after removeListener returns it is not called again. */
    void addListener (StereoAnalyzerListener* listener);
    void removeListener (StereoAnalyzerListener* listener);

    //==============================================================================
    int getRingSize() const noexcept { return ringSize; }

    /** Frames pushed since construction. */
    juce::int64 getFramesWritten() const noexcept { return framesWritten.load (std::memory_order_acquire); }

    /** Frames counted below this one read as silence (the ring as it was before the last "order" change). */
    juce::int64 getFirstValidFrame() const noexcept { return firstValidFrame.load (std::memory_order_acquire); }

    /** Any thread: copies the frames counted from firstFrame on, oldest first, into dest (room for
        numFrames, at most the ring size); frames before the first valid one, or never written, are zero.
        A copy the writer overtook is repeated, and after a few tries its overtaken frames read as zero. */
    void copyFrames (juce::int64 firstFrame, int numFrames, TwoLane* dest) const noexcept;

    ChannelSwitches& getSwitches() noexcept { return switches; }

    /** Held while listeners change; the push never takes it. */
    juce::CriticalSection& getListenerLock() noexcept { return listenerLock; }

    //==============================================================================
    std::unique_ptr<AnalyserChannel> createChannel() override;
    AnalyserReference* createReference() override;
    AnalyzerClient* getChannelCurve (int, AnalyserReference*) override { return nullptr; }
    juce::Colour getChannelColour (int index) const override { return ChannelSwitches::getChannelColour (index); }
    int getNumChannels() const override { return numCurves; }

    /** "order" changed: what the ring holds now reads as silence. */
    void parameterChanged (Parameter* source, juce::UndoManager* undoManager) override;

    juce::String getPropertySectionName() const override { return "Analyzer"; }
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;

private:
    static void copyRun (std::atomic<double>* dest, const double* src, int numFrames) noexcept;
    bool wasOvertaken (juce::int64 firstFrame) const noexcept;
    void copyOnce (juce::int64 firstFrame, int numFrames, TwoLane* dest) const noexcept;

    const int ringSize;
    const int ringMask;

    // Written by the audio thread while the message thread reads, hence per-value atomics: relaxed
    // loads and stores are plain moves on the platforms we build for.
    std::unique_ptr<std::atomic<double>[]> ring;

    /** Frames whose writing has begun, and frames written; the writer stores the first before and the
        second after each block. */
    std::atomic<juce::int64> framesStarted { 0 }, framesWritten { 0 };
    std::atomic<juce::int64> firstValidFrame { 0 };

    std::array<std::atomic<StereoAnalyzerListener*>, maxListeners> listeners {};
    /** The slots a push walks: one past the highest ever used. */
    std::atomic<int> listenerSlotsInUse { 0 };
    /** Odd while a push walks the listeners. */
    std::atomic<juce::uint32> pushSequence { 0 };
    juce::CriticalSection listenerLock;

    ChannelSwitches switches { "analyzer", true, false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (StereoAnalyzer)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoAnalyzer)
};
