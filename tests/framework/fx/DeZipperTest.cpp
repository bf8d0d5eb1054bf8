/*
 * Pins down a smoother that moves its value towards a target: each step keeps weight b of the old
 * value and adds weight a of the target, with b = 1 - a. The weight a comes from the speed
 * parameter and the sample rate, so a change of either has to recompute both weights. The tests
 * check the weights first, then what they do to the stepped values.
 */
#include "framework/fx/DeZipper.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
void setSpeed (DeZipper& z, double speed)
{
    z.getSpeedParameter().setValue (speed, nullptr, {}, true);
}

// Samples until the smoothed value first passes 1 - 1/e on its way from 0 to 1.
int samplesToTimeConstant (DeZipper& z)
{
    z.setValue (0.0);
    z.setTarget (1.0);
    int n = 0;

    // The step that passes the mark ends the loop before ++n, hence the n + 1 below. The cap ends
    // the search for a smoother that does not move.
    while (z.step() < 1.0 - std::exp (-1.0) && n < 10000000)
        ++n;

    return n + 1;
}
} // namespace

TEST (DeZipper, WeightsFollowSpeedAndRate)
{
    // Expected a is speed * 44100 / rate, held to at most 1: 0.5 at 88200 Hz gives 0.25.
    struct Case
    {
        double speed, rate, a;
    } const cases[] = {
        { 0.0, 44100.0, 0.0 },
        { 0.5, 44100.0, 0.5 },
        { 0.5, 88200.0, 0.25 },
        { 1.0, 22050.0, 1.0 }, // 2 unclamped: an overshooting, ringing step
        { 1.0, 8000.0, 1.0 }, // above 2 unclamped: an unstable step
    };

    for (const auto& c : cases)
    {
        DeZipper z;
        setSpeed (z, c.speed);
        z.setSampleRate (c.rate);
        EXPECT_DOUBLE_EQ (z.getA(), c.a) << c.speed << " at " << c.rate;
        EXPECT_DOUBLE_EQ (z.getB(), 1.0 - c.a) << c.speed << " at " << c.rate;
    }
}

TEST (DeZipper, SpeedZeroHoldsTheValue)
{
    DeZipper z;
    z.setSampleRate (44100.0);
    // No speed is set here; the default yields a = 0.
    z.setValue (0.3);
    z.setTarget (1.0);

    for (int i = 0; i < 1000; ++i)
        z.step();

    EXPECT_EQ (z.getValue(), 0.3);
}

TEST (DeZipper, RateAloneRecomputesAndBadRatesAreRefused)
{
    DeZipper z;
    setSpeed (z, 0.5);
    z.setSampleRate (44100.0);
    z.setSampleRate (88200.0);
    EXPECT_DOUBLE_EQ (z.getA(), 0.25);

    for (double bad : { 0.0, -48000.0, std::nan (""), HUGE_VAL })
    {
        z.setSampleRate (bad);
        EXPECT_EQ (z.getSampleRate(), 88200.0) << bad;
        EXPECT_DOUBLE_EQ (z.getA(), 0.25) << bad;
    }
}

TEST (DeZipper, ClampedStepNeverOvershoots)
{
    DeZipper z;
    setSpeed (z, 1.0);
    z.setSampleRate (8000.0);
    z.setTarget (1.0);

    for (int i = 0; i < 100; ++i)
    {
        // Unclamped, a would be 44100 / 8000 = 5.5125 and the first step from 0 would land far
        // above 1.
        const double v = z.step();
        ASSERT_GE (v, 0.0);
        ASSERT_LE (v, 1.0);
    }

    EXPECT_EQ (z.getValue(), 1.0);
}

TEST (DeZipper, TimeConstantIsTheSameInSecondsAtEveryRate)
{
    // Speed 0.001: about 1 / 44.1 seconds, some 23 ms.
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        DeZipper z;
        setSpeed (z, 0.001);
        z.setSampleRate (rate);
        // At 44100 Hz this takes about 1000 samples, at 192000 Hz about 4354; both are 22.7 ms.
        const double seconds = samplesToTimeConstant (z) / rate;
        EXPECT_NEAR (seconds, 1.0 / 44.1, 0.0005) << rate;
    }
}

TEST (DeZipper, StepTowardsKeepsTheStoredTarget)
{
    DeZipper z;
    setSpeed (z, 0.5);
    z.setSampleRate (44100.0);
    z.setTarget (1.0);
    // From 0 half way to -1 is -0.5. The next plain step goes back to the stored target: 0.5 * 1 +
    // 0.5 * -0.5 = 0.25.
    EXPECT_DOUBLE_EQ (z.stepTowards (-1.0), -0.5);
    EXPECT_EQ (z.getTarget(), 1.0);
    EXPECT_DOUBLE_EQ (z.step(), 0.25);

    const TwoLane both = DeZipper::step (TwoLane (0.0, 1.0), TwoLane (1.0, 0.0), z.getA(), z.getB());
    EXPECT_DOUBLE_EQ (both.lane0(), 0.5);
    EXPECT_DOUBLE_EQ (both.lane1(), 0.5);
}

TEST (DeZipper, SpeedFromADocumentStaysInRange)
{
    DeZipper z;
    z.setSampleRate (44100.0);
    juce::XmlElement list ("parameters");
    auto* e = list.createNewChildElement ("parameter");
    e->setAttribute ("name", "speed");
    e->setAttribute ("value", 40.0);
    // The rate is already set, so the read itself has to clamp 40 to 1 and refresh the weights.
    z.getSpeedParameter().readFromXml (list, 0, nullptr, {});

    EXPECT_EQ (z.getSpeedParameter().getValue(), 1.0);
    EXPECT_DOUBLE_EQ (z.getA(), 1.0);
}
