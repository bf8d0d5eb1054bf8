/*
 * Checks a scratch window from its filling to its rendered frames. Each test sets the processing
 * rate, fills the window from a source buffer, and where sound matters opens the gain and moves
 * the needle before rendering. Known sources make the output readable: a ramp turns a sample value
 * into a read position, a sine turns needle speed into pitch, and constants expose fades and
 * channel routing. Several tests first render a long run so that the smoothed needle and gain have
 * settled before anything is measured.
 */
#include "modules/scratch/ScratchWindow.h"
#include "ScratchTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using scratchtest::makeBuffer;

namespace
{
constexpr double needleSpeed = 0.0034;

/** Step response of nine identical one-pole stages with target weight a, n + 1 steps after the step:
    the chance that nine successes of weight a have happened in n + 9 trials. */
double nineStageStepResponse (double a, int n)
{
    const double b = 1.0 - a;
    const int trials = n + 9;
    double below = 0.0;

    // Sums the chances of 0 to 8 successes, which the return value takes from 1. Log-gammas stand
    // in for factorials, which would overflow a double at the 16008 trials of the last frame
    // tested. For n = 0 there are nine trials, all must succeed, and the result is a to the ninth.
    for (int j = 0; j < 9; ++j)
        below += std::exp (std::lgamma (trials + 1.0) - std::lgamma (j + 1.0) - std::lgamma (trials - j + 1.0)
                           + j * std::log (a) + (trials - j) * std::log (b));

    return 1.0 - below;
}

std::vector<TwoLane> renderFrames (ScratchWindow& window, int numFrames, int blockSize = 64)
{
    std::vector<TwoLane> frames ((size_t) numFrames, TwoLane (0.0));

    // The last block is cut to what is left: 16000 frames in blocks of 37 end with one of 16.
    for (int done = 0; done < numFrames; done += blockSize)
        window.render (juce::jmin (blockSize, numFrames - done), frames.data() + done);

    return frames;
}

/** A window whose left channel holds its sample index and the right the negated index. */
void fillWithRamp (ScratchWindow& window, double rate, int length)
{
    window.setProcessingRate (rate);
    const auto ramp = makeBuffer (2, length, [] (int c, int i)
                                  { return c == 0 ? i : -i; });
    // With the window as long as the source and the needle at its middle, window index and source
    // index coincide, so away from the edge fades a rendered value is the position it was read
    // from.
    window.fill (&ramp, length, length / 2);
}
} // namespace

TEST (ScratchWindow, NeedleStepIsTheClosedFormResponseOfNineStagesWithoutOvershoot)
{
    ScratchWindow window;
    fillWithRamp (window, 44100.0, 4410);
    window.setNeedleSpeed (needleSpeed);
    window.setGainTarget (1.0);

    const double v0 = 0.2, v1 = 0.7;
    window.setNeedle (v0);
    // The target is in window samples: a margin of 11 in 4410 samples puts 0.2 at 11 + 0.2 * 4388
    // = 888.6.
    const double t0 = window.getNeedleTarget();
    renderFrames (window, 60000); // needle and gain settle completely

    window.setNeedle (v1);
    const double t1 = window.getNeedleTarget();
    // Blocks of 37 do not divide the run evenly, so smoothing that restarted or skipped at a block
    // boundary would miss the closed form.
    const auto frames = renderFrames (window, 16000, 37);

    // The cubic reproduces the ramp, read two samples past the smoothed needle.
    double previous = -1.0e9;

    for (int n = 0; n < (int) frames.size(); ++n)
    {
        const double expected = t0 + (t1 - t0) * nineStageStepResponse (needleSpeed, n) + 2.0;
        const double left = frames[(size_t) n].lane1();
        ASSERT_NEAR (left, expected, 1.0e-9 * t1) << "frame " << n;
        ASSERT_DOUBLE_EQ (frames[(size_t) n].lane0(), -left);
        ASSERT_LE (left, t1 + 2.0 + 1.0e-9);
        // Together with the upper limit above, a rise that never turns back rules out overshoot
        // and ringing.
        ASSERT_GE (left, previous);
        previous = left;
    }

    EXPECT_NEAR (previous, t1 + 2.0, 1.0e-3);
}

