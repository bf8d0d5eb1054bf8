/*
 * Plays a short stretch of a sample at a needle that chases its target. fill cuts the stretch out
 * around a sample position, setNeedle turns 0..1 into a target within it, and render passes that
 * target through the stages in series, reads the window there and applies the smoothed gain. The
 * lock covers the window and the smoothers, while both targets are set without it. The rate has to
 * be set before fill, whose fade length comes from it; a later change of rate does not rebuild the
 * window.
 */
#include "modules/scratch/ScratchWindow.h"

#include "modules/scratch/CatmullRom.h"

namespace
{

inline double readAt (const float* channel, int i, int last, double t, bool inside) noexcept
{
    // The cubic runs between channel[i + 1] and channel[i + 2], so all four indices must exist for
    // this unclamped read.
    if (inside)
        return catmullRom (channel[i], channel[i + 1], channel[i + 2], channel[i + 3], t);

    // Past the window's edges (a needle still settling after a shorter window, or very low rates)
    // the read holds the edge samples.
    const auto at = [channel, last] (int k)
    { return (double) channel[juce::jlimit (0, last, k)]; };
    return catmullRom (at (i), at (i + 1), at (i + 2), at (i + 3), t);
}

void fadeEdges (juce::AudioBuffer<float>& buffer, int fadeLength)
{
    const int n = buffer.getNumSamples();
    const int f = juce::jmin (fadeLength, n);

    // Covers an empty window and a rate below 1000, whose fade length is 0, and keeps the
    // divisions below from dividing by zero.
    if (f <= 0)
        return;

    for (int c = buffer.getNumChannels(); --c >= 0;)
    {
        auto* data = buffer.getWritePointer (c);

        // With f = 4 the start is scaled by 0, 0.25, 0.5, 0.75 and the end by 1, 0.75, 0.5, 0.25.
        // In a buffer shorter than the fade both ramps cover every sample.
        for (int k = 0; k < f; ++k)
            data[k] *= (float) k / (float) f;

        for (int k = 0; k < f; ++k)
            data[n - f + k] *= (float) (f - k) / (float) f;
    }
}
} // namespace

ScratchWindow::ScratchWindow()
{
    setNeedleSpeed (0.0033999999999999586);
    setGainSpeed (0.1);
}

ScratchWindow::~ScratchWindow() = default;

void ScratchWindow::setProcessingRate (double rate)
{
    // Written as a negation so that NaN is refused too; the previous rate then stays.
    if (! (rate > 0.0 && std::isfinite (rate)))
        return;

    const juce::ScopedLock sl (lock);
    processingRate = rate;
    // 12 samples at 48000, 11 at 44100.
    needleMargin = (int) (rate * 0.00025);

    for (auto& stage : needleStages)
        stage.setSampleRate (rate);

    gainSmoother.setSampleRate (rate);
}

void ScratchWindow::setNeedleSpeed (double speed)
{
    const juce::ScopedLock sl (lock);
    needleSpeed = juce::jlimit (0.0, 1.0, speed);

    for (auto& stage : needleStages)
        stage.getSpeedParameter().setValue (needleSpeed, nullptr, {}, true);
}

void ScratchWindow::setGainSpeed (double speed)
{
    const juce::ScopedLock sl (lock);
    gainSmoother.getSpeedParameter().setValue (speed, nullptr, {}, true);
}

void ScratchWindow::fill (const juce::AudioBuffer<float>* source, double newWindowLength, int needleSample)
{
    const auto length = std::isfinite (newWindowLength) ? juce::jlimit (0.0, (double) maxWindowSamples, newWindowLength) : 0.0;
    const int n = (int) length;
    const int channels = source != nullptr ? juce::jlimit (1, 2, source->getNumChannels()) : 2;

    juce::AudioBuffer<float> fresh (channels, n);
    fresh.clear();

    if (source != nullptr && source->getNumChannels() > 0)
    {
        // Beyond a window's length past either end nothing overlaps; the clamp keeps the sums in range.
        needleSample = juce::jlimit (-n, source->getNumSamples() + n, needleSample);
        const int half = (int) (length * 0.5);
        // The needle's sample lands at index half. With a length of 1000 and needleSample 200, the
        // first 300 samples stay silent and the source is copied from its start, at most 700
        // samples.
        const int destination = juce::jmax (0, half - needleSample);
        const int start = juce::jmax (0, needleSample - half);
        const int count = juce::jmin (source->getNumSamples() - start, (int) (length - destination));

        if (count > 0)
            for (int c = 0; c < channels; ++c)
                fresh.copyFrom (c, destination, *source, c, start, count);
    }

    fadeEdges (fresh, (int) getProcessingRate() / 1000);

    {
        const juce::ScopedLock sl (lock);
        // The old buffer leaves in fresh, which is freed at the end of the method, after the lock
        // is released.
        std::swap (window, fresh);
        windowLength = length;
        numSamples = n;
    }
}

void ScratchWindow::setNeedle (double v) noexcept
{
    const double m = getNeedleMargin();
    // With a margin of 12 and 8880 samples, 0 gives 12, 0.5 gives 4440 and 1 gives 8868. The
    // target is kept in samples, so it does not follow a new window length until the next call.
    needleTarget = m + v * (getNumSamples() - 2.0 * m);
}

void ScratchWindow::render (int numFrames, TwoLane* out) noexcept
{
    const juce::ScopedLock sl (lock);
    const int n = window.getNumSamples();

    if (numFrames <= 0 || n <= 0 || window.getNumChannels() == 0)
        return;

    const float* left = window.getReadPointer (0);
    const float* right = window.getReadPointer (window.getNumChannels() > 1 ? 1 : 0);
    const int last = n - 1;

    for (int frame = 0; frame < numFrames; ++frame)
    {
        double x = needleTarget;

        // Runs from the last stage down to the first, so the front stage holds the final position
        // that getSmoothedNeedle returns.
        for (int s = numNeedleStages; --s >= 0;)
            x = needleStages[(size_t) s].stepTowards (x);

        x += 1.0;
        const int i = (int) std::floor (x);
        const double t = x - i;
        const bool inside = i >= 0 && i + 3 <= last;

        const double l = readAt (left, i, last, t, inside);
        const double r = readAt (right, i, last, t, inside);
        // Stepped once per frame, not per channel, so both sides get the same gain.
        const double gain = gainSmoother.stepTowards (gainTarget);

        out[frame] += TwoLane (gain * r, gain * l);
    }
}
