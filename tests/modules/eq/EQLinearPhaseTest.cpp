#include "EQTestSupport.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

using namespace eqtest;

namespace
{
// The bands' transformers are 2^(13 + 2) long at four times oversampling; tones on its bins are
// periodic in one transformer frame.
constexpr int frameLength = 1 << 15;
double binFrequency (int bin) { return bin * rate / frameLength; }

EQSceneBand* addLinearBand (EQScenes& eq, int type, double hz, double gainValue)
{
    auto* band = addBand (eq, type, hz, gainValue);
    band->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
    // A test runs faster than real time: the workers get all the time they need.
    band->getTransformer().setMaximumWait (5000);
    return band;
}

double wrap (double phase)
{
    return std::remainder (phase, juce::MathConstants<double>::twoPi);
}

/** Where the largest output of a unit impulse at frame 0 comes out. */
int impulseDelay (EQScenes& eq, int length)
{
    int peakAt = -1;
    double peak = 0.0;
    run (
        eq, length, [] (int n)
        { return TwoLane (n == 0 ? 1.0 : 0.0); },
        [&] (int n, TwoLane y)
        {
            if (std::abs (y.lane1()) > peak)
            {
                peak = std::abs (y.lane1());
                peakAt = n;
            }
        });
    return peakAt;
}

TEST (EQLinearPhase, SinesComeOutWithTheMinimumPhaseMagnitudeAndAConstantDelay)
{
    auto eq = makeEq();
    auto* peak = addLinearBand (*eq, 0, 1000, 0.6);
    auto* shelf = addLinearBand (*eq, 2, 5000, -0.4);
    ASSERT_EQ (eq->getScene().usesBandTransformers (true), false);

    const int latency = eq->getSceneLatency();
    EXPECT_EQ (latency, peak->getTransformer().getLatencySamples());
    EXPECT_GT (latency, 0);
    // The frames are delayed up to whole host samples, so that the host's figure is the true delay.
    EXPECT_EQ (eq->getOversamplingLatency(), (latency + factor - 1) / factor);
    const int delay = eq->getOversamplingLatency() * factor;

    for (const int bin : { 93, 186, 930 })
    {
        const double f = binFrequency (bin);
        const auto [right, left] = measure (*eq, f, false, latency + 3 * frameLength, 20000);
        const double expected = peak->getMagnitudeAt (f) * shelf->getMagnitudeAt (f);
        const double delayPhase = -juce::MathConstants<double>::twoPi * f * delay / rate;

        for (const auto& lane : { right, left })
        {
            EXPECT_NEAR (toDb (lane.amplitude), toDb (expected), 0.01) << f << " Hz";
            EXPECT_NEAR (wrap (lane.phase - delayPhase), 0.0, 1e-4) << f << " Hz";
        }
    }

    EXPECT_EQ (peak->getTransformer().getNumMissedFrames(), 0);
}

TEST (EQLinearPhase, ConsecutiveStaticBandsRunOneTransformerAndCountItsLatencyOnce)
{
    auto eq = makeEq();
    auto* a = addLinearBand (*eq, 0, 300, 0.5);
    auto* b = addLinearBand (*eq, 0, 3000, -0.5);
    auto* c = addLinearBand (*eq, 1, 150, 0.3);

    EXPECT_TRUE (a->isTransformerActive());
    EXPECT_FALSE (b->isTransformerActive());
    EXPECT_FALSE (c->isTransformerActive());
    EXPECT_EQ (eq->getSceneLatency(), a->getTransformer().getLatencySamples());

    // The run's transformer filters with all three responses.
    const double f = binFrequency (186);
    const auto [right, left] = measure (*eq, f, false, eq->getSceneLatency() + 3 * frameLength, 20000);
    EXPECT_NEAR (toDb (left.amplitude), toDb (a->getMagnitudeAt (f) * b->getMagnitudeAt (f) * c->getMagnitudeAt (f)), 0.01);

    // The EQ's own transformer holds the combined response but never takes audio.
    EXPECT_EQ (eq->getScene().hasStaticLinearPhaseBands(), true);
}

TEST (EQLinearPhase, SwitchingLinearPhaseOffKeepsTheDelayUntilTheNextRateChange)
{
    auto eq = makeEq();
    auto* band = addLinearBand (*eq, 7, 1000, 0.0);
    const int latency = eq->getSceneLatency();
    ASSERT_GT (latency, 0);
    const int delay = eq->getSceneHostLatency (factor) * factor;
    EXPECT_EQ (impulseDelay (*eq, latency + 2 * frameLength), delay);

    band->getLinearPhaseParameter().setValue (0.0, nullptr, {}, true);
    EXPECT_TRUE (band->hasLinearPhaseTail());
    EXPECT_EQ (eq->getSceneLatency(), latency);
    EXPECT_EQ (impulseDelay (*eq, latency + 2 * frameLength), delay);

    eq->prepareForFrames (48000.0, factor, 1024);
    EXPECT_FALSE (band->hasLinearPhaseTail());
    EXPECT_EQ (eq->getSceneLatency(), 0);
    EXPECT_EQ (impulseDelay (*eq, 1000), 0);

    // Switching it on again brings the delay back.
    band->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
    EXPECT_EQ (eq->getSceneLatency(), latency);
}

TEST (EQLinearPhase, ARemovedLinearPhaseBandKeepsDelayingUntilItsTailHasPlayed)
{
    auto eq = makeEq();
    auto& scene = eq->getScene();
    auto* band = addLinearBand (*eq, 7, 1000, 0.0);
    const int latency = eq->getSceneLatency();
    const int tailLength = latency + band->getTransformer().getSize();

    band->removeFromScene (nullptr);
    EXPECT_EQ (&scene.getTrash(), band->getParentList());
    EXPECT_TRUE (band->hasLinearPhaseTail());
    EXPECT_EQ (eq->getSceneLatency(), latency);

    // Another edit keeps the tail, and a new band does not take the band that still renders.
    scene.rebuildActiveBands();
    EXPECT_EQ (eq->getSceneLatency(), latency);
    EXPECT_NE (addBand (*eq, 0, 500, 0.2), band);

    runSilence (*eq, tailLength - 512);
    EXPECT_FALSE (scene.finishPlayedTails());
    EXPECT_EQ (eq->getSceneLatency(), latency);

    runSilence (*eq, 1024);
    EXPECT_TRUE (scene.finishPlayedTails());
    EXPECT_FALSE (band->hasLinearPhaseTail());
    EXPECT_FALSE (scene.isActiveBand (band));
    EXPECT_EQ (eq->getSceneLatency(), 0);
    EXPECT_FALSE (band->getTransformer().areWorkersRunning());

    // Played out, it is a spare again.
    EXPECT_EQ (scene.createBand (true), band);
}

TEST (EQLinearPhase, NoAllocationPerBlock)
{
    auto eq = makeEq (1024);
    addLinearBand (*eq, 0, 1000, 0.5);
    addBand (*eq, 8, 50, 0.0);
    addLinearBand (*eq, 2, 8000, -0.3);
    addBand (*eq, 1, 100, 0.4, 3);
    addBand (*eq, 0, 2500, -0.4, 1);
    addBand (*eq, 10, 16000, 0.0);
    addLinearBand (*eq, 0, 400, 0.2);
    addBand (*eq, 4, 12000, 0.1, 4);

    SSE2Buffer block (1024);
    juce::Random random (7);
    const vrakt::test::ScopedAllocationCounter counter;

    for (int i = 0; i < 400; ++i)
    {
        const int n = 16 << (i % 7);
        block.setSize (n);

        for (int k = 0; k < n; ++k)
            block[k] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);

        eq->processOversampled (block);
    }

    EXPECT_EQ (counter.getCount(), 0u);
}
} // namespace