TEST (ScratchWindow, NeedleSpeedIsPitchInBothDirections)
{
    constexpr double rate = 44100.0;
    constexpr int length = 88200;
    const auto sine = makeBuffer (1, length, [] (int, int i)
                                  { return std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate); });

    for (const double speed : { 0.5, 1.5, -0.75, -2.0 })
    {
        SCOPED_TRACE (speed);
        ScratchWindow window;
        window.setProcessingRate (rate);
        window.fill (&sine, length, length / 2);
        window.setGainTarget (1.0);

        const int margin = window.getNeedleMargin();
        const double span = length - 2.0 * margin;
        // Starts 1000 samples from the end it moves away from. The fastest run covers 24000 * 2 =
        // 48000 of the 88200 samples, so the needle never reaches the other end.
        double position = speed > 0.0 ? 1000.0 : length - 1000.0;
        // Inverts the needle mapping, so that position counts window samples and a step of speed
        // per frame is the playback ratio.
        window.setNeedle ((position - margin) / span);
        renderFrames (window, 60000);

        std::vector<TwoLane> frames (24000, TwoLane (0.0));

        for (auto& frame : frames)
        {
            position += speed;
            window.setNeedle ((position - margin) / span);
            window.render (1, &frame);
        }

        // Past the stages' lag the needle moves at the ramp's speed.
        const auto measured = scratchtest::measureFrequency (scratchtest::lane (frames, 1, 8000), rate);
        // Crossings carry no direction, so reverse playback is compared by magnitude: -0.75 must
        // measure 750 Hz, within 0.75 Hz.
        EXPECT_NEAR (measured, 1000.0 * std::abs (speed), 1.0e-3 * 1000.0 * std::abs (speed));
    }
}

TEST (ScratchWindow, FillPlacesTheSampleAroundTheNeedleAndFadesTheWindowEdges)
{
    const auto ones = makeBuffer (2, 44100, [] (int, int)
                                  { return 1.0; });

    struct Case
    {
        double rate, length;
        int needle, samples, filledFrom, filledTo, fade, margin;
    };

    // The needle's source sample lands at half the window. In the first case 8158.5 is cut to 8158
    // samples and source sample 0 sits at 4079, with silence before it. In the second, sample
    // 44099 sits at 4079 and is the last one, so the filled range ends before 4080.
    const Case cases[] = {
        { 44100.0, 44100.0 * 0.185, 0, 8158, 4079, 8158, 44, 11 }, // the needle at the start
        { 44100.0, 44100.0 * 0.185, 44099, 8158, 0, 4080, 44, 11 }, // and at the end
        { 96000.0, 1000.0, 20000, 1000, 0, 1000, 96, 24 },
        { 96000.0, 50.0, 20000, 50, 0, 50, 50, 24 }, // shorter than 1 ms: faded all along
        // A header's absurd rate times "time": the window stops at its bound.
        { 44100.0, 2147483647.0 * 0.185, 0, ScratchWindow::maxWindowSamples, ScratchWindow::maxWindowSamples / 2, ScratchWindow::maxWindowSamples / 2 + 44100, 44, 11 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.needle);
        ScratchWindow window;
        window.setProcessingRate (c.rate);
        window.fill (&ones, c.length, c.needle);

        const auto& w = window.getWindow();
        ASSERT_EQ (w.getNumSamples(), c.samples);
        ASSERT_EQ (w.getNumChannels(), 2);
        EXPECT_EQ (window.getNeedleMargin(), c.margin);

        // The fades sit at the window's edges, not at the edges of the copied audio.
        for (int k = 0; k < c.samples; ++k)
        {
            const float in = k < c.fade ? (float) k / (float) c.fade : 1.0f;
            const float out = k >= c.samples - c.fade ? (float) (c.samples - k) / (float) c.fade : 1.0f;
            // Both fades multiply where they overlap: in the 50-sample case k = 10 gives 0.2 * 0.8
            // = 0.16. The fade in starts at 0, while the fade out ends on 1 / fade.
            const float expected = k >= c.filledFrom && k < c.filledTo ? in * out : 0.0f;
            ASSERT_FLOAT_EQ (w.getSample (0, k), expected) << k;
            ASSERT_FLOAT_EQ (w.getSample (1, k), expected) << k;
        }
    }
}

