/*
 * Checks EQ bands by what they do to a signal: sines and noise go through an EQ, and the output is
 * held against magnitudes and sections computed apart from it. The tests build an EQ with makeEq,
 * put bands in with addBand, and let the coefficients reach their targets before they measure. Two
 * scenes of eight bands run through the parameterised test in three channel modes. The other tests
 * look at Q, audibility, the spectral curve, gain text and the frame-by-frame glide.
 */
#include "EQTestSupport.h"

#include "framework/fx/DeZipper.h"

#include <gtest/gtest.h>

using namespace eqtest;

namespace
{
struct BandSpec
{
    int type;
    // gainValue is a fraction of the scene's gain range, not dB: with a range of 15 dB, 0.6 asks
    // for +9 dB.
    double hz, gainValue;
};

// Eight bands per scene, every type at least once; frequencies kept apart from the test tones.
const std::vector<BandSpec> cookbookScene = { { 0, 1000, 0.6 }, { 1, 200, 0.4 }, { 2, 6000, -0.5 }, { 3, 2500, 0.3 }, { 4, 15000, 0.1 }, { 5, 40, -0.2 }, { 6, 9000, 0.5 }, { 7, 1000, -0.3 } };
const std::vector<BandSpec> butterworthScene = { { 8, 60, 0.0 }, { 9, 30, 0.0 }, { 10, 16000, 0.0 }, { 0, 3000, -0.8 }, { 1, 120, 0.7 }, { 2, 9000, 0.2 }, { 0, 500, 0.3 }, { 7, 100, 0.2 } };
const double testTones[] = { 90.0, 700.0, 3300.0, 11000.0 };

struct ResponseCase
{
    const char* name;
    // Points at one of the two scenes above, which are static and so outlive the test cases.
    const std::vector<BandSpec>* bands;
    int channel; // 0 all, 1 left, 3 mid
};

class EQSceneBandResponse : public ::testing::TestWithParam<ResponseCase>
{
};

TEST_P (EQSceneBandResponse, SinesComeOutScaledByTheProductOfIndependentSections)
{
    const auto& c = GetParam();
    auto eq = makeEq();
    std::vector<EQSceneBand*> bands;

    for (const auto& spec : *c.bands)
        bands.push_back (addBand (*eq, spec.type, spec.hz, spec.gainValue, c.channel));

    // The coefficients glide to the targets from where they stood at the rate change.
    runSilence (*eq, 150000);

    for (const double f : testTones)
    {
        // The bands run one after another, so their linear gains multiply, which is the same as
        // adding their dB.
        double expected = 1.0;

        for (auto* band : bands)
            expected *= expectedMagnitude (*band, f);

        const auto [right, left] = measure (*eq, f);
        EXPECT_NEAR (toDb (left.amplitude), toDb (expected), 0.01) << c.name << " at " << f << " Hz";

        // A "left" band leaves the right channel alone; all and mid (with equal channels) filter both.
        const double expectedRight = c.channel == 1 ? 1.0 : expected;
        EXPECT_NEAR (toDb (right.amplitude), toDb (expectedRight), 0.01) << c.name << " at " << f << " Hz";

        if (c.channel == 3)
        {
            // With true the tone goes in as a side signal, which a mid band has to pass at gain 1
            // in both channels.
            const auto [sideRight, sideLeft] = measure (*eq, f, true);
            EXPECT_NEAR (sideRight.amplitude, 1.0, 1e-9) << "a mid band leaves the side signal alone";
            EXPECT_NEAR (sideLeft.amplitude, 1.0, 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Scenes, EQSceneBandResponse, ::testing::Values (ResponseCase { "cookbook all", &cookbookScene, 0 }, ResponseCase { "cookbook left", &cookbookScene, 1 }, ResponseCase { "cookbook mid", &cookbookScene, 3 }, ResponseCase { "butterworth all", &butterworthScene, 0 }, ResponseCase { "butterworth left", &butterworthScene, 1 }, ResponseCase { "butterworth mid", &butterworthScene, 3 }), [] (const auto& info)
                          {
                              // GoogleTest accepts letters, digits and underscores in these names,
                              // so the spaces are replaced. The juce::String stays in a local
                              // because toRawUTF8 points into it until std::string has copied the
                              // text.
                              auto name = juce::String (info.param.name).replace (" ", "_");
                              return std::string (name.toRawUTF8()); });

TEST (EQSceneBand, ASideBandPassesEqualChannelsUnchanged)
{
    // Equal channels have no side signal, so even a gain of 0.8 of the range finds nothing to
    // filter.
    auto eq = makeEq();
    addBand (*eq, 0, 1000, 0.8, 4);
    runSilence (*eq, 150000);

    const auto [right, left] = measure (*eq, 1000.0);
    EXPECT_NEAR (right.amplitude, 1.0, 1e-9);
    EXPECT_NEAR (left.amplitude, 1.0, 1e-9);
}

TEST (EQSceneBand, EffectiveQ)
{
    struct Case
    {
        const char* name;
        int type;
        double gainDb, widthValue, gainQ, boostValue, expected;
    };

    // A width of 0.2 gives a base Q of 0.1 ^ 0.2, about 0.631. The boosted peak then has 0.631 *
    // 1.25 * 0.501 = 0.395 and the cut one 0.631 * 1.25 / 0.501 = 1.574, where 1.25 is the gain-Q
    // term for 6 dB in either direction. The low pass and band pass cases take their Q from the
    // gain instead, as 100 ^ (gain / 15), and a width of 1.5 leaves it untouched.
    const double q = std::pow (10.0, -0.2);
    const Case cases[] = {
        { "boosted peak: boost factor multiplies", 0, 6.0, 0.2, 1.0, 0.3, q * (1.0 + 6.0 / 24.0) * std::pow (10.0, -0.3) },
        { "cut peak: boost factor divides", 0, -6.0, 0.2, 1.0, 0.3, q * (1.0 + 6.0 / 24.0) / std::pow (10.0, -0.3) },
        { "low pass at full range: Q 100", 4, 15.0, 1.5, 0.0, 0.0, 100.0 },
        { "low pass at 0 dB: Q 1", 4, 0.0, 1.5, 0.0, 0.0, 1.0 },
        { "band pass at half range: Q 10", 3, 7.5, 0.0, 0.0, 0.0, 10.0 },
    };

    for (const auto& c : cases)
    {
        auto eq = makeEq();
        auto* band = addBand (*eq, c.type, 1000, c.gainDb / 15.0);
        band->getWidthParameter().setValue (c.widthValue, nullptr, {}, true);
        band->getGainQInteractionParameter().setValue (c.gainQ, nullptr, {}, true);
        band->getBoostRatioParameter().setValue (c.boostValue, nullptr, {}, true);
        EXPECT_NEAR (band->getEffectiveQ(), c.expected, 1e-9) << c.name;
    }

    // The scene's "scaleQ" scales every band's Q by 0.1 ^ scaleQ.
    auto eq = makeEq();
    auto* band = addBand (*eq, 0, 1000, 0.0);
    eq->getScene().getScaleQParameter().setValue (0.5, nullptr, {}, true);
    // With the band's other settings at their defaults the Q is 1, so what remains is the scene's
    // factor, about 0.316.
    EXPECT_NEAR (band->getEffectiveQ(), std::pow (0.1, 0.5), 1e-9);
}

TEST (EQSceneBand, TheSceneGainRangeZeroMakesEveryBandInaudible)
{
    auto eq = makeEq();
    auto* band = addBand (*eq, 0, 1000, 0.5);
    EXPECT_TRUE (band->isAudible());

    eq->getScene().getScaleParameter().setValue (0.0, nullptr, {}, true);
    EXPECT_FALSE (band->isAudible());
    // A range of 0 leaves nothing to divide the gain by; the position has to stay at 0.5, where 0
    // dB lies.
    EXPECT_DOUBLE_EQ (eq->getScene().gainToPosition (6.0), 0.5);
}

TEST (EQSceneBand, SpectralResponse)
{
    auto eq = makeEq();
    // A high shelf: its gain at the Nyquist frequency is not its gain at 0 Hz.
    auto* band = addBand (*eq, 2, 1000, 0.6);
    band->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);

    // With N = 1 nothing is written.
    SSE2Buffer lr (1), ms (1);
    // A marker value, so that an untouched buffer can be told from a written one.
    lr[0] = ms[0] = TwoLane (7.0);
    band->fillSpectralResponse (lr, ms);
    EXPECT_EQ (lr[0].lane0(), 7.0);

    const int n = 1024;
    lr.setSize (n);
    ms.setSize (n);
    band->fillSpectralResponse (lr, ms);

    // Bin k's real part, the Nyquist bin at N/2, and bin k's imaginary part at N/2 + k.
    const int k = 6;
    EXPECT_NEAR (lr[k].lane0(), band->getMagnitudeAt (k * rate / n), 1e-12);
    // The real and the imaginary slot carry the same factor, so multiplying slot by slot scales a
    // bin without turning its phase. The tolerance of 0 asks for identical values.
    EXPECT_NEAR (lr[n / 2 + k].lane1(), lr[k].lane1(), 0.0);
    EXPECT_NEAR (lr[n / 2].lane0(), band->getMagnitudeAt (rate / 2), 1e-12);
    // Slots 0 and N/2 belong to different bins, and the shelf makes a mix-up of the two visible.
    EXPECT_NE (lr[n / 2].lane0(), lr[0].lane0());
    EXPECT_EQ (ms[k].lane0(), 1.0);
}

TEST (EQSceneBand, GainTextIsAFractionOfTheSceneRange)
{
    auto eq = makeEq();
    auto* band = addBand (*eq, 0, 1000, 0.0);
    EXPECT_DOUBLE_EQ (band->getValueFromText (band->getGainParameter(), "6"), 6.0 / 15.0);
    // Text that is no number keeps the present value.
    EXPECT_DOUBLE_EQ (band->getValueFromText (band->getGainParameter(), "x"), band->getGainParameter().getValue());

    EQSceneBand alone (false);
    // Without a scene there is no range to take a fraction of, and the result is 0.
    EXPECT_DOUBLE_EQ (alone.getValueFromText (alone.getGainParameter(), "6"), 0.0);
}
} // namespace

// Recomputes the band's output from outside: gain factor, angle and width step towards their
// targets, a section is designed from them, and its difference equation runs on the same noise.
// Matching within 1e-9 also pins down the frame at which the band changes from stepped sections to
// the target's.
TEST (EQSceneBand, AGlideRunsTheSteppedSectionOfEveryFrameThenTheTargetsOwn)
{
    // Blocks of 1000 frames: a glide ends inside a block and leaves the target's run a remainder.
    constexpr int blockSize = 1000, numFrames = 90000;
    // Dividing by rate makes the glide last about equally long in seconds at any rate.
    const double convergence = 1e-8, a = 44.1 / rate, b = 1.0 - a;

    for (const int type : { (int) BandType::peak, (int) BandType::lowShelf, (int) BandType::bandPass, (int) BandType::lowPass })
    {
        auto eq = makeEq();
        auto* band = addBand (*eq, type, 1000.0, 0.5);
        band->settleGlide();
        const BiquadSection from = band->getSection();

        band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (3000.0), nullptr, {}, true);
        band->getGainParameter().setValue (-0.4, nullptr, {}, true);
        band->getWidthParameter().setValue (0.2, nullptr, {}, true);
        // getSection already answers with the target's section, while the filter itself still
        // starts from the settled one.
        const BiquadSection to = band->getSection();
        ASSERT_GT (std::abs (to.angularFrequency - from.angularFrequency), 0.01);

        double gainFactor = from.gainFactor, angle = from.angularFrequency, width = from.width;
        double x1[2] = {}, x2[2] = {}, y1[2] = {}, y2[2] = {};
        juce::Random random (17);
        SSE2Buffer in (blockSize), out (blockSize);
        double worst = 0.0;
        int glideFrames = 0;

        for (int done = 0; done < numFrames; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
                in[i] = TwoLane (random.nextDouble() * 2.0 - 1.0, random.nextDouble() * 2.0 - 1.0);

            band->filterBlock (in, out);

            for (int i = 0; i < blockSize; ++i)
            {
                // The target's own section applies once the three values are within 1e-8; while
                // one of them is further off, all three step. Stepping comes before the design, so
                // the first frame already runs a section one step away from the start.
                BiquadSection s = to;

                if (std::abs (gainFactor - to.gainFactor) > convergence || std::abs (angle - to.angularFrequency) > convergence
                    || std::abs (width - to.width) > convergence)
                {
                    gainFactor = DeZipper::step (gainFactor, to.gainFactor, a, b);
                    angle = DeZipper::step (angle, to.angularFrequency, a, b);
                    width = DeZipper::step (width, to.width, a, b);
                    s = BiquadPeakEQCoeffs::designSection (type, gainFactor, angle, width);
                    ++glideFrames;
                }

                for (int l = 0; l < 2; ++l)
                {
                    const double x = l == 0 ? in[i].lane0() : in[i].lane1();
                    // Direct form I: the history holds past inputs and outputs per lane, so it
                    // stays valid when the coefficients change from one frame to the next.
                    const double y = s.b0 * x + s.b1 * x1[l] + s.b2 * x2[l] - s.a1 * y1[l] - s.a2 * y2[l];
                    x2[l] = x1[l];
                    x1[l] = x;
                    y2[l] = y1[l];
                    y1[l] = y;
                    worst = std::max (worst, std::abs (y - (l == 0 ? out[i].lane0() : out[i].lane1())));
                }
            }
        }

        // The glide has to outlast one block and end more than a block before the input does, so
        // that both the stepped and the target's sections get a long run.
        EXPECT_GT (glideFrames, blockSize) << "type " << type;
        EXPECT_LT (glideFrames, numFrames - blockSize) << "type " << type;
        EXPECT_LT (worst, 1e-9) << "type " << type;
    }
}
