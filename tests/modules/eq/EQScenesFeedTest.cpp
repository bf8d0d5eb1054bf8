/*
 * Checks what an EQ writes to the analysers behind its pre and post views while it renders. Audio
 * enters either as oversampled two-lane frames through processOversampled, or as a stereo buffer
 * through processBlock or the beginBlock and endBlock pair; the tests then read the newest frames
 * back and compare them with the scaled input and the output. An EQ feeds its views once it has an
 * owner chain, so most tests set one or move the EQ into the fixture's chain. The rest covers
 * sample rates, allocations and locking.
 */
#include "EQTestSupport.h"
#include "framework/fx/MultiFXChain.h"
#include "modules/analyser/StereoAnalyzerRenderer.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace eqtest;

namespace
{
constexpr int chainBlock = 512;
const float plus6 = (float) std::pow (10.0, 6.0 * 0.05);

// Copies the n frames that end at the write position. At least n frames must have been written, or
// the start would be negative.
std::vector<TwoLane> newestFrames (StereoAnalyzer& analyser, int n)
{
    std::vector<TwoLane> frames ((size_t) n);
    analyser.copyFrames (analyser.getFramesWritten() - n, n, frames.data());
    return frames;
}

StereoAnalyzer& preOf (EQScenes& eq) { return eq.getPreView().getAnalyser(); }
StereoAnalyzer& postOf (EQScenes& eq) { return eq.getPostView().getAnalyser(); }

/** Frames whose lanes differ, so that a swap shows. */
SSE2Buffer testFrames (int n)
{
    SSE2Buffer block (n);

    for (int i = 0; i < n; ++i)
        block[i] = TwoLane (0.4 * std::sin (0.05 * i), -0.3 * std::cos (0.011 * i));

    return block;
}

// A failed ASSERT leaves this function but not the calling test, so one bad frame is reported
// instead of hundreds.
void expectFramesNear (const std::vector<TwoLane>& got, const std::function<TwoLane (int)>& expected, const char* what)
{
    for (int i = 0; i < (int) got.size(); ++i)
    {
        const auto e = expected (i);
        ASSERT_NEAR (got[(size_t) i].lane0(), e.lane0(), 1e-6) << what << " frame " << i;
        ASSERT_NEAR (got[(size_t) i].lane1(), e.lane1(), 1e-6) << what << " frame " << i;
    }
}

/** The frequency of the bin the views' rate puts the strongest component of the view's newest
    frames in, and the width of a bin. */
std::pair<double, double> peakOf (Fennox& view)
{
    StereoAnalyzerRenderer renderer (&view.getAnalyser(), view.getSettings());
    renderer.framesArrived();
    const auto& spectrum = renderer.getSpectrum();
    const int n = spectrum.getNumSamples();
    // The search starts at bin 1 to leave out the constant component, and stops at half the
    // length, where a real signal's spectrum begins to mirror.
    int best = 1;

    for (int k = 1; k <= n / 2; ++k)
        if (spectrum.getSample (0, k) > spectrum.getSample (0, best))
            best = k;

    // The width uses the rate in the view's settings, so a wrong rate there shifts the reported
    // frequency and fails the caller's check.
    const double binWidth = view.getSettings()->getSampleRate() / n;
    return { best * binWidth, binWidth };
}

class EQScenesFeed : public vrakt::test::MessageLoopTest
{
protected:
    void addBands (EQScenes& eq)
    {
        addBand (eq, 0, 1000.0, 0.8);
        addBand (eq, 7, 8000.0, 0.3, 1);
    }

