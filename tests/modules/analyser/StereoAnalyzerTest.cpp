/*
 * Drives an analyser with generated frames and checks what comes out at three points: the ring
 * read back with copyFrames, the spectra a renderer computes from it, and the calls its listeners
 * get. The fixture holds one settings object and one analyser; tests push blocks into the analyser
 * and then ask a renderer for its spectrum, which is computed for the order the settings hold at
 * that moment. Spectra are compared with FFTW or with values worked out by hand, scaled by 1/n.
 * The last tests push while locks are held, while allocations are counted, and from a second
 * thread, because a push must neither wait nor allocate.
 */
#include "modules/analyser/StereoAnalyzerChannel.h"
#include "modules/analyser/StereoAnalyzerRenderer.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <complex>
#include <random>
#include <thread>

namespace
{
/** Frames as the feed makes them: channel 1 in lane 0, channel 0 in lane 1. */
SSE2Buffer makeFrames (const std::function<double (juce::int64)>& channel0, const std::function<double (juce::int64)>& channel1, juce::int64 first, int count)
{
    SSE2Buffer frames (count);

    for (int i = 0; i < count; ++i)
        frames[i] = TwoLane (channel1 (first + i), channel0 (first + i));

    return frames;
}

// Returns the n/2 + 1 bins a real signal of length n has, unscaled as FFTW leaves them, so callers
// divide by n themselves.
std::vector<std::complex<double>> fftwSpectrum (const std::vector<double>& signal)
{
    const int n = (int) signal.size();
    std::vector<double> in (signal);
    std::vector<std::complex<double>> out ((size_t) (n / 2 + 1));
    // FFTW_ESTIMATE chooses a plan without trial runs, so the input filled above survives the
    // planning. The cast works because std::complex<double> has the same layout as fftw_complex.
    auto plan = fftw_plan_dft_r2c_1d (n, in.data(), reinterpret_cast<fftw_complex*> (out.data()), FFTW_ESTIMATE);
    fftw_execute (plan);
    fftw_destroy_plan (plan);
    return out;
}

// The count is atomic because framesArrived runs on whichever thread pushes, while a test may own
// the listener on another.
struct CountingListener final : public StereoAnalyzerListener
{
    void framesArrived() override { ++calls; }
    std::atomic<int> calls { 0 };
};

// With a whole bin number the sine makes exactly that many cycles in n frames, so all its energy
// falls into one bin, with a magnitude of amplitude / 2 after division by n.
double sine (juce::int64 t, int bin, int n, double amplitude, double phase = 0.0)
{
    return amplitude * std::sin (juce::MathConstants<double>::twoPi * (double) bin * (double) t / n + phase);
}
} // namespace

class StereoAnalyzerTest : public vrakt::test::MessageLoopTest
{
protected:
    // Cuts the frames into blocks, the last one shorter where they don't divide evenly: 1024
    // frames in blocks of 333 go in as 333, 333, 333 and 25.
    void pushAll (const SSE2Buffer& frames, int blockSize = 512)
    {
        for (int i = 0; i < frames.getSize(); i += blockSize)
            analyser.pushFrames (frames.getData() + i, juce::jmin (blockSize, frames.getSize() - i));
    }

    vrakt::test::TempMakerFolders folders;
    // Must stay above the analyser, which is constructed from it and is destroyed first.
    AnalyserSettings settings;
    StereoAnalyzer analyser { settings };
};

