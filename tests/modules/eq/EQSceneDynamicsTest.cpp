/*
 * Checks bands whose effect depends on a level: with a ratio other than 0, a band mixes its dry
 * input with its filtered output, and an envelope of the detected signal sets the mix. The tests
 * work out the expected mix from closed formulas or a twin EQ and compare it with the output and
 * the band's dynamic weight. The detected signal is the band's own input, that input through a
 * detector band, a second channel pair, or the held block of another EQ found by name. Further
 * tests cover saving, the drawn curve, allocations and edits from a second thread.
 */
#include "EQTestSupport.h"
#include "framework/fx/MultiFXChain.h"
#include "modules/eq/EQScene.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace eqtest;

namespace
{
constexpr double bandHz = 1000.0;
// +12 dB on the scene's default range of 15 dB.
constexpr double plus12 = 12.0 / 15.0;

/** A peak band on one EQ made dynamic, and its static twin on another. */
struct DynamicPair
{
    // Both bands get the same settings, so the static one's output is the filtered signal that the
    // dynamic one mixes in. The detector band is taken off so that the level of the whole input
    // counts, which the tests can state exactly.
    explicit DynamicPair (double gainValue = plus12)
    {
        dynamicBand = addBand (*dynamicEq, 0, bandHz, gainValue);
        staticBand = addBand (*staticEq, 0, bandHz, gainValue);
        dynamicBand->setBandPassDetector (false);
    }

    void setRatio (double r) { dynamicBand->getRatioParameter().setValue (r, nullptr, {}, true); }
    void setThreshold (double db) { dynamicBand->getStrip().getThresholdParameter().setValue (db, nullptr, {}, true); }

    /** Both EQs on the same input; every output frame of the dynamic one against dry and filtered. */
    void compare (const std::function<TwoLane (int)>& source, const std::function<void (int, TwoLane dry, TwoLane filtered, TwoLane out)>& check, int numFrames = 4096)
    {
        // The static EQ runs through to the end first, and its frames are kept for the second run.
        // source is called again for the same n, even within check, so it has to depend on n
        // alone.
        std::vector<TwoLane> filtered ((size_t) numFrames);
        run (*staticEq, numFrames, source, [&] (int n, TwoLane y)
             { filtered[(size_t) n] = y; });
        run (*dynamicEq, numFrames, source, [&] (int n, TwoLane y)
             { check (n, source (n), filtered[(size_t) n], y); });
    }

