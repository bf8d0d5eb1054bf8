#pragma once

#include "framework/dsp/SSE2Buffer.h"
#include "framework/fx/ColorableObject.h"

#include <atomic>

class MeterGUI;

/** The level of a stream of stereo frames: per channel a peak that falls linearly after each
    maximum, and a held maximum that stays until cleared. It measures only while a view shows it. */
class Meter final : public SimpleColorableObject
{
public:
    Meter();
    ~Meter() override;

    /** One block, on the audio thread; nothing happens while no view is attached. */
    void process (const SSE2Buffer& block) noexcept;

    /** A peak of 1.0 falls to 0 in one second of frames at this rate. */
    void setSampleRate (double rate);

    /** Clears peaks and holds; the audio thread clears its own copy at its next block. */
    void reset();

    double getRefreshIntervalMs() const noexcept { return refreshIntervalMs; }

    /** The values of the last block, safe to read from any thread; lane 0 is the right channel. */
    double getPeak (int lane) const noexcept { return peaks[lane & 1].load (std::memory_order_relaxed); }
    double getHold (int lane) const noexcept { return holds[lane & 1].load (std::memory_order_relaxed); }

    /** Message thread only. */
    void addView (MeterGUI* view);
    void removeView (MeterGUI* view);
    int getNumViews() const noexcept { return numViews.load (std::memory_order_relaxed); }

private:
    const double refreshIntervalMs = 50.0;
    juce::Array<MeterGUI*> views;
    std::atomic<int> numViews { 0 };
    std::atomic<double> decay { 1.0 / 44100.0 };
    SSE2Buffer state { 2 };
    std::atomic<bool> resetPending { false };
    std::atomic<double> peaks[2] {}, holds[2] {};

    JUCE_DECLARE_WEAK_REFERENCEABLE (Meter)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};
