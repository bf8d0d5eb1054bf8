#include "FxTestSupport.h"

#include "framework/model/DBParameter.h"
#include "framework/model/VraktHistory.h"
#include "support/AllocationCounter.h"
#include "tests/framework/model/ModulationTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace vrakt::test;

namespace
{
constexpr double hostRate = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

/** Channel k carries a sine of its own frequency, so each output shows which input it holds. */
juce::AudioBuffer<float> sines (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> signal (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < numSamples; ++n)
            signal.setSample (c, n, (float) (0.5 * std::sin (2.0 * pi * (300.0 + 200.0 * c) * n / hostRate)));

    return signal;
}

/** Runs the whole signal through the element block by block, through a buffer that refers to
    exactly as many channel arrays as the signal has. */
juce::AudioBuffer<float> runThrough (MultiFXChainElement& element, const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    std::vector<float*> channels ((size_t) output.getNumChannels());

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, output.getNumSamples() - start);

        for (int c = 0; c < output.getNumChannels(); ++c)
            channels[(size_t) c] = output.getWritePointer (c, start);

        juce::AudioBuffer<float> block (channels.data(), output.getNumChannels(), length);
        element.processBlock (block);
    }

    return output;
}

void setValue (Parameter& p, double v) { p.setValue (v, nullptr, {}, true); }

/** What one output channel must hold: an input scaled and delayed by the oversampler's latency, or
    the channel's own input untouched (neither processed nor resampled). */
struct Expected
{
    int source;
    double gain;
    bool untouched = false;
};

struct Layout
{
    const char* name;
    int ins, outs, bufferChannels;
    bool mono;
    std::vector<Expected> channels;
};

class ChannelLayouts : public ::testing::TestWithParam<Layout>
{
};
} // namespace

// The element scales the left lane by 2 and the right one by 3, behind the real x2 linear-phase
// oversampler: its round trip is a pure delay in the pass band.
TEST_P (ChannelLayouts, EachOutputCarriesTheInputItsPairTook)
{
    const auto& layout = GetParam();
    ScalingElement element;
    element.leftGain = 2.0;
    element.rightGain = 3.0;
    element.setChannelCounts (layout.ins, layout.outs);
    setValue (element.getMonoParameter(), layout.mono ? 1.0 : 0.0);
    setValue (element.getRealtimeOverSampler().ratio, 1.0);
    element.prepareToPlay (hostRate, 256);

    const auto latency = element.getOversamplingLatency();
    ASSERT_EQ (latency, 48);

    const auto input = sines (layout.bufferChannels, 4096);
    const auto output = runThrough (element, input, 256);

    for (int c = 0; c < layout.bufferChannels; ++c)
    {
        const auto& expected = layout.channels[(size_t) c];
        double worst = 0.0;

        for (int n = 4 * latency; n < input.getNumSamples(); ++n)
        {
            const auto wanted = expected.untouched ? input.getSample (c, n) : expected.gain * input.getSample (expected.source, n - latency);
            worst = std::max (worst, std::abs (output.getSample (c, n) - wanted));
        }

        EXPECT_LT (worst, expected.untouched ? 1.0e-12 : 1.0e-5) << layout.name << ", channel " << c;
    }
}

INSTANTIATE_TEST_SUITE_P (MultiFXChainElement,
                          ChannelLayouts,
                          ::testing::Values (Layout { "stereo", 2, 2, 2, false, { { 0, 2.0 }, { 1, 3.0 } } },
                                             // Both halves of each frame carry the left input.
                                             Layout { "mono", 2, 2, 2, true, { { 0, 2.0 }, { 0, 3.0 } } },
                                             // Each channel is a pair of its own; the written one takes the first double.
                                             Layout { "oneOutput", 2, 1, 2, false, { { 0, 3.0 }, { 1, 1.0, true } } },
                                             Layout { "oneInput", 1, 2, 2, false, { { 0, 2.0 }, { 0, 3.0 } } },
                                             // Only the first pair is processed; the second is resampled alone.
                                             Layout { "fourChannels", 4, 4, 4, false, { { 0, 2.0 }, { 1, 3.0 }, { 2, 1.0 }, { 3, 1.0 } } },
                                             // Prepared for four: the third channel has no partner in the buffer.
                                             Layout { "fewerChannelsThanPrepared", 4, 4, 3, false, { { 0, 2.0 }, { 1, 3.0 }, { 2, 1.0, true } } },
                                             Layout { "oneChannelBuffer", 2, 2, 1, false, { { 0, 1.0, true } } }),
                          [] (const ::testing::TestParamInfo<Layout>& row)
                          { return std::string (row.param.name); });