    // The EQs are members with initialisers, so they exist before the constructor body adds bands
    // to them. The band pointers below point into them and are not owned.
    std::unique_ptr<EQScenes> dynamicEq = makeEq(), staticEq = makeEq();
    EQSceneBand* dynamicBand = nullptr;
    EQSceneBand* staticBand = nullptr;
};

/** The right lane a steady 1 (its peak sets the level for both lanes), the left a sine at the band. */
TwoLane steadyLevelWithTone (int n, double level = 1.0)
{
    // At level 1 the detection sees 0 dB, so the dB over a threshold is simply the threshold with
    // its sign turned. The tone peaks at a quarter of that and never sets the level.
    return TwoLane (level, 0.25 * level * std::sin (juce::MathConstants<double>::twoPi * bandHz * n / rate));
}

/** The share of the filtered signal that lets gainShare of the +12 dB be heard at the band's centre,
    where the peak's gain is G: the mix gives 1 + w (G - 1) there. */
double filteredShare (double gainShare)
{
    // For a gainShare of 0.5, g is 3.981 and the result is (1.995 - 1) / 2.981 = 0.334. Put back
    // into the mix, 1 + 0.334 * 2.981 = 1.995, which is +6 dB, half of the 12. The share of the
    // signal is therefore not the share of the dB.
    const double g = std::pow (10.0, 12.0 / 20.0);
    return (std::pow (g, gainShare) - 1.0) / (g - 1.0);
}

// An ASSERT in a helper leaves the helper, not the test that called it, so a loop over frames goes
// on and may report many frames.
void expectNear (TwoLane actual, TwoLane expected, double tolerance, int frame)
{
    ASSERT_NEAR (actual.lane0(), expected.lane0(), tolerance) << "frame " << frame;
    ASSERT_NEAR (actual.lane1(), expected.lane1(), tolerance) << "frame " << frame;
}

TEST (EQSceneDynamics, TheMixOfDryAndFilteredFollowsTheEnvelope)
{
    // The weight is the dB over the threshold times the size of the ratio, limited to the band's
    // 12 dB and divided by 12: a ratio of 0.5 at 12 dB over gives 6 / 12 = 0.5. A positive ratio
    // hears that share of the gain, a negative one the rest, so at ratio -1 a weight of 1 means
    // all dry. A level of 0.5 is about -6 dB and lies under a threshold of 0.
    struct Case
    {
        const char* name;
        double ratio, thresholdDb, level, rangeDb, weight, expectedMix;
    };

    // expectedMix: the share of the band's gain in dB that is heard; the filtered signal's share of
    // the mix follows from it, the rest is dry, all of it times the range.
    const Case cases[] = {
        { "ratio 1, 6 dB over: half the gain", 1.0, -6.0, 1.0, 0.0, 0.5, 0.5 },
        { "ratio 0.5, 12 dB over: half the gain", 0.5, -12.0, 1.0, 0.0, 0.5, 0.5 },
        { "ratio 1, 18 dB over: all filtered", 1.0, -18.0, 1.0, 0.0, 1.0, 1.0 },
        { "ratio 1, under the threshold: all dry", 1.0, 0.0, 0.5, 0.0, 0.0, 0.0 },
        { "ratio -1, under the threshold: all filtered", -1.0, 0.0, 0.5, 0.0, 0.0, 1.0 },
        { "ratio -1, 12 dB over: all dry", -1.0, -12.0, 1.0, 0.0, 1.0, 0.0 },
        { "ratio -1, 20 dB over: all dry", -1.0, -20.0, 1.0, 0.0, 1.0, 0.0 },
        { "ratio 1, 6 dB over, range -6 dB", 1.0, -6.0, 1.0, -6.0, 0.5, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DynamicPair pair;
        pair.setRatio (c.ratio);
        pair.setThreshold (c.thresholdDb);
        pair.dynamicBand->getRangeParameter().setValue (c.rangeDb, nullptr, {}, true);
        // The range scales dry and filtered alike; -6 dB is a factor of about 0.501 on the whole
        // mix.
        const double r = std::pow (10.0, c.rangeDb / 20.0);

        pair.compare ([&] (int n)
                      { return steadyLevelWithTone (n, c.level); },
                      [&] (int n, TwoLane dry, TwoLane filtered, TwoLane out)
                      {
                          // After the attack has settled.
                          if (n >= 200)
                              expectNear (out, TwoLane (r) * (TwoLane (1.0 - filteredShare (c.expectedMix)) * dry + TwoLane (filteredShare (c.expectedMix)) * filtered), 1e-9, n);
                      });

        // The weight left by the last block. Both lanes have it although the left one is quieter,
        // since the louder lane sets the level for both.
        EXPECT_NEAR (pair.dynamicBand->getDynamicWeight().lane0(), c.weight, 1e-9);
        EXPECT_NEAR (pair.dynamicBand->getDynamicWeight().lane1(), c.weight, 1e-9);
    }
}

TEST (EQSceneDynamics, InactiveDynamicsLeaveAStaticBandThatTheRangeDoesNotTouch)
{
    // Three ways to have no dynamics: a ratio of 0, the bypass, and a gain of 0 dB, where dry and
    // filtered would not differ. The range is set to -6 dB in each, and would show at once if it
    // were applied.
    struct Case
    {
        const char* name;
        double ratio;
        bool bypassDynamics;
        double gainValue;
    };

    const Case cases[] = {
        { "ratio 0", 0.0, false, plus12 },
        { "bypassed", 1.0, true, plus12 },
        { "gain 0 dB", 1.0, false, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DynamicPair pair (c.gainValue);
        pair.setRatio (c.ratio);
        pair.setThreshold (-6.0);
        pair.dynamicBand->getBypassDynamicsParameter().setValue (c.bypassDynamics ? 1.0 : 0.0, nullptr, {}, true);
        pair.dynamicBand->getRangeParameter().setValue (-6.0, nullptr, {}, true);
        EXPECT_FALSE (pair.dynamicBand->appliesDynamicMix());

        // A tolerance of 0 asks for the very same numbers as the static twin, so a mix that merely
        // comes out close to all filtered would fail.
        pair.compare ([] (int n)
                      { return steadyLevelWithTone (n); },
                      [] (int n, TwoLane, TwoLane filtered, TwoLane out)
                      { expectNear (out, filtered, 0.0, n); });

        EXPECT_EQ (pair.dynamicBand->getDynamicWeight().lane0(), 1.0) << "the weight until the first dynamic block";
    }
}

TEST (EQSceneDynamics, BypassingTheDynamicsMakesTheBandStaticAtOnceAndKeepsTheLastWeight)
{
    DynamicPair pair;
    pair.setRatio (1.0);
    pair.setThreshold (-6.0);
    // Blocks are handed over by hand here, because the bypass has to switch between two known
    // blocks. processOversampled works in place, so both buffers are filled anew before each call.
    SSE2Buffer dynamicBlock (512), staticBlock (512);

    // The offset carries the tone's phase on from block to block; starting at 0 again would put a
    // step into the input.
    auto fill = [] (SSE2Buffer& b, int offset)
    {
        for (int i = 0; i < b.getSize(); ++i)
            b[i] = steadyLevelWithTone (offset + i);
    };

    // Four blocks are 2048 frames, long enough for the attack to settle at 6 dB over, half of the
    // band's 12.
    for (int k = 0; k < 4; ++k)
    {
        fill (dynamicBlock, k * 512);
        fill (staticBlock, k * 512);
        pair.dynamicEq->processOversampled (dynamicBlock);
        pair.staticEq->processOversampled (staticBlock);
    }

    const double weight = pair.dynamicBand->getDynamicWeight().lane0();
    EXPECT_NEAR (weight, 0.5, 1e-9);

    pair.dynamicBand->getBypassDynamicsParameter().setValue (1.0, nullptr, {}, true);
    fill (dynamicBlock, 4 * 512);
    fill (staticBlock, 4 * 512);
    pair.dynamicEq->processOversampled (dynamicBlock);
    pair.staticEq->processOversampled (staticBlock);

    // Equality from the first frame after the switch needs a filter whose history matches the
    // static twin's, so the filter must have been running on the full input while the mix was on.
    // There is no crossfade either.
    for (int i = 0; i < 512; ++i)
        expectNear (dynamicBlock[i], staticBlock[i], 0.0, i);

    // The static block must not touch the weight; it keeps the value of the last dynamic block.
    EXPECT_EQ (pair.dynamicBand->getDynamicWeight().lane0(), weight);
}

TEST (EQSceneDynamics, TheDetectorBandNarrowsTheDetectionToTheBand)
{
    // A loud tone a decade above a band at 1 kHz: heard whole it drives the filter fully in, through the
    // detector band it stays near the threshold.
    auto loudHighTone = [] (int n)
    {
        // A full-scale sine is 20 dB over the threshold of -20 dB used below, more than the band's
        // 12 dB, so without a detector band the weight reaches its limit of 1.
        const double x = std::sin (juce::MathConstants<double>::twoPi * 10000.0 * n / rate);
        return TwoLane (x, x);
    };

    double weights[2] {};

    for (const bool withDetector : { false, true })
    {
        auto eq = makeEq();
        auto* band = addBand (*eq, 0, bandHz, plus12);
        band->setBandPassDetector (withDetector);
        band->getRatioParameter().setValue (1.0, nullptr, {}, true);
        band->getStrip().getThresholdParameter().setValue (-20.0, nullptr, {}, true);
        EXPECT_EQ (band->hasBandPassDetector(), withDetector);
        // The output is of no interest here; the run is long enough for the detector band and the
        // envelope to settle.
        run (*eq, 40000, loudHighTone, [] (int, TwoLane) {});
        weights[withDetector ? 1 : 0] = band->getDynamicWeight().lane0();
    }

    EXPECT_GT (weights[0], 0.99);
    // Under 0.5 means that less than 6 dB over the threshold got through the detector band, from a
    // tone that went in 20 dB over.
    EXPECT_LT (weights[1], 0.5);
}

TEST (EQSceneDynamics, TheDetectorTracksFreqAndQWhileTheDynamicsAreActive)
{
    auto eq = makeEq();
    auto* band = addBand (*eq, 0, 2000, plus12);
    auto* detector = band->getBandPassDetector();
    ASSERT_NE (detector, nullptr) << "a band the editor adds has a detector";
    EXPECT_TRUE (detector->isAuxiliary());
    EXPECT_EQ (detector->getCurrentType(), (int) BandType::bandPass);
    EXPECT_EQ (detector->getScene(), &eq->getScene());

    // A ratio other than 0 makes the dynamics active, the state in which the detector is expected
    // to follow the band.
    band->getRatioParameter().setValue (0.5, nullptr, {}, true);

    struct Change
    {
        double hz, q;
    };

    // Two changes in opposite directions, so that a detector that had followed just once, or kept
    // its first settings, would be found out.
    for (const auto& c : { Change { 300.0, 0.4 }, Change { 7000.0, 0.9 } })
    {
        band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (c.hz), nullptr, {}, true);
        band->getWidthParameter().setValue (c.q, nullptr, {}, true);
        EXPECT_NEAR (detector->getFrequencyParameter().getFrequencyHz(), c.hz, 1e-6);
        EXPECT_EQ (detector->getWidthParameter().getValue(), band->getWidthParameter().getValue());

        // It narrows by the band's own Q, boost ratio and gain-Q interaction included.
        EXPECT_NEAR (detector->getEffectiveQ(), band->getEffectiveQ(), 1e-12);
        // The detector's own curve an octave above its centre, against an independent band pass of
        // the band's Q: this shows that the copied settings reach the coefficients, not merely the
        // parameters.
        EXPECT_NEAR (detector->getMagnitudeAt (2.0 * c.hz), std::abs (cookbookResponse (3, c.hz, 0.0, band->getEffectiveQ(), 2.0 * c.hz)), 1e-9);
    }

    // A band pass takes its resonance from its gain; a gain band has no Q, and the detector keeps its own.
    band->setType ((int) BandType::bandPass, nullptr);
    band->getGainParameter().setValue (0.4, nullptr, {}, true);
    EXPECT_NEAR (detector->getEffectiveQ(), band->getEffectiveQ(), 1e-12);
    // Makes the equality above mean something: the gain has moved the Q well away from 1.
    EXPECT_GT (band->getEffectiveQ(), 2.0);
    band->setType ((int) BandType::gain, nullptr);
    EXPECT_NEAR (detector->getEffectiveQ(), 1.0, 1e-12);

    // A detector made again while the dynamics run starts where the band is.
    band->setBandPassDetector (false);
    band->setBandPassDetector (true);
    // The earlier detector went with the call that switched it off, so the old pointer must not be
    // used again.
    detector = band->getBandPassDetector();
    ASSERT_NE (detector, nullptr);
    // 7000 Hz is what the last round of the loop left on the band. The new detector has to take
    // over frequency, width and rate when it is made, as no parameter change follows that would
    // bring them.
    EXPECT_NEAR (detector->getFrequencyParameter().getFrequencyHz(), 7000.0, 1e-6);
    EXPECT_EQ (detector->getWidthParameter().getValue(), band->getWidthParameter().getValue());
    EXPECT_EQ (detector->getBandRate(), band->getBandRate());
}

/** The horizontal graph position at which the scene draws hz. */
double positionOf (const EQScene& scene, double hz)
{
    // Bisection, which relies on the frequency rising with the position and on the answer lying
    // between -4 and 4. One hundred halvings take the interval of 8 down to the resolution of a
    // double.
    double low = -4.0, high = 4.0;

    for (int i = 0; i < 100; ++i)
    {
        // The conditional picks the bound to move: with mid too low in frequency the lower one
        // comes up, otherwise the upper one comes down.
        const double mid = 0.5 * (low + high);
        (scene.positionToFrequency (mid) < hz ? low : high) = mid;
    }

    return 0.5 * (low + high);
}

TEST (EQSceneDynamics, TheGainShownIsTheGainHeardForEveryType)
{
    // One entry per band type, with two tones at which the drawn curve is compared with a measured
    // sine.
    struct Kind
    {
        int type;
        double hz, gainDb;
        double tones[2]; // the second, for the high passes, deep in the passband
    };

    const Kind kinds[] = {
        { 0, 1000, 12, { 1000, 1600 } },
        { 1, 300, 9, { 60, 400 } },
        { 2, 5000, -9, { 4000, 15000 } },
        { 3, 2000, 6, { 2000, 3000 } },
        { 4, 3000, 6, { 3000, 8000 } },
        { 5, 400, 6, { 250, 8000 } },
        { 6, 2000, 6, { 1800, 2600 } },
        { 7, 1000, -6, { 500, 5000 } },
        { 8, 200, 6, { 150, 4000 } },
        { 9, 500, 6, { 300, 10000 } },
        { 10, 2000, 6, { 5000, 600 } },
    };

    for (const auto& kind : kinds)
    {
        for (const double ratio : { 1.0, -1.0 })
        {
            // A new EQ for each ratio. Within it the levels go upwards, so each step is reached
            // through the attack and none has to wait for a release.
            auto eq = makeEq();
            auto& scene = eq->getScene();
            auto* band = addBand (*eq, kind.type, kind.hz, kind.gainDb / scene.getGainRange());
            band->setBandPassDetector (false);
            band->getRatioParameter().setValue (ratio, nullptr, {}, true);
            band->getStrip().getThresholdParameter().setValue (0.0, nullptr, {}, true);
            const double range = scene.getGainRange();

            // Level steps up through the band's gain: a quarter, half and three quarters of it over the
            // threshold, each reached by the attack.
            for (const double step : { 0.25, 0.5, 0.75 })
            {
                for (const double tone : kind.tones)
                {
                    SCOPED_TRACE ("type " + std::to_string (kind.type) + ", ratio " + std::to_string (ratio) + ", " + std::to_string (tone) + " Hz, step " + std::to_string (step));
                    // With the threshold at 0 dB the level itself is the dB over it: half of a 12
                    // dB gain is 6 dB, an amplitude of about 1.995. abs lets bands that cut use
                    // the same steps.
                    const double level = std::pow (10.0, step * std::abs (kind.gainDb) / 20.0);

                    // The right lane's steady level sets the detection; the left carries the tone, below it.
                    auto source = [&] (int n)
                    { return TwoLane (level, 0.25 * level * std::sin (juce::MathConstants<double>::twoPi * tone * n / rate)); };

                    std::vector<double> left;
                    // The first 30000 frames let envelope and filter settle after the change of
                    // level or tone and are left out of the fit.
                    constexpr int settle = 30000, length = 30000;
                    run (*eq, settle + length, source, [&] (int n, TwoLane y)
                         {
                             if (n >= settle)
                                 left.push_back (y.lane1()); });

                    // step times the gain over the threshold, divided by the gain, is step again,
                    // whatever the type and the sign of the ratio.
                    EXPECT_NEAR (band->getDynamicWeight().lane0(), step, 1e-6);
                    // Compared with the tone's own amplitude going in, so the level of the step
                    // drops out of the result.
                    const double heard = toDb (fitSine (left, settle, tone).amplitude / (0.25 * level));
                    // Positions run downwards: 0.5 is 0 dB and 0 the full range up. With a range
                    // of 15, a position of 0.3 reads as (0.5 - 0.3) * 2 * 15 = 6 dB. The argument
                    // true asks for the curve as the dynamics shape it at this moment, so it has
                    // to be read after the run.
                    const double shown = (0.5 - band->getDisplayResponse (positionOf (scene, tone), true)) * 2.0 * range;
                    EXPECT_NEAR (shown, heard, 0.25);

                    // tone is a copy of the array's element, so comparing doubles with == is exact
                    // here.
                    if (tone == kind.tones[1] && (kind.type == 5 || kind.type == 8 || kind.type == 9))
                        EXPECT_NEAR (heard, 0.0, 0.1) << "a dynamic high pass passes its passband";
                }
            }
        }
    }
}

TEST (EQSceneDynamics, DynamicSettingsRoundTrip)
{
    auto eq = makeEq();
    auto* band = addBand (*eq, 0, bandHz, plus12);
    // These settings differ from what the new band starts with where it matters: an added band has
    // a detector, so it is taken off. A setting that was not saved would otherwise come back as
    // its default and pass unnoticed.
    band->setBandPassDetector (false);
    band->setExternalSideChain (true);
    band->setSideChainSourceName ("EQ7");
    band->getRatioParameter().setValue (-0.75, nullptr, {}, true);
    band->getStrip().getThresholdParameter().setValue (-24.0, nullptr, {}, true);
    band->getStrip().getAttackParameter().setValue (0.2, nullptr, {}, true);
    band->getStrip().getReleaseParameter().setValue (0.6, nullptr, {}, true);

    juce::XmlElement saved ("eq");
    eq->writeXmlElement (saved, 0);

    auto copy = makeEq();
    copy->readXmlElement (saved, 0, nullptr);
    // Stops the test before getFirst is used on an empty list.
    ASSERT_EQ (copy->getScene().getTypedItems().size(), 1);
    auto* read = copy->getScene().getTypedItems().getFirst();

    EXPECT_FALSE (read->hasBandPassDetector());
    EXPECT_TRUE (read->usesExternalSideChain());
    EXPECT_EQ (read->getSideChainSourceName(), "EQ7");
    EXPECT_EQ (read->getRatioParameter().getValue(), -0.75);
    EXPECT_EQ (read->getStrip().getThresholdParameter().getValue(), -24.0);
    // 0.2 and 0.6 have no exact binary form, so equality also requires the saved text to carry
    // enough digits.
    EXPECT_EQ (read->getStrip().getAttackParameter().getValue(), 0.2);
    EXPECT_EQ (read->getStrip().getReleaseParameter().getValue(), 0.6);

    // And back: a detector again, no side chain.
    band->setBandPassDetector (true);
    band->setExternalSideChain (false);
    band->setSideChainSourceName ({});
    juce::XmlElement again ("eq");
    eq->writeXmlElement (again, 0);
    // Read into the EQ that already holds the first state, so the second one has to clear the side
    // chain flag and the source name as well as set the detector.
    copy->readXmlElement (again, 0, nullptr);
    // Fetched again, because reading a state may replace the bands and leave the earlier pointer
    // dangling.
    read = copy->getScene().getTypedItems().getFirst();
    EXPECT_TRUE (read->hasBandPassDetector());
    EXPECT_FALSE (read->usesExternalSideChain());
    EXPECT_EQ (read->getSideChainSourceName(), juce::String());
}

TEST (EQSceneDynamics, NoAllocationPerBlock)
{
    for (const bool linear : { false, true })
    {
        SCOPED_TRACE (linear ? "linear phase" : "minimum phase");
        auto eq = makeEq (1024);

        // Two bands in one EQ, one with a detector and a positive ratio, the other without and
        // with a negative one, so that the same blocks pass through both paths.
        for (const bool withDetector : { false, true })
        {
            auto* band = addBand (*eq, 0, withDetector ? 800.0 : 3000.0, withDetector ? plus12 : -plus12);
            // A detector made after the band was prepared, as a state read later makes it.
            band->setBandPassDetector (false);
            band->setBandPassDetector (withDetector);
            band->getRatioParameter().setValue (withDetector ? 0.7 : -0.4, nullptr, {}, true);
            band->getStrip().getThresholdParameter().setValue (-30.0, nullptr, {}, true);
            band->getLinearPhaseParameter().setValue (linear ? 1.0 : 0.0, nullptr, {}, true);
            band->getTransformer().setMaximumWait (5000);
        }

        // Made at its largest size before the counter starts; the later calls of setSize stay
        // within it and are counted too.
        SSE2Buffer block (1024);
        juce::Random random (11);
        const vrakt::test::ScopedAllocationCounter counter;

        for (int i = 0; i < 300; ++i)
        {
            // Sizes go 16, 32, 64 up to 1024 and start over, so a block is often larger than the
            // one before it. Scratch memory that grew with the block would show.
            const int n = 16 << (i % 7);
            block.setSize (n);

            for (int k = 0; k < n; ++k)
                block[k] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);

            eq->processOversampled (block);
        }

        EXPECT_EQ (counter.getCount(), 0u);
    }
}
} // namespace