TEST_F (StereoAnalyzerTest, SpectraAreTheMagnitudesFFTWGivesForEachChannelTheirSumAndDifference)
{
    for (int order : { 10, 14 })
    {
        settings.order.setValue (order, nullptr, {}, true);
        const int n = 1 << order;

        // Seeding with the order makes the noise the same on every run. It puts some energy into
        // the bins between the sines, so that the comparison covers more than near-zero values
        // there.
        std::mt19937 random ((unsigned) order);
        std::normal_distribution<double> noise (0.0, 0.01);
        std::vector<double> x0 ((size_t) n), x1 ((size_t) n);

        for (int t = 0; t < n; ++t)
        {
            x0[(size_t) t] = sine (t, 37, n, 0.8, 0.3) + noise (random);
            x1[(size_t) t] = sine (t, 101, n, 0.5, 1.1) + 0.2 + noise (random);
        }

        pushAll (makeFrames ([&] (juce::int64 t)
                             { return x0[(size_t) t]; },
                             [&] (juce::int64 t)
                             { return x1[(size_t) t]; },
                             0,
                             n),
                 333);

        StereoAnalyzerRenderer renderer (&analyser, &settings);
        renderer.framesArrived();
        const auto& spectrum = renderer.getSpectrum();
        ASSERT_EQ (spectrum.getNumChannels(), 4);
        ASSERT_EQ (spectrum.getNumSamples(), n);

        const auto X0 = fftwSpectrum (x0), X1 = fftwSpectrum (x1);
        double worst = 0.0;

        for (int k = 0; k <= n / 2; ++k)
        {
            // The channel order of a spectrum: channel 0, channel 1, their sum, their difference.
            // Sum and difference are taken on the complex bins before the magnitude, so phase
            // counts, and neither is halved.
            const double expected[] = { std::abs (X0[(size_t) k]) / n, std::abs (X1[(size_t) k]) / n, std::abs (X0[(size_t) k] + X1[(size_t) k]) / n, std::abs (X0[(size_t) k] - X1[(size_t) k]) / n };

            for (int c = 0; c < 4; ++c)
                worst = juce::jmax (worst, std::abs (spectrum.getSample (c, k) - expected[c]));
        }

        EXPECT_LT (worst, 1e-9) << "order " << order;
        // A sine's energy is split between a bin and its mirror image, so amplitude 0.8 reads 0.4.
        // The constant 0.2 added to channel 1 has no mirror and reads 0.2 in full at bin 0.
        EXPECT_NEAR (spectrum.getSample (0, 37), 0.4, 0.01);
        EXPECT_NEAR (spectrum.getSample (1, 0), 0.2, 0.01);

        // The buffer is n samples long but a real signal fills only bins 0 to n/2; the rest must
        // be exactly zero.
        for (int c = 0; c < 4; ++c)
            for (int k = n / 2 + 1; k < n; ++k)
                ASSERT_EQ (spectrum.getSample (c, k), 0.0) << c << " " << k;
    }
}

TEST_F (StereoAnalyzerTest, ASteadySineKeepsItsLevelWhateverTheBlockLengths)
{
    settings.order.setValue (12, nullptr, {}, true);
    const int n = 1 << 12;
    StereoAnalyzerRenderer renderer (&analyser, &settings);

    juce::int64 t = 0;
    // One round of these is 5865 frames. They include a single frame and a block one frame longer
    // than the window of 4096, so the window ends at many different phases of the sine.
    const int lengths[] = { 1, 37, 511, 1023, 3, 4097, 64, 129 };
    auto wave = [n] (juce::int64 time)
    { return sine (time, 100, n, 0.5); };

    for (int round = 0; round < 160; ++round)
    {
        const int length = lengths[round % 8];
        analyser.pushFrames (makeFrames (wave, wave, t, length));
        t += length;

        // Until n frames are in, the window still holds leading silence and the level is too low.
        // The running total first passes 4096 with the sixth block, at 5672.
        if (t < n)
            continue;

        const auto& spectrum = renderer.getSpectrum();
        ASSERT_EQ (spectrum.getNumSamples(), n);
        // The sine has amplitude 0.5, so its bin should hold 0.25, which is 0 dB here. Both
        // channels carry the same wave: the difference cancels and the sum doubles to 0.5.
        const double db = juce::Decibels::gainToDecibels (spectrum.getSample (0, 100) / 0.25);
        EXPECT_NEAR (db, 0.0, 0.01) << "after " << t << " frames";
        EXPECT_NEAR (spectrum.getSample (3, 100), 0.0, 1e-9);
        EXPECT_NEAR (spectrum.getSample (2, 100), 0.5, 1e-3);
    }

    // Makes sure the run was long enough for the ring to wrap, without which the checks above
    // would say nothing about the wrap.
    EXPECT_GT (t, (juce::int64) analyser.getRingSize());
}