TEST (MultiFXChainElement, DryOneAndWetZeroGiveTheResamplerAlone)
{
    ScalingElement element;
    element.leftGain = 2.0;
    element.rightGain = 3.0;
    setValue (element.getDryParameter(), 1.0);
    setValue (element.getWetParameter(), 0.0);
    setValue (element.getRealtimeOverSampler().ratio, 1.0);
    element.prepareToPlay (hostRate, 256);

    const auto latency = element.getOversamplingLatency();
    const auto input = sines (2, 4096);
    const auto output = runThrough (element, input, 256);

    for (int c = 0; c < 2; ++c)
        for (int n = 4 * latency; n < input.getNumSamples(); n += 37)
            EXPECT_NEAR (output.getSample (c, n), input.getSample (c, n - latency), 1.0e-5);
}

// Without oversampling (48 kHz is above the minimum rate) the round trip is exact, so the mix shows plainly.
TEST (MultiFXChainElement, MixesWetAndDryLinearly)
{
    struct Case
    {
        double dry, wet, expectedGain;
    };

    for (const auto& c : { Case { 0.0, 1.0, 3.0 }, Case { 0.5, 0.5, 2.0 }, Case { 1.0, 0.0, 1.0 }, Case { 0.25, 0.0, 0.25 } })
    {
        ScalingElement element;
        element.leftGain = element.rightGain = 3.0;
        setValue (element.getDryParameter(), c.dry);
        setValue (element.getWetParameter(), c.wet);
        element.prepareToPlay (hostRate, 64);

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 10, 1.0f);
        buffer.setSample (1, 20, -0.5f);
        element.processBlock (buffer);

        EXPECT_FLOAT_EQ (buffer.getSample (0, 10), (float) c.expectedGain) << "dry " << c.dry << ", wet " << c.wet;
        EXPECT_FLOAT_EQ (buffer.getSample (1, 20), (float) (-0.5 * c.expectedGain)) << "dry " << c.dry << ", wet " << c.wet;
    }
}

TEST (MultiFXChainElement, DelaysTheDryPathByTheLatencyAndRestartsItWhenTheLatencyChanges)
{
    ScalingElement element;
    setValue (element.getDryParameter(), 1.0);
    setValue (element.getWetParameter(), 0.0);
    element.prepareToPlay (hostRate, 16);

    auto leadingZeros = [&element]
    {
        juce::AudioBuffer<float> ones (2, 16);
        ones.clear();
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (ones.getWritePointer (c), 1.0f, 16);

        element.processBlock (ones);

        int zeros = 0;
        while (zeros < 16 && ones.getSample (0, zeros) == 0.0f && ones.getSample (1, zeros) == 0.0f)
            ++zeros;

        for (int n = zeros; n < 16; ++n)
            EXPECT_EQ (ones.getSample (0, n), 1.0f);

        return zeros;
    };

    EXPECT_EQ (leadingZeros(), 0);
    element.latency = 4;
    EXPECT_EQ (leadingZeros(), 4);
    EXPECT_EQ (leadingZeros(), 0); // the ring now holds ones
    element.latency = 6;
    EXPECT_EQ (leadingZeros(), 6); // a new length starts from silence, not from what the ring held
}

