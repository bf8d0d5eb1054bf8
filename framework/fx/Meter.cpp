/*
 * Measures stereo blocks on the audio thread and publishes the levels through relaxed atomics for
 * other threads. After construction only process touches the two running state frames, so reset
 * zeroes the published values and raises a flag that the next measured block consumes. An atomic
 * count is kept beside the view list, so process never reads the list itself.
 */
#include "framework/fx/Meter.h"

#include <cmath>

namespace
{
const juce::Colour accentColour (108, 150, 196);
constexpr int peakFrame = 0, holdFrame = 1;
} // namespace

Meter::Meter()
{
    state.clear();
    setColour (accentColour);
}

Meter::~Meter()
{
    masterReference.clear();
}

void Meter::process (const SSE2Buffer& block) noexcept
{
    const int numFrames = block.getSize();

    if (numFrames == 0 || numViews.load (std::memory_order_relaxed) == 0)
        return;

    if (resetPending.exchange (false, std::memory_order_acq_rel))
        state.clear();

    const TwoLane fall (decay.load (std::memory_order_relaxed));
    TwoLane peak = state[peakFrame];
    TwoLane hold = state[holdFrame];
    const TwoLane* frames = block.getData();

    for (int i = 0; i < numFrames; ++i)
    {
        // |x| first: a NaN frame then leaves the levels as they were.
        const TwoLane level = TwoLane::abs (frames[i]);
        // Subtracting a fixed amount per frame makes the fall linear: at 48000 Hz a peak of 1.0
        // stands at 0.5 after 24000 silent frames. The maximum with the current level stops it
        // there.
        peak = TwoLane::max (level, peak - fall);
        hold = TwoLane::max (level, hold);
    }

    state[peakFrame] = peak;
    state[holdFrame] = hold;

    peaks[0].store (peak.lane0(), std::memory_order_relaxed);
    peaks[1].store (peak.lane1(), std::memory_order_relaxed);
    holds[0].store (hold.lane0(), std::memory_order_relaxed);
    holds[1].store (hold.lane1(), std::memory_order_relaxed);
}

void Meter::setSampleRate (double rate)
{
    if (rate > 0.0 && std::isfinite (rate))
        decay.store (1.0 / rate, std::memory_order_relaxed);
}

void Meter::reset()
{
    resetPending.store (true, std::memory_order_release);

    for (auto* values : { peaks, holds })
        for (int lane = 0; lane < 2; ++lane)
            values[lane].store (0.0, std::memory_order_relaxed);
}

void Meter::addView (MeterGUI* view)
{
    if (view == nullptr || views.contains (view))
        return;

    views.add (view);
    numViews.store (views.size(), std::memory_order_relaxed);
}

void Meter::removeView (MeterGUI* view)
{
    views.removeAllInstancesOf (view);
    numViews.store (views.size(), std::memory_order_relaxed);
}