namespace
{
constexpr int chainBlock = 512;

/** An EQ in a chain at the host rate with two channel pairs: the main pair and the side chain. */
struct ChainedEq
{
    explicit ChainedEq (int channels, bool linear)
        : buffer (channels, chainBlock)
    {
        // The chain is prepared before it receives the EQ. The EQ then gets its channel counts
        // before prepareToPlay, so that it is prepared with the second pair already known.
        chain.prepareItems (chainBlock, hostRate);
        eq = new EQScenes (false);
        eq->moveToList (&chain, -1, nullptr);
        eq->setChannelCounts (channels, channels);
        eq->prepareToPlay (hostRate, chainBlock);

        // The 0.5 is just a position to start from; the next line sets the frequency in Hz.
        band = eq->getScene().addBand (nullptr, 0, 0.5, plus12);
        band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (bandHz), nullptr, {}, true);
        band->setBandPassDetector (false);
        band->getTransformer().setMaximumWait (5000);
        band->getLinearPhaseParameter().setValue (linear ? 1.0 : 0.0, nullptr, {}, true);
        // The closed-form coefficients further down contain these two values, 0.5 and 0.3, as
        // literals. Changing one here means changing it there.
        band->getStrip().getAttackParameter().setValue (0.5, nullptr, {}, true);
        band->getStrip().getReleaseParameter().setValue (0.3, nullptr, {}, true);
        band->getRatioParameter().setValue (1.0, nullptr, {}, true);
        band->setExternalSideChain (true);
    }