TEST (MultiFXChainElement, ProcessesHostRateFramesAndPlainChannelPairs)
{
    ScalingElement element (3);
    element.leftGain = 2.0;
    element.rightGain = 3.0;
    setValue (element.getDryParameter(), 0.5);
    element.prepareToPlay (hostRate, 32);

    SSE2Buffer frames (32);
    for (int i = 0; i < 32; ++i)
        frames[i] = TwoLane (1.0, 1.0); // right, left

    element.processModulated (frames);
    EXPECT_DOUBLE_EQ (frames[5].lane1(), 2.5); // wet left 2 + half the dry
    EXPECT_DOUBLE_EQ (frames[5].lane0(), 3.5);
    EXPECT_EQ (element.lastState, element.getStateFrames().getData());

    // Neither dry nor wet takes part here, and the state is the caller's.
    std::vector<float> left (32, 1.0f), right (32, 1.0f);
    TwoLane ownState[3];
    element.processStereo (left.data(), right.data(), 32, ownState);
    EXPECT_FLOAT_EQ (left[7], 2.0f);
    EXPECT_FLOAT_EQ (right[7], 3.0f);
    EXPECT_EQ (element.lastState, ownState);
}

TEST (MultiFXChainElement, PreparesWithTheRateAndBlockSizeInTheirOrder)
{
    ScalingElement element (5);
    setValue (element.getRealtimeOverSampler().ratio, 1.0);
    element.prepareToPlay (hostRate, 512);

    EXPECT_EQ (element.getSampleRate(), hostRate);
    EXPECT_EQ (element.getRealtimeOverSampler().getHostRate(), hostRate);
    EXPECT_EQ (element.getOfflineOverSampler().getHostRate(), hostRate);
    EXPECT_EQ (element.getStateFrames().getSize(), 5);
    ASSERT_FALSE (element.toldRates.isEmpty());
    EXPECT_EQ (element.toldRates.getLast(), 2.0 * hostRate);

    // Buffers sized for 512-sample blocks: a block of that size allocates nothing.
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    ScopedAllocationCounter counter;
    element.processBlock (buffer);
    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (MultiFXChainElement, ClearsTheStateAtEveryPreparation)
{
    ScalingElement element (5);
    element.prepareToPlay (hostRate, 64);
    const_cast<TwoLane*> (element.getStateFrames().getData())[4] = TwoLane (7.0);

    element.prepareToPlay (hostRate, 64);
    EXPECT_EQ (element.getStateFrames()[4].lane0(), 0.0);
    EXPECT_EQ (element.getStateFrames()[4].lane1(), 0.0);
}

TEST (MultiFXChainElement, TheOfflineSamplerIsLiveOnlyOfflineAndUnsynced)
{
    ScalingElement element;
    setValue (element.getRealtimeOverSampler().ratio, 1.0);
    setValue (element.getOfflineOverSampler().ratio, 0.0);
    element.prepareToPlay (hostRate, 64);
    EXPECT_EQ (element.getOversamplingLatency(), 48);

    element.setOfflineMode (true);
    EXPECT_EQ (&element.getActiveOverSampler(), &element.getRealtimeOverSampler()); // synced

    element.setOfflineMode (false);
    setValue (element.getOfflineOverSampler().sync, 0.0);
    element.setOfflineMode (true);
    EXPECT_EQ (&element.getActiveOverSampler(), &element.getOfflineOverSampler());
    EXPECT_EQ (element.getOversamplingLatency(), 0);

    // Live now is the offline sampler at x1: the round trip is exact.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 1.0f);
    element.processBlock (buffer);
    EXPECT_EQ (buffer.getSample (0, 3), 1.0f);
}

//==============================================================================
namespace
{
struct ModulatedElement : public ::testing::Test
{
    ModulatedElement()
    {
        element.getParameterList().addParameter (additive);
        element.getParameterList().addParameter (multiplicative);
        additive->setValue (2.0, nullptr, {}, true);
        multiplicative->setValue (6.0, nullptr, {}, true);
        element.prepareToPlay (hostRate, 16);
        up.fill (1.0, 16);
        down.fill (-1.0, 16);
        silent.fill (0.0, 16);
    }

    ModulationConnection& link (TestSource& source, Parameter& target, double amount, AudioItem* sourceElement = nullptr)
    {
        auto* made = dynamic_cast<ModulationConnection*> (context.connectSource (&source, target, 0, nullptr));
        made->setAmount (amount);
        made->setSourceElement (sourceElement);
        return *made;
    }

    double sampleOf (Parameter& p, int n) const { return p.getBuffer()[n]; }

    void process()
    {
        SSE2Buffer frames (16);
        frames.clear();
        element.processModulated (frames);
    }

    TestContext context;
    ScalingElement element;
    SimpleParameter* additive = new SimpleParameter ("offset", -10.0, 10.0, 0.0);
    DBParameter* multiplicative = new DBParameter ("level", -24.0, 24.0, 0.0);
    TestSource up { "up" }, down { "down" }, silent { "silent" };
};
} // namespace

TEST_F (ModulatedElement, AdditiveSourcesAddTheirScaledSamples)
{
    link (up, *additive, 0.5);
    link (down, *additive, 0.25);
    process();

    EXPECT_EQ (additive->getBufferLength(), 16);
    EXPECT_EQ (additive->getLastIndex(), 15.0f);
    EXPECT_NEAR (sampleOf (*additive, 0), 2.25, 1.0e-6);
    EXPECT_NEAR (sampleOf (*additive, 15), 2.25, 1.0e-6);

    // The modulation alone starts from the neutral value 0.
    element.buildModulationBuffers (16);
    EXPECT_NEAR (sampleOf (*additive, 3), 0.25, 1.0e-6);
}

TEST_F (ModulatedElement, OffersTheLinksOfItsTargetsAndTakesThemAlongIntoTheTrash)
{
    element.addModulationTarget (additive);
    link (up, *additive, 0.5);
    link (down, *additive, 0.25);
    link (up, *multiplicative, 0.5); // not a modulation target of the element
    EXPECT_EQ (element.getModulationConnections().size(), 2);
    EXPECT_EQ (element.getConnections().size(), 2);

    VraktHistory history;
    history.startTransaction ("delete");
    element.aboutToBeTrashed (&history);
    EXPECT_EQ (additive->getNumConnections(), 0);
    EXPECT_EQ (multiplicative->getNumConnections(), 0);

    history.undo();
    EXPECT_EQ (additive->getNumConnections(), 2);
}

TEST_F (ModulatedElement, ADecibelParameterIsScaledAroundItsGain)
{
    const auto gain = std::pow (10.0, 6.0 / 20.0);

    link (up, *multiplicative, 0.5);
    process();
    EXPECT_NEAR (sampleOf (*multiplicative, 0), gain, 1.0e-5); // 0.5 x 1 + 1 - 0.5 = 1

    context.clearWithUndo (nullptr);
    link (silent, *multiplicative, 0.5);
    process();
    EXPECT_NEAR (sampleOf (*multiplicative, 0), 0.5 * gain, 1.0e-5);

    element.buildModulationBuffers (16);
    EXPECT_NEAR (sampleOf (*multiplicative, 0), 0.5, 1.0e-6); // from the neutral 1
}

TEST_F (ModulatedElement, MutedOrEmptySourcesContributeNothingAndShortOnesOnlyWhatTheyHold)
{
    ScalingElement sourceOwner;
    sourceOwner.setMuted (true);
    TestSource empty ("empty"), shortOne ("short");
    shortOne.fill (1.0, 4);

    link (up, *additive, 0.5, &sourceOwner);
    link (empty, *additive, 0.5);
    link (shortOne, *additive, 1.0);
    process();

    EXPECT_NEAR (sampleOf (*additive, 3), 3.0, 1.0e-6);
    EXPECT_NEAR (sampleOf (*additive, 4), 2.0, 1.0e-6);
}

// The audio thread walks the links while the message thread adds them, undoes and redoes them and
// deletes them: it reads the published copies, allocating nothing, and no link goes while it can
// still be seen (which AddressSanitizer and ThreadSanitizer would report).
TEST_F (ModulatedElement, ConcurrentLinkEditsLeaveTheBlocksAWholeSetOfLinks)
{
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<std::size_t> allocations { 0 };
    link (up, *additive, 0.5);

    std::thread audio ([&]
                       {
                           SSE2Buffer frames (16);

                           while (running.load())
                           {
                               frames.clear();
                               ScopedAllocationCounter counter;
                               element.processModulated (frames);

                               // One link or two, never a half-made set: 2 + 0.5, or 2 + 0.5 - 0.25.
                               const auto value = sampleOf (*additive, 0);
                               EXPECT_TRUE (std::abs (value - 2.5) < 1.0e-6 || std::abs (value - 2.25) < 1.0e-6) << value;
                               allocations += counter.getCount();
                               ++blocks;
                           }
                       });

    VraktHistory history;

    for (int i = 0; i < 100; ++i)
    {
        history.startTransaction ("add modulation");
        auto* made = dynamic_cast<ModulationConnection*> (context.connectSource (&down, *additive, 0, &history));
        ASSERT_NE (made, nullptr);
        made->setAmount (0.25);
        history.undo();
        history.redo();
        made->removeFromContext (nullptr);

        for (const int seen = blocks.load(); blocks.load() == seen;)
            std::this_thread::yield();
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_EQ (additive->getNumConnections(), 1);
}

//==============================================================================
namespace
{
struct RealtimeCase
{
    int ratio, filterType;
    bool mono;
    double dry;
};
} // namespace

// After preparation no block allocates: neither processBlock (with and without the dry path or
// mono) nor processModulated with a live link, nor a block after the factor was raised.
TEST (MultiFXChainElement, ProcessingAllocatesNothingAfterPreparation)
{
    const RealtimeCase cases[] = { { 0, 1, false, 0.0 }, { 1, 1, false, 0.5 }, { 2, 0, true, 0.0 }, { 3, 0, false, 1.0 }, { 3, 1, true, 0.3 } };

    for (const auto& c : cases)
    {
        ScalingElement element (4);
        auto* gain = new SimpleParameter ("gain", -1.0, 1.0, 0.0);
        element.getParameterList().addParameter (gain);
        element.setChannelCounts (4, 4);
        setValue (element.getRealtimeOverSampler().type, c.filterType);
        setValue (element.getRealtimeOverSampler().ratio, c.ratio);
        setValue (element.getMonoParameter(), c.mono ? 1.0 : 0.0);
        setValue (element.getDryParameter(), c.dry);
        element.latency = c.dry > 0.0 ? 3 : 0;
        element.prepareToPlay (hostRate, 512);

        TestContext context;
        TestSource source ("lfo");
        source.fill (0.5, 512);
        context.connectSource (&source, *gain, 0, nullptr);

        auto input = sines (4, 512);
        SSE2Buffer frames (512);
        frames.clear();

        // The dry ring takes its length on the first block that uses it.
        element.processBlock (input);

        {
            ScopedAllocationCounter counter;

            for (int block = 0; block < 20; ++block)
            {
                juce::AudioBuffer<float> shorter (input.getArrayOfWritePointers(), 4, 100 + block * 20);
                element.processBlock (block % 2 == 0 ? input : shorter);
                element.processModulated (frames);
            }

            EXPECT_EQ (counter.getCount(), 0u) << "ratio " << c.ratio << ", type " << c.filterType;
        }

        // A higher factor set on the message thread sizes the buffers there, not in the next block.
        setValue (element.getRealtimeOverSampler().ratio, c.ratio + 2);
        ScopedAllocationCounter counter;
        element.processBlock (input);
        element.processModulated (frames);
        EXPECT_EQ (counter.getCount(), 0u) << "raised from ratio " << c.ratio;
    }
}