    // As a member it outlives the EQs that tests create as locals and point at it.
    MultiFXChain chain;
};

TEST_F (EQScenesFeed, TheProductPathFeedsTheInputAndTheOutputTimesTheGain)
{
    auto eq = makeEq();
    eq->setOwnerChain (&chain);
    addBands (*eq);
    eq->getScene().getGainParameter().setValue (6.0, nullptr, {}, true);

    const int n = 300;
    // The generator is deterministic, so this second copy equals the frames before they are
    // processed in place.
    const auto input = testFrames (n);
    auto frames = testFrames (n);
    eq->processOversampled (frames);

    // The pre view gets the input already multiplied by the gain. The casts repeat the float
    // arithmetic, to stay within the 1e-6 tolerance.
    expectFramesNear (
        newestFrames (preOf (*eq), n), [&] (int i)
        { return TwoLane ((double) ((float) input[i].lane0() * plus6), (double) ((float) input[i].lane1() * plus6)); },
        "pre");
    // The listen switches pass: the output is what "post" saw.
    expectFramesNear (
        newestFrames (postOf (*eq), n), [&] (int i)
        { return frames[i]; },
        "post");
    // Proves that the bands changed the signal. Without this, pre and post would carry the same
    // frames and mixing them up would go unnoticed.
    EXPECT_GT (std::abs (frames[100].lane0() - input[100].lane0() * plus6), 1e-3);
}

TEST_F (EQScenesFeed, WithoutAnOwnerChainNothingIsFed)
{
    auto eq = makeEq();
    addBands (*eq);
    auto frames = testFrames (256);
    eq->processOversampled (frames);

    EXPECT_EQ (preOf (*eq).getFramesWritten(), 0);
    EXPECT_EQ (postOf (*eq).getFramesWritten(), 0);
}

TEST_F (EQScenesFeed, AChainsBlockFeedsBothViewsOnceWhicheverWayItRuns)
{
    chain.prepareItems (chainBlock, hostRate);
    auto* eq = new EQScenes (false);
    eq->moveToList (&chain, -1, nullptr);
    eq->prepareToPlay (hostRate, chainBlock);
    addBands (*eq);
    eq->getScene().getGainParameter().setValue (6.0, nullptr, {}, true);

    for (const bool staged : { false, true })
    {
        juce::AudioBuffer<float> buffer (2, chainBlock);

        for (int i = 0; i < chainBlock; ++i)
            buffer.setSample (0, i, 0.3f * std::sin (0.02f * i)), buffer.setSample (1, i, -0.2f);

        // Processing overwrites the buffer, so the input is copied for the comparison with the pre
        // view.
        const juce::AudioBuffer<float> input (buffer);
        // One count serves both views, which holds because they are fed in step. Feeding a block
        // twice would give 1024 instead of 512.
        const auto before = preOf (*eq).getFramesWritten();

        if (staged)
        {
            eq->beginBlock (buffer);
            eq->endBlock (buffer);
        }
        else
        {
            eq->processBlock (buffer);
        }

        EXPECT_EQ (preOf (*eq).getFramesWritten() - before, chainBlock) << staged;
        EXPECT_EQ (postOf (*eq).getFramesWritten() - before, chainBlock) << staged;
        // Channel 1 is expected in lane 0 and channel 0 in lane 1. The channels carry different
        // signals, so the opposite order would fail.
        expectFramesNear (
            newestFrames (preOf (*eq), chainBlock), [&] (int i)
            { return TwoLane ((double) (input.getSample (1, i) * plus6), (double) (input.getSample (0, i) * plus6)); },
            staged ? "pre, staged" : "pre");
        expectFramesNear (
            newestFrames (postOf (*eq), chainBlock), [&] (int i)
            { return TwoLane ((double) buffer.getSample (1, i), (double) buffer.getSample (0, i)); },
            staged ? "post, staged" : "post");
    }

    // A chain's views are fed at the host rate, whatever the element's own samplers do.
    EXPECT_EQ (eq->getFennoxSettings().getAnalyserSettings().getSampleRate(), hostRate);
    EXPECT_EQ (preOf (*eq).getSampleRate(), hostRate);
}

TEST_F (EQScenesFeed, ASinePeaksAtItsFrequencyAtEveryFactor)
{
    for (const int f : { 1, 2, 4 })
    {
        auto eq = std::make_unique<EQScenes> (false);
        eq->setOwnerChain (&chain);
        eq->prepareForFrames (hostRate, f, 1024);
        const double frameRate = hostRate * f;

        EXPECT_EQ (eq->getFennoxSettings().getAnalyserSettings().getSampleRate(), frameRate) << f;
        EXPECT_EQ (postOf (*eq).getSampleRate(), frameRate) << f;

        SSE2Buffer block (1024);
        // 16384 + 4096 = 20480 frames, which is exactly 20 blocks of 1024. The phase runs on
        // across blocks through done + i.
        const int total = (1 << 14) + 4096;

        for (int done = 0; done < total; done += 1024)
        {
            for (int i = 0; i < 1024; ++i)
                block[i] = TwoLane (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (done + i) / frameRate));

            eq->processOversampled (block);
        }

        for (auto* view : { &eq->getPreView(), &eq->getPostView() })
        {
            const auto [peak, bin] = peakOf (*view);
            // One bin of error is allowed. If the settings kept the host rate at factor 4, the
            // peak would read as 250 Hz. No band is added, so both views should peak alike.
            EXPECT_NEAR (peak, 1000.0, bin) << "factor " << f << " " << view->getViewName();
        }
    }
}