    /** Renders whole blocks for numFrames: main gives the first pair's frame n, side the second's; sink sees the first pair. */
    void run (int numFrames, const std::function<double (int)>& main, const std::function<double (int)>& side, const std::function<void (int, double, double)>& sink)
    {
        // numFrames is rounded up to whole blocks, so sink can see up to 511 frames more: 48000
        // become 94 blocks or 48128 frames. Tables indexed by sink need room for that.
        for (int done = 0; done < numFrames; done += chainBlock)
        {
            // processBlock overwrites the buffer, so the side pair has to be written anew for each
            // block as well.
            for (int i = 0; i < chainBlock; ++i)
                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.setSample (c, i, (float) (c < 2 ? main (done + i) : side (done + i)));

            eq->processBlock (buffer);

            for (int i = 0; i < chainBlock; ++i)
                sink (done + i, buffer.getSample (0, i), buffer.getSample (1, i));
        }
    }

    MultiFXChain chain;
    EQScenes* eq = nullptr;
    EQSceneBand* band = nullptr;
    juce::AudioBuffer<float> buffer;
};

double tone (int n) { return 0.25 * std::sin (juce::MathConstants<double>::twoPi * bandHz * n / hostRate); }

// The side chain's level in dB over the 0 dB threshold: 3, a step up to 9, and back.
constexpr int stepUp = 30000, stepDown = 36000, chainLength = 48000;
// Room for the linear-phase band's delay after the steps.
constexpr int envelopeLength = 80000;
double sideLevelDb (int n) { return n >= stepUp && n < stepDown ? 9.0 : 3.0; }
double sideChain (int n) { return std::pow (10.0, sideLevelDb (n) / 20.0); }