TEST_F (StereoAnalyzerTest, ListenersHearEveryPushAndRenderersStartEmpty)
{
    CountingListener a, b;
    analyser.addListener (&a);
    // Adding a listener twice must still give it one call per push, and a single removal must then
    // be enough to silence it.
    analyser.addListener (&a);
    analyser.addListener (&b);

    // A block of no frames still notifies the listeners, yet leaves the count of written frames at
    // zero, as checked below.
    analyser.pushFrames (SSE2Buffer (0));
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 1);

    analyser.removeListener (&a);
    analyser.pushFrames (SSE2Buffer (0));
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 2);
    // The listeners are locals and die before the fixture's analyser, so they have to be taken off
    // it first.
    analyser.removeListener (&b);

    StereoAnalyzerRenderer renderer (&analyser, &settings);
    EXPECT_EQ (renderer.getSpectrum().getNumChannels(), 0);
    EXPECT_EQ (analyser.getFramesWritten(), 0);

    // Neither settings nor analyser: a cleared buffer.
    StereoAnalyzerRenderer orphan (nullptr, &settings);
    EXPECT_TRUE (orphan.getSpectrum().hasBeenCleared());
}

TEST_F (StereoAnalyzerTest, AnOrderChangeSilencesWhatTheRingHeld)
{
    StereoAnalyzerRenderer renderer (&analyser, &settings);
    auto loud = [] (juce::int64)
    { return 1.0; };
    // Filling the whole ring covers the window at any order. A constant 1.0 gives n / n = 1 at bin
    // 0.
    pushAll (makeFrames (loud, loud, 0, analyser.getRingSize()));
    EXPECT_NEAR (renderer.getSpectrum().getSample (0, 0), 1.0, 1e-12);

    settings.order.setValue (10, nullptr, {}, true);
    // Nothing has been pushed since the change, so the zero can only come from the old frames
    // being silenced, not from new ones replacing them.
    EXPECT_NEAR (renderer.getSpectrum().getSample (0, 0), 0.0, 1e-12);
    EXPECT_EQ (renderer.getSpectrum().getNumSamples(), 1024);

    analyser.pushFrames (makeFrames (loud, loud, 0, 100));
    // Only the 100 new frames are ones, the other 924 in the window are silent: 100 / 1024 for a
    // channel and twice that for the sum.
    EXPECT_NEAR (renderer.getSpectrum().getSample (0, 0), 100.0 / 1024.0, 1e-12);
    EXPECT_NEAR (renderer.getSpectrum().getSample (2, 0), 200.0 / 1024.0, 1e-12);
}

TEST_F (StereoAnalyzerTest, TheLargestOrderAnalysesTheWholeRing)
{
    settings.order.setValue (16, nullptr, {}, true);
    const int size = analyser.getRingSize();
    ASSERT_EQ (size, 65536);

    // An impulse in the oldest frame only: seen only when every frame of the ring is analysed.
    pushAll (makeFrames ([size] (juce::int64 t)
                         { return t == 7 ? (double) size : 0.0; },
                         [] (juce::int64)
                         { return 0.0; },
                         0,
                         size + 7));
    EXPECT_EQ (analyser.getFramesWritten(), size + 7);

    StereoAnalyzerRenderer renderer (&analyser, &settings);
    // With size + 7 frames pushed, frames 0 to 6 are overwritten and frame 7 is the oldest left.
    // An impulse has the same magnitude in all bins, here size / size = 1, so the first and the
    // last bin both read 1.
    EXPECT_NEAR (renderer.getSpectrum().getSample (0, 0), 1.0, 1e-12);
    EXPECT_NEAR (renderer.getSpectrum().getSample (0, size / 2), 1.0, 1e-12);
    EXPECT_NEAR (renderer.getSpectrum().getSample (1, 0), 0.0, 1e-12);

    settings.order.setValue (15, nullptr, {}, true);
    settings.order.setValue (16, nullptr, {}, true);
    pushAll (makeFrames ([] (juce::int64)
                         { return 0.0; },
                         [] (juce::int64)
                         { return 0.0; },
                         0,
                         1));
    EXPECT_NEAR (renderer.getSpectrum().getSample (0, 0), 0.0, 1e-12);
}

