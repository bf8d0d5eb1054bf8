/*
 * Checks the strip's parameters, its envelope follower and the texts shown for attack and release.
 * The envelope is measured in dB over the threshold, is driven by the louder lane and is written
 * alike to both. It carries over from one computeEnvelope call to the next until a valid sample
 * rate sets it back to zero, so the order of calls within a test matters. The remaining tests
 * cover the order of a band's parameter list, the bounds of the coefficients and the absence of
 * allocation while processing.
 */
#include "modules/eq/StripComp.h"
#include "modules/eq/EQSceneBand.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
SSE2Buffer framesOf (std::initializer_list<TwoLane> frames)
{
    // The buffer gets its full size first, as the loop assigns by index and does not grow it.
    SSE2Buffer b ((int) frames.size());
    int i = 0;

    for (auto f : frames)
        b[i++] = f;

    return b;
}

/** The envelope after each frame of the detector, starting from the strip's state. */
std::vector<TwoLane> envelopeOf (StripComp& strip, const SSE2Buffer& detector)
{
    // The output is made as long as the detector, one envelope value per frame. Calling this
    // helper again continues from the state the last call left.
    SSE2Buffer out (detector.getSize());
    strip.computeEnvelope (detector, out);
    return { out.getData(), out.getData() + out.getSize() };
}

// Converts an amplitude ratio, so doubling adds about 6.02 dB and a factor of 4 about 12.04 dB.
double db (double linear) { return 20.0 * std::log10 (linear); }

TEST (StripComp, EightParametersWithTheirRangesDefaultsAndIcons)
{
    StripComp strip;

    struct Row
    {
        Parameter* p;
        const char* name;
        double minimum, maximum, defaultValue;
        const char* icon;
    };

    // The icon is a column of its own because it is not always the name: hardness uses "knee" and
    // mix uses "percentage".
    const Row rows[] = {
        { &strip.getMsParameter(), "ms", 0, 1, 0, "ms" },
        { &strip.getAttackParameter(), "attack", 0, 1, 0, "attack" },
        { &strip.getReleaseParameter(), "release", 0, 1, 0.3, "release" },
        { &strip.getRatioParameter(), "ratio", 0, 1, 0, "ratio" },
        { &strip.getThresholdParameter(), "threshold", -50, 0, 0, "threshold" },
        { &strip.getHardnessParameter(), "hardness", 0, 1, 0.75, "knee" },
        { &strip.getMakeupParameter(), "makeup", 0, 36, 0, "makeup" },
        { &strip.getMixParameter(), "mix", 0, 1, 1, "percentage" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.p->getName(), row.name);
        EXPECT_EQ (row.p->getMinimum(), row.minimum);
        EXPECT_EQ (row.p->getMaximum(), row.maximum);
        EXPECT_EQ (row.p->getValue(), row.defaultValue);
        EXPECT_EQ (row.p->getIconName(), row.icon);
    }

    EXPECT_EQ (strip.getMsParameter().getText(), "L/R");
    EXPECT_EQ (strip.getRatioParameter().getText(), "1.00:1");
}

TEST (StripComp, ABandListsThresholdAttackAndReleaseAmongItsOwnParameters)
{
    EQSceneBand band (false);
    auto& strip = band.getStrip();
    const auto params = band.getParameterList().getParameters();
    const Parameter* ordered[] = { &band.getLinearPhaseParameter(), &band.getBypassDynamicsParameter(), &band.getBoostRatioParameter(), &strip.getThresholdParameter(), &band.getRatioParameter(), &strip.getAttackParameter(), &strip.getReleaseParameter(), &band.getRangeParameter() };

    // Starting at -1 makes one comparison do two jobs. A parameter missing from the list has index
    // -1, which is not greater than any earlier index, so it fails just as a wrong order does.
    // Other parameters may stand in between.
    int previous = -1;

    for (auto* p : ordered)
    {
        const int index = params.indexOf (const_cast<Parameter*> (p));
        EXPECT_GT (index, previous) << p->getName();
        previous = index;
    }

    // The list is a selection from the strip, not all of it: makeup must be absent.
    EXPECT_EQ (params.indexOf (&strip.getMakeupParameter()), -1);
}