TEST (EQSceneDynamics, AnExternalSideChainDrivesTheMixFrameByFrame)
{
    // At 44.1 kHz k is 2, and the coefficients come to about 0.99695 for the attack and 0.99975
    // for the release. The distance to a new level thus shrinks by a factor of e in about 328 and
    // 3994 frames.
    const double k = 88200.0 / hostRate;
    // At 44.1 kHz attack 0.5 and release 0.3 give weights inside 0..1.
    const double attack = 1.0 - k * (std::sqrt (0.5) * (1.0 - std::pow (0.3, 0.0001)) + (1.0 - std::sqrt (0.5)) * (1.0 - std::pow (0.495, 0.007)));
    const double release = 1.0 - k * (1.0 - std::pow (0.95 * 0.3 + 0.001, 0.0001));

    // The envelope in closed form, segment by segment: each level is approached geometrically.
    std::vector<double> weight ((size_t) envelopeLength);
    double start = 0.0;

    for (int n = 0, segmentStart = 0; n < envelopeLength; ++n)
    {
        if (n == stepUp || n == stepDown)
        {
            // The weight times 12 gives back the envelope in dB. This holds because the levels of
            // 3 and 9 dB stay inside 0 to 12, where the limit takes nothing away.
            start = weight[(size_t) n - 1] * 12.0;
            segmentStart = n;
        }

        const double x = sideLevelDb (n);
        const double c = x > start ? attack : release;
        // The + 1 is there because the first frame of a segment has already moved one step. For
        // the last one, 12000 frames after the step down, 3 + 6 * 0.99975 ^ 12000 is about 3.3 dB,
        // a weight of 0.275.
        const double e = x + (start - x) * std::pow (c, n - segmentStart + 1);
        weight[(size_t) n] = juce::jlimit (0.0, 12.0, e) / 12.0;
    }

    const double g = std::pow (10.0, 12.0 / 20.0);

    for (const bool linear : { false, true })
    {
        SCOPED_TRACE (linear ? "linear phase" : "minimum phase");
        ChainedEq chained (4, linear);
        ASSERT_NEAR (chained.band->getStrip().getAttackCoefficient(), attack, 1e-12);
        ASSERT_NEAR (chained.band->getStrip().getReleaseCoefficient(), release, 1e-12);
        const int delay = chained.band->getLatencySamples();
        EXPECT_EQ (delay > 0, linear);
        ASSERT_LT (delay, envelopeLength - chainLength);
        // The buffers hold floats, which limits how close the minimum-phase band can come; the
        // linear-phase one is given more room.
        const double tolerance = linear ? 2e-3 : 1e-5;
        double worst = 0.0;
        int last = 0;

        chained.run (chainLength + delay, tone, sideChain, [&] (int n, double left, double right)
                     {
                         // m is the input frame heard at output frame n. The expected value takes
                         // both tone and weight at m, so the side chain has to be delayed together
                         // with the signal; an undelayed envelope would fail around the steps.
                         const int m = n - delay;

                         // Once the band's coefficients have glided to their targets.
                         if (m < 20000)
                             return;

                         last = m;
                         // At the band's centre the weight's share of the band's 12 dB is heard.
                         const double expected = std::pow (g, weight[(size_t) m]) * tone (m);
                         worst = juce::jmax (worst, std::abs (left - expected), std::abs (right - expected)); });

        EXPECT_LT (worst, tolerance);
        // Shows that the comparison really ran to the end, since worst would also be 0 if no frame
        // had reached it.
        EXPECT_GE (last, chainLength - 1);
        EXPECT_NEAR (chained.band->getDynamicWeight().lane0(), weight[(size_t) last], 1e-6);
    }
}

