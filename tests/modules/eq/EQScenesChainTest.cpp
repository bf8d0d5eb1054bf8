/*
 * Renders audio through an EQ that sits in a MultiFXChain and checks the level, the muting and the
 * allocations of its blocks. The fixture prepares the chain, puts the EQ into it and then prepares
 * the EQ; the tests add bands or a gain and call processBlock on one shared stereo buffer, in
 * place. The level checks go through steadyGain, which runs a long sine and compares the energy at
 * its end with the input's.
 */
#include "EQTestSupport.h"
#include "framework/fx/MultiFXChain.h"
#include "modules/eq/EQInstanceList.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

using namespace eqtest;

namespace
{
constexpr int chainBlock = 512;
constexpr double toneHz = 1000.0;

/** A registered EQ in a chain prepared at the host rate, as a host's chain holds it. */
class EQScenesChain : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override
    {
        chain.prepareItems (chainBlock, hostRate);
        eq = new EQScenes (true);
        // moveToList hands the EQ to the chain, so the fixture keeps a plain pointer and never
        // deletes it.
        eq->moveToList (&chain, -1, nullptr);
        eq->prepareToPlay (hostRate, chainBlock);
        buffer.setSize (2, chainBlock);
    }

    // With false this adds a minimum-phase band, in spite of the name. The response is refreshed
    // last, once frequency and phase mode are set.
    EQSceneBand* addLinearBand (bool linear)
    {
        auto* band = eq->getScene().addBand (nullptr, 0, 0.5, 0.8);
        band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (toneHz), nullptr, {}, true);
        band->getLinearPhaseParameter().setValue (linear ? 1.0 : 0.0, nullptr, {}, true);
        band->getTransformer().setMaximumWait (5000);
        eq->refreshLinearPhaseResponse();
        return band;
    }

    /** The output's level over the input's for a steady sine, after the EQ's delay has passed. */
    double steadyGain (int seconds = 2)
    {
        const int total = (int) hostRate * seconds;
        // The last 8192 samples are measured, so the run must be longer than that plus the EQ's
        // delay, or the start-up would count.
        const int measureFrom = total - 8192;
        double in = 0.0, out = 0.0;

        for (int done = 0; done < total; done += chainBlock)
        {
            for (int i = 0; i < chainBlock; ++i)
            {
                const auto x = (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * toneHz * (done + i) / hostRate));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);

                if (done + i >= measureFrom)
                    in += (double) x * x;
            }

            eq->processBlock (buffer);

            // The same index test as for the input keeps both windows equal. Halving the two
            // channels' sum matches an input energy that was summed for one channel.
            for (int i = 0; i < chainBlock; ++i)
                if (done + i >= measureFrom)
                    out += 0.5 * ((double) buffer.getSample (0, i) * buffer.getSample (0, i) + (double) buffer.getSample (1, i) * buffer.getSample (1, i));
        }

        return std::sqrt (out / in);
    }

    MultiFXChain chain;
    EQScenes* eq = nullptr;
    juce::AudioBuffer<float> buffer;
};

struct ChainCase
{
    const char* name;
    int bandKind; // -1 none, 0 minimum phase, 1 linear phase
    double gainDb;
};

class EQScenesChainRender : public EQScenesChain, public ::testing::WithParamInterface<ChainCase>
{
};

TEST_P (EQScenesChainRender, TheBandsFilterAndTheGainAppliesOnce)
{
    const auto& c = GetParam();
    // 6 dB gives a factor of about 1.995. A gain applied twice would read 12 dB, far outside the
    // 0.2 dB tolerance.
    double expected = std::pow (10.0, c.gainDb * 0.05);

    if (c.bandKind >= 0)
        expected *= addLinearBand (c.bandKind == 1)->getMagnitudeAt (toneHz);

    eq->getScene().getGainParameter().setValue (c.gainDb, nullptr, {}, true);
    EXPECT_NEAR (toDb (steadyGain()), toDb (expected), 0.2) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Chain, EQScenesChainRender, ::testing::Values (ChainCase { "gain_only", -1, 6.0 }, ChainCase { "minimum_phase", 0, 0.0 }, ChainCase { "linear_phase", 1, 0.0 }, ChainCase { "linear_phase_and_gain", 1, 6.0 }), [] (const auto& info)
                          { return std::string (info.param.name); });

TEST_F (EQScenesChain, AMutedRegisteredEqClearsTheBlock)
{
    addLinearBand (false);
    ASSERT_NE (eq->getMuteSoloItem(), nullptr);
    eq->getMuteSoloItem()->setMuted (true);

    // Writing samples resets the buffer's cleared flag, so the flag checked below can come from
    // processBlock alone.
    for (int i = 0; i < chainBlock; ++i)
        buffer.setSample (0, i, 0.5f), buffer.setSample (1, i, -0.5f);

    eq->processBlock (buffer);
    EXPECT_TRUE (buffer.hasBeenCleared());
    EXPECT_EQ (buffer.getMagnitude (0, chainBlock), 0.0f);

    eq->getMuteSoloItem()->setMuted (false);
    EXPECT_GT (steadyGain (1), 0.5);
}

TEST_F (EQScenesChain, NoBlockAllocates)
{
    addLinearBand (true);
    addLinearBand (false);
    eq->getScene().getGainParameter().setValue (3.0, nullptr, {}, true);
    // One second of audio runs before the counter exists, so that first-use allocations are not
    // counted.
    steadyGain (1);

    const vrakt::test::ScopedAllocationCounter counter;

    for (int block = 0; block < 200; ++block)
    {
        for (int i = 0; i < chainBlock; ++i)
            buffer.setSample (0, i, 0.1f), buffer.setSample (1, i, 0.1f);

        eq->processBlock (buffer);
    }

    EXPECT_EQ (counter.getCount(), 0u);
}
} // namespace