// Oversampled offline blocks run to millions of frames: the ring keeps the newest ring-full of one, from
// whatever slot the block starts at, and counts every frame.
TEST_F (StereoAnalyzerTest, ABlockLongerThanTheRingLeavesItsNewestRingFull)
{
    const int size = analyser.getRingSize();
    auto index = [] (juce::int64 t)
    { return (double) t; };
    auto negated = [] (juce::int64 t)
    { return -(double) t; };
    // Frame t carries t in channel 0 and -t in channel 1, so each value read back tells which
    // frame it came from and swapped lanes show up too.
    std::vector<TwoLane> copy ((size_t) size);

    for (const int length : { size + 1, 2 * size - 3, 3 * size + 5 })
    {
        SCOPED_TRACE (length);
        const auto start = analyser.getFramesWritten();
        // Seven frames first, so that the long block doesn't start at slot 0 of a fresh ring. In
        // the first round the long block then covers frames 7 to size + 7, and the ring must hold
        // frames 8 to size + 7.
        analyser.pushFrames (makeFrames (index, negated, start, 7));
        analyser.pushFrames (makeFrames (index, negated, start + 7, length));
        const auto written = analyser.getFramesWritten();
        ASSERT_EQ (written, start + 7 + length);

        analyser.copyFrames (written - size, size, copy.data());
        int wrong = 0;

        // Whole numbers of this size are exact in a double, so they are compared without a
        // tolerance. Mismatches are counted and reported once, rather than once for each of the
        // ring's frames.
        for (int i = 0; i < size; ++i)
            wrong += (copy[(size_t) i].lane1() != (double) (written - size + i) || copy[(size_t) i].lane0() != -(double) (written - size + i)) ? 1 : 0;

        EXPECT_EQ (wrong, 0);
    }
}

TEST_F (StereoAnalyzerTest, ARendererOfAGoneAnalyserGivesAClearedBuffer)
{
    // Held by a pointer so that it can be destroyed while the renderer that refers to it lives on.
    auto owned = std::make_unique<StereoAnalyzer> (settings);
    StereoAnalyzerRenderer renderer (owned.get(), &settings);
    auto loud = [] (juce::int64)
    { return 1.0; };
    owned->pushFrames (makeFrames (loud, loud, 0, 2048));
    EXPECT_FALSE (renderer.getSpectrum().hasBeenCleared());

    owned.reset();
    EXPECT_EQ (renderer.getAnalyzer(), nullptr);
    EXPECT_TRUE (renderer.getSpectrum().hasBeenCleared());
    // The buffer must also read as silence, not just carry the cleared flag, since the renderer
    // had computed a real spectrum before.
    EXPECT_EQ (renderer.getSpectrum().getMagnitude (0, 0, renderer.getSpectrum().getNumSamples()), 0.0);
}

TEST_F (StereoAnalyzerTest, ItsSwitchesShowMidAndTheChannelsFollowThem)
{
    EXPECT_EQ (analyser.getNumChannels(), 4);
    EXPECT_EQ (analyser.getSwitches().getSwitch ("all"), &analyser.getSwitches().mid);
    EXPECT_TRUE (analyser.getSwitches().mid.isOn());
    EXPECT_EQ (analyser.getPropertySectionName(), "Analyzer");
    EXPECT_EQ (analyser.getChannelColour (1), ChannelSwitches::getChannelColour (1));

    auto* channel = dynamic_cast<StereoAnalyzerChannel*> (analyser.addNewItem (nullptr));
    ASSERT_NE (channel, nullptr);

    // Names are matched whole: "all" stands for the mid switch, while "analyzermid" contains "mid"
    // but matches nothing, and a name without a switch counts as off.
    const std::pair<const char*, bool> names[] = { { "mid", true }, { "all", true }, { "side", true }, { "analyzermid", false }, { "", false } };

    for (auto [name, on] : names)
    {
        channel->setName (name);
        EXPECT_EQ (channel->isSwitchedOn(), on) << name;
    }

    channel->setName ("side");
    // The channel isn't named again after this, so it has to look at the switch's present value
    // when asked.
    analyser.getSwitches().side.setValue (0.0, nullptr, {}, true);
    EXPECT_FALSE (channel->isSwitchedOn());
}