TEST (EQSceneDynamics, WithoutASecondPairTheSideChainBandDetectsItsOwnInput)
{
    // A loud input over a quiet side chain, on one pair only: the band hears the input.
    std::vector<double> withFlag, without;

    for (const bool flag : { true, false })
    {
        // With two channels the buffer has no side pair, and the silent side function is never
        // called. The tone peaks at about -12 dB, 18 dB over the threshold of -30.
        ChainedEq chained (2, false);
        chained.band->setExternalSideChain (flag);
        chained.band->getStrip().getThresholdParameter().setValue (-30.0, nullptr, {}, true);
        auto& out = flag ? withFlag : without;
        chained.run (
            8192, tone, [] (int)
            { return 0.0; },
            [&] (int, double left, double)
            { out.push_back (left); });
        EXPECT_GT (chained.band->getDynamicWeight().lane0(), 0.5);
    }

    // Compares the two outputs sample for sample, without tolerance: the flag must make no
    // difference at all when there is no second pair.
    EXPECT_EQ (withFlag, without);

    // The product's road: frames handed over directly, no pairs at all.
    DynamicPair pair;
    pair.setRatio (1.0);
    pair.setThreshold (-6.0);
    // The flag is on, yet the expected mix is that of 6 dB over the threshold in the band's own
    // input.
    pair.dynamicBand->setExternalSideChain (true);
    pair.compare ([] (int n)
                  { return steadyLevelWithTone (n); },
                  [] (int n, TwoLane dry, TwoLane filtered, TwoLane out)
                  {
                      if (n >= 200)
                          expectNear (out, TwoLane (1.0 - filteredShare (0.5)) * dry + TwoLane (filteredShare (0.5)) * filtered, 1e-9, n);
                  });
}