TEST (ScratchWindow, NeedleEndsLieInsideTheMargin)
{
    ScratchWindow window;
    window.setProcessingRate (96000.0);
    // No source is needed here: the needle range follows from the window's length and the margin
    // alone.
    window.fill (nullptr, 1000.0, 0);

    window.setNeedle (0.0);
    EXPECT_EQ (window.getNeedleTarget(), 24.0);
    window.setNeedle (1.0);
    EXPECT_EQ (window.getNeedleTarget(), 1000.0 - 24.0);
}

TEST (ScratchWindow, ChannelsFollowTheSourceUpToTwo)
{
    const auto mono = makeBuffer (1, 1000, [] (int, int i)
                                  { return i * 0.001; });
    // Each channel has its own constant level, so a swapped, mixed or extra channel would change
    // the values read below.
    const auto surround = makeBuffer (6, 1000, [] (int c, int)
                                      { return (c + 1) * 0.1; });

    ScratchWindow window;
    window.setProcessingRate (44100.0);
    window.setGainTarget (1.0);
    window.fill (&mono, 400.0, 500);
    EXPECT_EQ (window.getWindow().getNumChannels(), 1);
    window.setNeedle (0.5);

    for (const auto& frame : renderFrames (window, 20000))
        ASSERT_EQ (frame.lane0(), frame.lane1());

    // The gain target is not set again, so the levels below also need it to outlast a refill.
    window.fill (&surround, 400.0, 500);
    ASSERT_EQ (window.getWindow().getNumChannels(), 2);
    const auto frames = renderFrames (window, 2000);
    EXPECT_NEAR (frames.back().lane1(), 0.1, 1.0e-6); // channel 0 left
    EXPECT_NEAR (frames.back().lane0(), 0.2, 1.0e-6); // channel 1 right
}

TEST (ScratchWindow, ReadsStayInsideAWindowThatShrankUnderTheNeedle)
{
    const auto noise = makeBuffer (2, 20000, [] (int c, int i)
                                   { return std::sin (i * 0.37 + c); });

    ScratchWindow window;
    window.setProcessingRate (8000.0); // a margin of 2 leaves the four-point read past the end at v = 1
    window.fill (&noise, 10000.0, 10000);
    window.setGainTarget (1.0);
    window.setNeedle (1.0);
    renderFrames (window, 20000);

    // The needle has settled near 9998 and is not set again, so the first reads after this refill
    // start from a position far beyond the new 100 samples.
    window.fill (&noise, 100.0, 10000);
    for (const auto& frame : renderFrames (window, 4000))
    {
        ASSERT_TRUE (std::isfinite (frame.lane0()) && std::isfinite (frame.lane1()));
        // The source stays within 1, and the limit of 2 leaves room for the cubic to swing past
        // its points.
        ASSERT_LE (std::abs (frame.lane1()), 2.0);
    }
}

TEST (ScratchWindow, RenderAllocatesNothing)
{
    ScratchWindow window;
    fillWithRamp (window, 48000.0, 4000);
    window.setGainTarget (1.0);
    std::vector<TwoLane> frames (512, TwoLane (0.0));

    // Counting starts once the window is filled and the frames exist, so just the needle moves and
    // renders are measured.
    const vrakt::test::ScopedAllocationCounter counter;

    for (int block = 0; block < 200; ++block)
    {
        // Steps from 0 to 0.9 and then jumps back to 0, so the renders cover small moves and large
        // ones.
        window.setNeedle ((block % 10) / 10.0);
        window.render ((int) frames.size(), frames.data());
    }

    EXPECT_EQ (counter.getCount(), 0u);
}