TEST (StripComp, Envelope)
{
    StripComp strip;
    strip.setSampleRate (88200.0);
    const double release = strip.getReleaseCoefficient();
    // The decay check below needs a coefficient strictly between the ends: at 0 the envelope would
    // drop at once, and at 1 it would not fall at all.
    ASSERT_GT (release, 0.0);
    ASSERT_LT (release, 1.0);

    // Attack 0 at 88.2 kHz jumps to the level: 2 is 6.02 dB over a 0 dB threshold.
    auto e = envelopeOf (strip, framesOf ({ TwoLane (2.0, 0.0) }));
    EXPECT_NEAR (e[0].lane0(), db (2.0), 1e-12);
    EXPECT_EQ (e[0].lane0(), e[0].lane1()) << "one loud channel drives both lanes";

    // Silence falls with the release coefficient, from where the last call ended.
    const double start = e[0].lane0();
    e = envelopeOf (strip, framesOf ({ TwoLane (0.0), TwoLane (0.0), TwoLane (0.0) }));

    for (int i = 0; i < 3; ++i)
    {
        // The power is i + 1 because the first silent frame already falls once: the values are
        // start times r, r squared and r cubed.
        EXPECT_NEAR (e[(size_t) i].lane0(), start * std::pow (release, i + 1), 1e-12);
        EXPECT_EQ (e[(size_t) i].lane0(), e[(size_t) i].lane1());
    }

    // An empty block changes nothing.
    const double before = strip.getEnvelope();
    SSE2Buffer empty, out;
    strip.computeEnvelope (empty, out);
    EXPECT_EQ (strip.getEnvelope(), before);

    // A new rate starts from 0; a rate that is not positive and finite is ignored.
    for (double bad : { 0.0, -44100.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        strip.setSampleRate (bad);
        EXPECT_EQ (strip.getSampleRate(), 88200.0);
        EXPECT_EQ (strip.getEnvelope(), before);
    }

    strip.setSampleRate (48000.0);
    EXPECT_EQ (strip.getEnvelope(), 0.0);

    // A peak at the threshold, or under it, is 0 dB over it.
    strip.getThresholdParameter().setValue (-12.0, nullptr, {}, false);
    // The threshold of -12 dB as an amplitude, about 0.251. The frames below are multiples of it,
    // so their distance from the threshold is known.
    const double t = std::pow (10.0, -12.0 / 20.0);
    // The first frame peaks at exactly the threshold through its negative lane, the second at a
    // tenth of it. Neither may lift the envelope, which the rate change has just set to 0.
    e = envelopeOf (strip, framesOf ({ TwoLane (-t, t * 0.5), TwoLane (t * 0.1, 0.0) }));
    EXPECT_NEAR (e[0].lane0(), 0.0, 1e-12);
    EXPECT_NEAR (e[1].lane0(), 0.0, 1e-12);

    // Over the threshold by the level relative to it: the left lane alone, negative, counts.
    strip.setSampleRate (88200.0);
    // The peak is four times the threshold, so the envelope is 12.04 dB. Reaching it in one frame
    // relies on attack 0 at 88.2 kHz, which is why that rate is set again first.
    e = envelopeOf (strip, framesOf ({ TwoLane (0.0, -4.0 * t) }));
    EXPECT_NEAR (e[0].lane0(), db (4.0), 1e-9);
    EXPECT_EQ (e[0].lane1(), e[0].lane0());
}

TEST (StripComp, CoefficientsStayWithinZeroAndOneSoTheEnvelopeNeverOvershoots)
{
    struct Case
    {
        double rate, attack;
    };

    // The rates run from 22.05 to 176.4 kHz, with attacks from the minimum up to 0.5. A one-pole
    // filter with a negative coefficient lands beyond its target: going from 0 to 6 with -0.1
    // would give 6.6.
    for (const auto& c : { Case { 44100.0, 0.0 }, Case { 44100.0, 0.01 }, Case { 22050.0, 0.1 }, Case { 88200.0, 0.0 }, Case { 176400.0, 0.5 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " attack " + juce::String (c.attack));
        StripComp strip;
        strip.setSampleRate (c.rate);
        strip.getAttackParameter().setValue (c.attack, nullptr, {}, false);

        for (double a : { 0.0, 0.25, 1.0 })
        {
            strip.getReleaseParameter().setValue (a, nullptr, {}, false);
            EXPECT_GE (strip.getReleaseCoefficient(), 0.0);
            EXPECT_LT (strip.getReleaseCoefficient(), 1.0);
        }

        EXPECT_GE (strip.getAttackCoefficient(), 0.0);
        EXPECT_LT (strip.getAttackCoefficient(), 1.0);

        // A steady level is approached from below, never passed.
        SSE2Buffer loud (2000), out (2000);

        for (int i = 0; i < loud.getSize(); ++i)
            loud[i] = TwoLane (2.0, 2.0);

        strip.computeEnvelope (loud, out);

        // ASSERT ends the test at the first frame too high instead of reporting up to 2000 of
        // them. The margin of 1e-12 allows for rounding alone.
        for (int i = 0; i < out.getSize(); ++i)
            ASSERT_LE (out[i].lane0(), db (2.0) + 1e-12) << "frame " << i;
    }
}

TEST (StripComp, ReadOutsOfAttackAndRelease)
{
    struct Case
    {
        double rate;
        bool isAttack;
        double value;
        const char* text;
    };

    // The percentage depends on the value alone, but the time depends on the rate too: release 0.3
    // reads 433.63 ms at 88.2 kHz and 433.61 ms at 44.1 kHz.
    const Case cases[] = {
        { 88200.0, true, 0.0, "0.00% (0.01ms)" },
        { 88200.0, true, 0.5, "50.00% (35.61ms)" },
        { 88200.0, false, 0.3, "30.00% (433.63ms)" },
        { 44100.0, false, 0.3, "30.00% (433.61ms)" },
    };

    for (const auto& c : cases)
    {
        StripComp strip;
        strip.setSampleRate (c.rate);
        auto& p = c.isAttack ? strip.getAttackParameter() : strip.getReleaseParameter();
        p.setValue (c.value, nullptr, {}, false);
        EXPECT_EQ (p.getText(), c.text);
    }

    // Before any rate the read-out ends, at the rate a strip starts with.
    StripComp unset, at44k;
    // The other strip is left without a rate, so equal texts show that a new strip behaves as if
    // set to 44.1 kHz.
    at44k.setSampleRate (44100.0);
    EXPECT_EQ (unset.getReleaseParameter().getText(), at44k.getReleaseParameter().getText());
    EXPECT_EQ (unset.getAttackParameter().getText(), at44k.getAttackParameter().getText());

    // Every other parameter reads nothing through the strip.
    EXPECT_EQ (unset.getValueText (unset.getMixParameter()), juce::String());
    EXPECT_EQ (unset.getMixParameter().getText(), "100.00%");
}

TEST (StripComp, NoAllocationPerBlock)
{
    StripComp strip;
    strip.setSampleRate (192000.0);
    SSE2Buffer detector (512), out (512);
    // The fixed seed gives the same detector signal on each run.
    juce::Random random (3);

    for (int i = 0; i < detector.getSize(); ++i)
        detector[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble());

    // Counting starts once the strip and both buffers exist, so just the hundred calls below are
    // measured.
    const vrakt::test::ScopedAllocationCounter counter;

    for (int i = 0; i < 100; ++i)
        strip.computeEnvelope (detector, out);

    EXPECT_EQ (counter.getCount(), 0u);
}
} // namespace
