#pragma once

#include "framework/dsp/TwoLane.h"
#include "framework/fx/DeZipper.h"
#include "framework/model/AudioThreadLocks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** A short window of a sample around the needle, played at a needle smoothed by nine one-pole stages
    and read between its samples by a Catmull-Rom cubic, with a smoothed gain.

    The message thread builds every new window aside and swaps it in under the lock, so the audio
    thread waits for a swap only. */
class ScratchWindow final
{
public:
    static constexpr int numNeedleStages = 9;

    /** The longest window, in samples: a second of the fastest real sample rate (768 kHz) fits, and a
        file's header that claims an absurd rate cannot make the window grow past 8 MB. */
    static constexpr int maxWindowSamples = 1 << 20;

    ScratchWindow();
    ~ScratchWindow();

    /** The rate the window is played at: the stages' and the gain smoother's rate, the needle margin
        and the fade length follow it. */
    void setProcessingRate (double rate);
    double getProcessingRate() const noexcept { return processingRate.load(); }

    /** Every needle stage's speed; the stages keep their coefficient within [0, 1] at any rate. */
    void setNeedleSpeed (double speed);
    double getNeedleSpeed() const noexcept { return needleSpeed; }

    void setGainSpeed (double speed);

    /** Copies the source's samples around needleSample into a fresh window of (int) windowLength samples,
        at most maxWindowSamples (positions outside the source stay silent), fades its edges over 1 ms at the processing rate
        and swaps it in. A null source gives a silent window of two channels. Message thread. */
    void fill (const juce::AudioBuffer<float>* source, double windowLength, int needleSample);

    /** v in 0..1 across the window, inside the margin that keeps the four-point read in it. */
    void setNeedle (double v) noexcept;
    double getNeedleTarget() const noexcept { return needleTarget; }

    void setGainTarget (double g) noexcept { gainTarget = g; }
    double getGainTarget() const noexcept { return gainTarget; }

    /** Adds numFrames frames of the window at the smoothed needle into out. Audio thread. */
    void render (int numFrames, TwoLane* out) noexcept;

    /** Samples kept clear of each window edge by the needle: 0.25 ms at the processing rate. */
    int getNeedleMargin() const noexcept { return needleMargin.load(); }
    int getNumSamples() const noexcept { return numSamples.load(); }
    double getWindowLength() const noexcept { return windowLength; }

    /** The window in use; read it under getLock. */
    const juce::AudioBuffer<float>& getWindow() const noexcept { return window; }
    juce::CriticalSection& getLock() noexcept { return lock; }

    /** The smoothed needle, for tests and views. */
    double getSmoothedNeedle() const noexcept { return needleStages.front().getValue(); }

private:
    juce::CriticalSection lock;
    VRAKT_WATCH_AUDIO_LOCK (lock)
    juce::AudioBuffer<float> window;
    std::array<DeZipper, numNeedleStages> needleStages;
    DeZipper gainSmoother;

    std::atomic<double> processingRate { 0.0 };
    std::atomic<int> numSamples { 0 };
    std::atomic<int> needleMargin { 0 };
    double windowLength = 0.0;
    double needleSpeed = 0.0;
    double needleTarget = 0.0;
    double gainTarget = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScratchWindow)
};