TEST (EQSceneDynamics, NoAllocationPerChainBlockWithASideChain)
{
    for (const bool linear : { false, true })
    {
        ChainedEq chained (4, linear);
        // A few blocks run before the count starts, so that what the first ones may set up is left
        // out.
        chained.run (chainBlock * 4, tone, sideChain, [] (int, double, double) {});
        const vrakt::test::ScopedAllocationCounter counter;
        // The callables are turned into std::function objects inside the counted stretch. They are
        // two plain functions and a lambda without captures; one with large captures could
        // allocate by itself and spoil the count.
        chained.run (chainBlock * 100, tone, sideChain, [] (int, double, double) {});
        EXPECT_EQ (counter.getCount(), 0u) << (linear ? "linear phase" : "minimum phase");
    }
}
} // namespace

namespace
{
/** A registered EQ holding one side-chain block of the given length: 64 silent frames, then loud. */
std::unique_ptr<EQScenes> makeSourceHolding (int length)
{
    // true registers the EQ, so that a band can find it by its name; the other EQs built here pass
    // false.
    auto source = std::make_unique<EQScenes> (true);
    source->prepareForFrames (hostRate, factor, 4096);

    if (length > 0)
    {
        auto& queue = source->getSideChainQueue (0);
        auto* held = queue.createBuffer();
        held->setSize (length);

        for (int i = 0; i < length; ++i)
            (*held)[i] = TwoLane (i < 64 ? 0.0 : 0.8 * std::sin (0.01 * i), 0.0);

        // From here on the queue has the buffer, so it is sized and filled before. Nothing in
        // these tests takes it out again, and it stays the held block for as long as the source
        // lives.
        queue.push (held);
    }

    return source;
}

TEST (EQSceneDynamics, ANamedEqsHeldBlockIsTheDetectionCutOrCompletedToTheBlock)
{
    struct Case
    {
        const char* name;
        int heldLength; // 0: the source holds nothing
        bool nameMatches;
    };

    const Case cases[] = {
        { "as long as the block", 512, true },
        { "shorter: completed with silence", 100, true },
        { "longer: its start", 2048, true },
        { "no block held: the input", 0, true },
        { "no EQ of that name: the input", 512, false },
    };

    // The band's own input, loud enough to tell it from the held block.
    auto input = [] (int n)
    { return TwoLane (0.3 * std::cos (0.002 * n), 0.0); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto source = makeSourceHolding (c.heldLength);
        // The pointer belongs to the source's queue, and source is declared before the two EQs, so
        // it outlives them in each round.
        const SSE2Buffer* held = source->hasSideChainBuffer() ? source->getSideChainBuffer() : nullptr;
        const bool fromSource = c.nameMatches && held != nullptr;

        auto listener = makeEq();
        auto* band = addBand (*listener, 0, bandHz, plus12);
        band->setBandPassDetector (false);
        band->getRatioParameter().setValue (0.5, nullptr, {}, true);
        band->getStrip().getThresholdParameter().setValue (-20.0, nullptr, {}, true);
        // An added letter gives a name that no registered EQ has, and the band must fall back to
        // its own input.
        band->setSideChainSourceName (c.nameMatches ? source->getName() : source->getName() + "x");
        EXPECT_EQ (band->getSideChainSource(), c.nameMatches ? source.get() : nullptr);

        // The same band detecting its input, fed what the listener should detect.
        auto reference = makeEq();
        // Set up exactly like the listener's band, since the weights are compared for equality.
        auto* twin = addBand (*reference, 0, bandHz, plus12);
        twin->setBandPassDetector (false);
        twin->getRatioParameter().setValue (0.5, nullptr, {}, true);
        twin->getStrip().getThresholdParameter().setValue (-20.0, nullptr, {}, true);

        SSE2Buffer listened (512), detected (512);

        // The held block is not used up: each of the six blocks detects it from its start again.
        // That is why detected takes index i, while the input runs on with k * 512 + i.
        for (int k = 0; k < 6; ++k)
        {
            for (int i = 0; i < 512; ++i)
            {
                listened[i] = input (k * 512 + i);
                detected[i] = ! fromSource ? listened[i] : i < held->getSize() ? (*held)[i]
                                                                               : TwoLane (0.0);
            }

            listener->processOversampled (listened);
            reference->processOversampled (detected);
            // Equal after each block, and not just at the end, where different envelopes might
            // have met again.
            ASSERT_EQ (band->getDynamicWeight().lane0(), twin->getDynamicWeight().lane0()) << "block " << k;
        }

        // Two weights of 0 would be equal as well, so the detection has to have risen at all.
        EXPECT_GT (band->getDynamicWeight().lane0(), 0.0);
    }
}

TEST (EQSceneDynamics, TheCachedSourceGoesWithEveryNameChangeAndWithTheSource)
{
    auto first = makeSourceHolding (0);
    auto second = makeSourceHolding (0);
    // The lookup goes by name, so two sources sharing one could not be told apart below.
    ASSERT_NE (first->getName(), second->getName());

    EQSceneBand band (false);
    EXPECT_EQ (band.getSideChainSource(), nullptr);

    band.setSideChainSourceName (first->getName());
    EXPECT_EQ (band.getSideChainSource(), first.get());
    // dependsOn has to name the source now in use and not the other one.
    EXPECT_TRUE (band.dependsOn (first.get()));
    EXPECT_FALSE (band.dependsOn (second.get()));

    band.setSideChainSourceName (second->getName());
    EXPECT_EQ (band.getSideChainSource(), second.get());

    // A state naming the first again drops the cache as well.
    juce::XmlElement state ("band");
    state.setAttribute ("sidechainsource", first->getName());
    band.readAttributes (state, 0, nullptr);
    EXPECT_EQ (band.getSideChainSource(), first.get());

    // The band still carries the name of the EQ that goes here. It must drop the cached pointer
    // with it, as the next call would otherwise return a dangling one.
    first.reset();
    EXPECT_EQ (band.getSideChainSource(), nullptr);

    band.setSideChainSourceName ({});
    EXPECT_EQ (band.getSideChainSource(), nullptr);
}

TEST (EQSceneDynamics, NoAllocationPerBlockWithANamedSource)
{
    // 300 frames lie between the block sizes below: blocks up to 256 cut the held block, those of
    // 512 and 1024 have to complete it with silence.
    auto source = makeSourceHolding (300);
    auto eq = makeEq (1024);
    auto* band = addBand (*eq, 0, bandHz, plus12);
    band->getRatioParameter().setValue (1.0, nullptr, {}, true);
    band->setSideChainSourceName (source->getName());
    // A name without an EQ is a case of its own: the search finds nothing, and going on without a
    // source must not allocate either.
    auto* unmatched = addBand (*eq, 0, 4000, -plus12);
    unmatched->getRatioParameter().setValue (-1.0, nullptr, {}, true);
    unmatched->setSideChainSourceName ("nobody");

    SSE2Buffer block (1024);
    const vrakt::test::ScopedAllocationCounter counter;

    for (int i = 0; i < 200; ++i)
    {
        block.setSize (16 << (i % 7));
        block.clear();
        eq->processOversampled (block);
    }

    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (EQSceneDynamics, NoAllocationOnTheFirstBlocksAfterTheNamedSourceAppears)
{
    auto eq = makeEq (1024);
    auto* band = addBand (*eq, 0, bandHz, plus12);
    band->getRatioParameter().setValue (1.0, nullptr, {}, true);
    band->setSideChainSourceName ("appears later");

    SSE2Buffer block (512);
    block.clear();
    // One block runs while the name leads nowhere, so the band has already met the missing source
    // before it appears.
    eq->processOversampled (block);

    auto source = makeSourceHolding (300);
    // The source is made and renamed before the counter starts, as both may allocate. The first
    // block that can find it is then a counted one.
    source->setNameIfChanged ("appears later");

    {
        const vrakt::test::ScopedAllocationCounter counter;

        for (int i = 0; i < 8; ++i)
        {
            block.clear();
            eq->processOversampled (block);
        }

        EXPECT_EQ (counter.getCount(), 0u);
    }

    EXPECT_EQ (band->getSideChainSource(), source.get());
}
} // namespace

namespace
{
// The audio thread renders dynamic bands while the message thread switches their source, side chain,
// detector and settings: the blocks see whole states, allocate nothing, and no detector goes while
// a block can still use it (which the sanitizers would report).
TEST (EQSceneDynamics, ConcurrentEditsOfTheDetectionWhileBlocksRun)
{
    // Both sources are declared before the EQ and the thread and so outlive them. Their lengths of
    // 512 and 100 make the detection change between a full block and one completed with silence.
    auto first = makeSourceHolding (512);
    auto second = makeSourceHolding (100);
    auto eq = makeEq (512);
    auto* band = addBand (*eq, 0, bandHz, plus12);
    band->getRatioParameter().setValue (1.0, nullptr, {}, true);

    // The two threads share these three atomics besides the EQ. GoogleTest's checks stay on the
    // main thread, which reads the sums after the join.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<std::size_t> allocations { 0 };

    std::thread audio ([&]
                       {
                           SSE2Buffer block (512);

                           while (running.load())
                           {
                               for (int i = 0; i < block.getSize(); ++i)
                                   block[i] = TwoLane (0.5 * std::sin (0.05 * i), 0.25);

                               // Started anew for each block, after the input is written. The
                               // edits on the other thread do allocate, so a sum of 0 relies on
                               // the counter seeing this thread's allocations alone.
                               const vrakt::test::ScopedAllocationCounter counter;
                               eq->processOversampled (block);
                               allocations += counter.getCount();
                               ++blocks;
                           } });

    // The remainders shift against each other, so name, flag, threshold and ratio meet in changing
    // combinations. The detector goes at i = 0 and 20 and comes back at 10 and 30.
    for (int i = 0; i < 40; ++i)
    {
        band->setSideChainSourceName (i % 3 == 0 ? first->getName() : i % 3 == 1 ? second->getName()
                                                                                 : juce::String());
        band->setExternalSideChain (i % 2 == 0);

        // A detector band is a whole band to make: a few are enough.
        if (i % 10 == 0)
            band->setBandPassDetector (i % 20 != 0);

        band->getStrip().getThresholdParameter().setValue (-3.0 * (i % 10), nullptr, {}, true);
        band->getRatioParameter().setValue (i % 5 == 0 ? -0.5 : 1.0, nullptr, {}, true);

        // Waits until at least one more block has finished, so the edits are spread over the
        // running blocks and do not rush past between two of them.
        for (const int seen = blocks.load(); blocks.load() == seen;)
            std::this_thread::yield();
    }

    // The flag ends the loop after the block in progress. The join has to come before the EQ and
    // the sources are destroyed, as the thread uses them until then.
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 40);
    EXPECT_EQ (allocations.load(), 0u);
}
} // namespace