TEST_F (StereoAnalyzerTest, PushingAllocatesNothing)
{
    StereoAnalyzerRenderer renderer (&analyser, &settings);
    CountingListener listener;
    analyser.addListener (&listener);
    auto wave = [] (juce::int64 t)
    { return std::sin (0.01 * (double) t); };
    const auto block = makeFrames (wave, wave, 0, 512);

    // Created after the block, the renderer and the listener, so that their own allocations stay
    // out of the count.
    const vrakt::test::ScopedAllocationCounter allocations;

    for (int i = 0; i < 1000; ++i)
        analyser.pushFrames (block);

    EXPECT_EQ (allocations.getCount(), 0u);
    EXPECT_EQ (listener.calls, 1000);
    analyser.removeListener (&listener);
}

TEST_F (StereoAnalyzerTest, APushNeverWaitsForTheMessageThreadsLocks)
{
    const auto block = makeFrames ([] (juce::int64)
                                   { return 0.5; },
                                   [] (juce::int64)
                                   { return 0.25; },
                                   0,
                                   64);

    // The two locks are tried one at a time, so a failure of either shows by itself.
    for (auto* lock : { &analyser.getLock(), &analyser.getListenerLock() })
    {
        juce::WaitableEvent held, pushed;
        bool releasedBeforePush = false;

        std::thread holder ([&]
                            {
                                const juce::ScopedLock sl (*lock);
                                held.signal();
                                // The wait ends when the push is done. If the push needed this
                                // lock, the wait would run out after ten seconds, the lock would
                                // be let go and the flag set, so the test fails instead of
                                // hanging.
                                releasedBeforePush = ! pushed.wait (10000); });

        // The push may start only once the other thread really has the lock, or it would prove
        // nothing.
        held.wait();
        const auto before = analyser.getFramesWritten();
        analyser.pushFrames (block);
        pushed.signal();
        holder.join();

        // The flag is a plain bool written by the other thread; it may be read here because join
        // has returned.
        EXPECT_FALSE (releasedBeforePush);
        EXPECT_EQ (analyser.getFramesWritten(), before + 64);
    }
}

TEST_F (StereoAnalyzerTest, ConcurrentPushesAgainstAnalysesListenersAndOrderChanges)
{
    std::atomic<bool> running { true };

    std::thread audio ([&]
                       {
                           const auto block = makeFrames ([] (juce::int64 t) { return std::sin (0.05 * (double) t); },
                                                          [] (juce::int64 t) { return std::cos (0.02 * (double) t); },
                                                          0,
                                                          256);

                           while (running.load())
                               analyser.pushFrames (block); });

    // Waits for the first block, so that the work below overlaps with the pushes.
    while (analyser.getFramesWritten() == 0)
        std::this_thread::yield();

    StereoAnalyzerRenderer renderer (&analyser, &settings);
    const double orders[] = { 10, 16, 12, 15 };

    for (int i = 0; i < 40; ++i)
    {
        // Changes the order every fifth round, through 10, 16, 12, 15 and round again: eight
        // changes in 40 rounds.
        if (i % 5 == 0)
            settings.order.setValue (orders[(i / 5) % 4], nullptr, {}, true);

        {
            CountingListener transient;
            analyser.addListener (&transient);
            renderer.framesArrived();
            const auto& spectrum = renderer.getSpectrum();
            // The contents move while they are read, so only the size is checked. EXPECT is used
            // because leaving the function early would destroy a joinable thread, which terminates
            // the program.
            EXPECT_EQ (spectrum.getNumSamples(), settings.getFftSize());
            // Has to happen before the end of the scope, since the other thread goes on calling
            // the listeners.
            analyser.removeListener (&transient);
        }

        if (i % 10 == 0)
            renderer.setAnalyzer (&analyser);
    }

    // The pushing thread must have ended before the renderer and the fixture's analyser are
    // destroyed.
    running = false;
    audio.join();
}