TEST_F (EQScenesFeed, FeedingAllocatesNothingInEitherPath)
{
    auto product = makeEq (1024);
    product->setOwnerChain (&chain);
    addBands (*product);

    chain.prepareItems (chainBlock, hostRate);
    auto* inChain = new EQScenes (false);
    inChain->moveToList (&chain, -1, nullptr);
    inChain->prepareToPlay (hostRate, chainBlock);
    addBands (*inChain);

    SSE2Buffer frames (1024);
    juce::AudioBuffer<float> buffer (2, chainBlock);
    // One block through each path before counting, so that set-up on first use stays out of the
    // result.
    product->processOversampled (frames);
    inChain->processBlock (buffer);

    const vrakt::test::ScopedAllocationCounter counter;

    for (int block = 0; block < 1000; ++block)
    {
        // Sizes run from 64 to 1023: block 0 gives 64, block 1 gives 101, and block 26 wraps to
        // 66. None exceeds the 1024 frames the EQ was made for.
        frames.setSize (64 + (block * 37) % 960);

        for (int i = 0; i < frames.getSize(); ++i)
            frames[i] = TwoLane (0.1 * ((i % 7) - 3));

        product->processOversampled (frames);

        for (int i = 0; i < chainBlock; ++i)
            buffer.setSample (0, i, 0.1f), buffer.setSample (1, i, -0.1f);

        inChain->processBlock (buffer);
    }

    EXPECT_EQ (counter.getCount(), 0u);
    EXPECT_GT (preOf (*product).getFramesWritten(), 100000);
    // 1001 is the warm-up block plus the 1000 counted ones.
    EXPECT_EQ (postOf (*inChain).getFramesWritten(), 1001 * chainBlock);
}

// The blocks run on a second thread because a JUCE critical section can be entered again by its
// holder; on this thread a wait would never show.
TEST_F (EQScenesFeed, TheAudioThreadNeverWaitsForTheViewsListenerLocks)
{
    auto eq = makeEq (512);
    eq->setOwnerChain (&chain);
    addBands (*eq);
    std::atomic<int> done { 0 };

    {
        const juce::ScopedLock pre (preOf (*eq).getListenerLock());
        const juce::ScopedLock post (postOf (*eq).getListenerLock());
        vrakt::test::runOnThread ("1000 blocks while the views' listener locks are held", [&]
                                  {
                                      SSE2Buffer frames (512);

                                      for (int block = 0; block < 1000; ++block, ++done)
                                          eq->processOversampled (frames); });
    }

    EXPECT_EQ (done.load(), 1000);
    // The full count shows that the frames still arrived: no block skipped its feed because a lock
    // was held.
    EXPECT_EQ (postOf (*eq).getFramesWritten(), 1000 * 512);
}
} // namespace
