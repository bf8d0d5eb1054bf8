/*
 * Streams noise and tones through a transformer that filters in the frequency domain on worker
 * threads, and compares the result with the input delayed by the reported latency. prepare sets
 * wait, block size and activity, runThrough feeds blocks in place, and maximumDeviation measures
 * against a function such as the one from delayed. Gains come in through updateResponse, which
 * calls a LambdaSource to fill them. The last test holds that call open to stall the workers, and
 * counts the frames missed.
 */
#include "framework/dsp/SpectralTransformer.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// The tests run blocks back to back, far faster than real time: a worker gets all the time it needs.
constexpr int patientWaitMs = 60000;

std::vector<TwoLane> makeNoise (int numFrames)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<TwoLane> frames ((size_t) numFrames);
    for (auto& f : frames)
    {
        // Drawn first because the order in which function arguments are evaluated is unspecified;
        // otherwise the lanes could swap between compilers.
        const double a = value (random);
        f = TwoLane (a, value (random));
    }
    return frames;
}

/** Streams the input through in blocks of the declared size and returns what comes out; counts the
    allocations that process makes into allocations when given. */
std::vector<TwoLane> runThrough (SpectralTransformer& transformer, const std::vector<TwoLane>& input, std::size_t* allocations = nullptr)
{
    const int blockSize = transformer.getBlockSize();
    SSE2Buffer block (blockSize);
    std::vector<TwoLane> output;
    output.reserve (input.size());

    // A remainder shorter than a block is not processed, so the output can be shorter than the
    // input.
    for (size_t start = 0; start + (size_t) blockSize <= input.size(); start += (size_t) blockSize)
    {
        std::copy (input.begin() + (long) start, input.begin() + (long) start + blockSize, block.getData());
        {
            // The scope ends before the insert below, so only process is counted. The count is
            // added to what the caller's variable holds, which must therefore start at a known
            // value.
            const vrakt::test::ScopedAllocationCounter counter;
            transformer.process (block);
            if (allocations != nullptr)
                *allocations += counter.getCount();
        }
        output.insert (output.end(), block.getData(), block.getData() + blockSize);
    }

    return output;
}

/** The largest difference in either lane between output[t] and expected (t), from frame `from` on. */
double maximumDeviation (const std::vector<TwoLane>& output, size_t from, const std::function<TwoLane (size_t)>& expected)
{
    double worst = 0.0;
    for (size_t t = from; t < output.size(); ++t)
    {
        const auto e = expected (t);
        worst = std::max ({ worst, std::abs (output[t].lane0() - e.lane0()), std::abs (output[t].lane1() - e.lane1()) });
    }
    return worst;
}

/** The input delayed by latency frames, silent before. */
std::function<TwoLane (size_t)> delayed (const std::vector<TwoLane>& input, size_t latency, size_t offset = 0)
{
    // The input is captured by reference and must outlive the returned function. The offset is
    // where frame 0 of the output lies in the input: with latency 1280 and offset 8192, t = 0
    // expects input[6912]. The comparison comes before the subtraction because unsigned values
    // would wrap.
    return [&input, latency, offset] (size_t t)
    { return t + offset < latency ? TwoLane (0.0) : input[t + offset - latency]; };
}

struct LambdaSource final : public SpectralTransformer::Source
{
    explicit LambdaSource (std::function<void (SSE2Buffer&, SSE2Buffer&)> f)
        : fill (std::move (f))
    {
    }
    void fillSpectralResponse (SSE2Buffer& leftRight, SSE2Buffer& sideMid) override { fill (leftRight, sideMid); }
    std::function<void (SSE2Buffer&, SSE2Buffer&)> fill;
};

void fillAll (SSE2Buffer& gains, TwoLane value) { std::fill (gains.getData(), gains.getData() + gains.getSize(), value); }

/** The threads of this process named "fft", as the system lists them. */
int countThreadsNamedFft()
{
    int count = 0;
    // Linux lists each thread as a directory under /proc/self/task, with its name in comm followed
    // by a newline, hence the trim.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == "fft")
            ++count;
    return count;
}

/** A thread's name appears, and its task disappears, a moment after JUCE reports it started or ended. */
bool fftThreadCountBecomes (int expected)
{
    // Polling stops after ten seconds, so a count that is never reached fails the test instead of
    // hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (countThreadsNamedFft() != expected)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

void prepare (SpectralTransformer& transformer, int blockSize)
{
    transformer.setMaximumWait (patientWaitMs);
    transformer.setBlockSize (blockSize);
    transformer.setActive (true);
}
} // namespace

//==============================================================================
struct LatencyCase
{
    // Latency is three half frames less one block: order 10 with blocks of 256 gives 3 x 512 - 256
    // = 1280.
    int order, blockSize, latency;
};

class SpectralTransformerLatency : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P (SpectralTransformerLatency, UnityGainsDelayTheInputByTheReportedLatency)
{
    const auto [order, blockSize, latency] = GetParam();
    SpectralTransformer transformer (order);
    prepare (transformer, blockSize);
    ASSERT_EQ (transformer.getLatencySamples(), latency);

    // Three frame lengths beyond the latency, cut to whole blocks: 1280 + 3072 = 4352 is 17 blocks
    // of 256.
    const int numFrames = latency + 3 * transformer.getSize();
    const auto input = makeNoise (numFrames - numFrames % blockSize);
    const auto output = runThrough (transformer, input);

    EXPECT_LT (maximumDeviation (output, 0, delayed (input, (size_t) latency)), 1e-12);
    EXPECT_EQ (transformer.getNumMissedFrames(), 0);
}

INSTANTIATE_TEST_SUITE_P (OrdersAndBlocks,
                          SpectralTransformerLatency,
                          ::testing::Values (LatencyCase { 10, 256, 1280 },
                                             LatencyCase { 13, 512, 11776 },
                                             LatencyCase { 10, 512, 1024 },
                                             LatencyCase { 11, 64, 3008 }));

TEST (SpectralTransformer, LatencyIsNeverNegative)
{
    SpectralTransformer transformer (10);
    transformer.setBlockSize (3 * 512);
    EXPECT_EQ (transformer.getLatencySamples(), 0);
    // One frame more would make the latency formula give -1, so the result stops at 0.
    transformer.setBlockSize (3 * 512 + 1);
    EXPECT_EQ (transformer.getLatencySamples(), 0);
}

TEST (SpectralTransformer, InactiveLeavesBlocksUnchangedAndRunsNoWorker)
{
    SpectralTransformer transformer (10);
    transformer.setBlockSize (256);
    EXPECT_TRUE (fftThreadCountBecomes (0));

    const auto input = makeNoise (2048);
    EXPECT_EQ (maximumDeviation (runThrough (transformer, input), 0, delayed (input, 0)), 0.0);

    transformer.setActive (true);
    EXPECT_TRUE (fftThreadCountBecomes (2));
    transformer.setActive (false);
    EXPECT_TRUE (fftThreadCountBecomes (0));
}

TEST (SpectralTransformer, RedeclaringTheSameStateResetsNothing)
{
    SpectralTransformer transformer (10);
    prepare (transformer, 256);
    const auto input = makeNoise (8192);
    const std::vector<TwoLane> firstHalf (input.begin(), input.begin() + 4096), secondHalf (input.begin() + 4096, input.end());

    auto output = runThrough (transformer, firstHalf);
    // A reset here would drop the frames in flight and leave a gap at the start of the second
    // half.
    transformer.setBlockSize (256);
    transformer.setActive (true);
    const auto rest = runThrough (transformer, secondHalf);
    output.insert (output.end(), rest.begin(), rest.end());

    EXPECT_LT (maximumDeviation (output, 0, delayed (input, 1280)), 1e-12);
}

//==============================================================================
/** Flat gains, and the matrix they make of the two input lanes. */
struct GainCase
{
    const char* name;
    // In leftRight the lanes are the output lanes; in sideMid lane 0 is side and lane 1 is mid.
    TwoLane leftRight, sideMid;
    // Side and mid are applied first, as half the difference and half the sum of the lanes. Mid
    // only, then lane 0 halved, makes 0.5 x 0.5 = 0.25 of each input in lane 0.
    double toLane0[2], toLane1[2];
};

class SpectralTransformerGains : public ::testing::TestWithParam<GainCase>
{
};

TEST_P (SpectralTransformerGains, FlatGainsActOnTheDelayedSignal)
{
    const auto& c = GetParam();
    SpectralTransformer transformer (10);
    prepare (transformer, 256);

    const auto fill = [&c] (SSE2Buffer& leftRight, SSE2Buffer& sideMid)
    {
        fillAll (leftRight, c.leftRight);
        fillAll (sideMid, c.sideMid);
    };
    LambdaSource source (fill);
    transformer.updateResponse (source);

    const auto input = makeNoise (8192);
    std::vector<TwoLane> mixed;
    for (auto x : input)
        mixed.emplace_back (c.toLane0[0] * x.lane0() + c.toLane0[1] * x.lane1(), c.toLane1[0] * x.lane0() + c.toLane1[1] * x.lane1());

    EXPECT_LT (maximumDeviation (runThrough (transformer, input), 0, delayed (mixed, 1280)), 1e-12) << c.name;
}

INSTANTIATE_TEST_SUITE_P (SideMidThenLeftRight,
                          SpectralTransformerGains,
                          ::testing::Values (GainCase { "mid only", TwoLane (1.0), TwoLane (0.0, 1.0), { 0.5, 0.5 }, { 0.5, 0.5 } },
                                             GainCase { "side only", TwoLane (1.0), TwoLane (1.0, 0.0), { 0.5, -0.5 }, { -0.5, 0.5 } },
                                             GainCase { "lane 1 muted", TwoLane (1.0, 0.0), TwoLane (1.0), { 1.0, 0.0 }, { 0.0, 0.0 } },
                                             GainCase { "mid, then lane 0 halved", TwoLane (0.5, 1.0), TwoLane (0.0, 1.0), { 0.25, 0.25 }, { 0.5, 0.5 } }));

TEST (SpectralTransformer, PerBinGainsShapeBinCentredTones)
{
    // Tones on bins repeat exactly within a frame, so the per-bin response is their steady-state gain.
    constexpr int order = 12, n = 1 << order, lowBin = 40, highBin = 1500;
    SpectralTransformer transformer (order);
    prepare (transformer, 512);

    const auto lowPassWithGainsAtLowBin = [] (SSE2Buffer& leftRight, SSE2Buffer&)
    {
        // Each bin m takes two entries, m and n / 2 + m, which get the same gain. Bins from 1024
        // up are silenced, which removes highBin at 1500 and keeps lowBin at 40. Entries left
        // alone stay at unity, as does all of sideMid.
        for (int m = n / 4; m < n / 2; ++m)
            leftRight[m] = leftRight[n / 2 + m] = TwoLane (0.0);
        // This entry is the partner of entry 0, which the loop does not reach and which keeps its
        // gain, so it is set on its own.
        leftRight[n / 2] = TwoLane (0.0);
        leftRight[lowBin] = leftRight[n / 2 + lowBin] = TwoLane (0.25, 2.0);
    };
    LambdaSource source (lowPassWithGainsAtLowBin);
    transformer.updateResponse (source);

    // Bin 40 makes 40 whole cycles in 4096 frames, so each transform sees the same tone apart from
    // its phase.
    const auto tone = [] (int bin, size_t t)
    { return std::sin (2.0 * pi * bin * (double) t / n + 0.3); };
    std::vector<TwoLane> input, expected;
    for (size_t t = 0; t < 8 * n; ++t)
    {
        const double x = tone (lowBin, t) + tone (highBin, t);
        input.emplace_back (x, x);
        expected.emplace_back (0.25 * tone (lowBin, t), 2.0 * tone (lowBin, t));
    }

    const auto latency = (size_t) transformer.getLatencySamples();
    // The comparison skips one frame length after the latency, where the onset of the tones still
    // shapes the output: 5632 + 4096 = 9728.
    EXPECT_LT (maximumDeviation (runThrough (transformer, input), latency + n, delayed (expected, latency)), 1e-9);
}

//==============================================================================
TEST (SpectralTransformer, OrderOptionsNameTheFrameLengths)
{
    SpectralTransformer transformer (13);
    const auto& options = transformer.order.getOptions();
    ASSERT_EQ (options.size(), 7);
    for (int i = 0; i < options.size(); ++i)
    {
        EXPECT_EQ (options[i]->getName(), juce::String (1024 << i));
        EXPECT_EQ (options[i]->getValue(), 10 + i);
    }
    EXPECT_EQ (transformer.order.getValue(), 13.0);
    EXPECT_EQ (transformer.getSize(), 8192);
}

TEST (SpectralTransformer, AnOrderChangeResizesAndRestoresUnityGains)
{
    SpectralTransformer transformer (10);
    prepare (transformer, 256);
    LambdaSource mute ([] (SSE2Buffer& leftRight, SSE2Buffer&)
                       { fillAll (leftRight, TwoLane (0.0)); });
    // Silence comes first, so that sound after the order change proves the gains went back to
    // unity.
    transformer.updateResponse (mute);

    transformer.order.setValue (11, nullptr, {}, true);
    EXPECT_EQ (transformer.getSize(), 2048);
    EXPECT_EQ (transformer.getConstantBlockSize(), 1024);
    EXPECT_EQ (transformer.getLatencySamples(), 3 * 1024 - 256);

    const auto input = makeNoise (16384);
    EXPECT_LT (maximumDeviation (runThrough (transformer, input), 0, delayed (input, 2816)), 1e-12);
}

TEST (SpectralTransformer, TheOrderStaysInItsRangeHoweverItIsSet)
{
    struct Case
    {
        double value;
        int size;
    };

    // Values outside 10 to 16 go to the nearer end: 19 gives 65536, -5 gives 1024.
    for (const auto& c : { Case { 0.0, 1024 }, Case { -5.0, 1024 }, Case { 19.0, 65536 }, Case { 1e9, 65536 }, Case { 12.0, 4096 } })
    {
        // One transformer for each way in: a direct set, a search by name in a parameter list, and
        // the attributes of one element. All start at 13, a size none of the cases expects.
        SpectralTransformer set (13), list (13), object (13);
        set.order.setValue (c.value, nullptr, {}, true);

        juce::XmlElement parameters ("parameters");
        auto* stored = parameters.createNewChildElement ("parameter");
        stored->setAttribute ("name", "order");
        stored->setAttribute ("value", c.value);
        list.order.readFromXml (parameters, 0, nullptr, {});
        object.order.readAttributes (*stored, 0, nullptr);

        for (auto* t : { &set, &list, &object })
        {
            EXPECT_EQ (1 << (int) t->order.getValue(), c.size) << c.value;
            EXPECT_EQ (t->getSize(), c.size) << c.value;
            EXPECT_EQ (t->getConstantBlockSize(), c.size / 2) << c.value;
        }
    }
}

//==============================================================================
TEST (SpectralTransformer, ProcessingAllocatesNothing)
{
    SpectralTransformer transformer (13);
    prepare (transformer, 512);
    std::size_t allocations = 0;
    // 100 blocks make 51200 frames, enough for 12 full hops of 4096, so exchanges with the workers
    // fall within the counted calls.
    runThrough (transformer, makeNoise (100 * 512), &allocations);
    EXPECT_EQ (allocations, 0u);
}

TEST (SpectralTransformer, AStalledWorkerCostsFramesNotTheAudioThread)
{
    SpectralTransformer transformer (10);
    prepare (transformer, 256);
    // At the patient setting, each stalled hop could hold the stream for up to a minute.
    transformer.setMaximumWait (1);

    // A response that takes its time holds the lock the workers need for their gains.
    juce::WaitableEvent entered, release;
    const auto takeYourTime = [&] (SSE2Buffer&, SSE2Buffer&)
    {
        entered.signal();
        release.wait();
    };
    LambdaSource slow (takeYourTime);
    std::thread owner ([&]
                       { transformer.updateResponse (slow); });
    // Streaming starts once the lock is held; otherwise early frames could still get their gains.
    entered.wait();

    const auto input = makeNoise (16384);
    const std::vector<TwoLane> stalledPart (input.begin(), input.begin() + 8192), laterPart (input.begin() + 8192, input.end());
    std::size_t allocations = 0;
    runThrough (transformer, stalledPart, &allocations);
    // EXPECT is used until the join, since returning with a joinable thread would end the program.
    EXPECT_EQ (allocations, 0u);
    // 8192 frames are 16 hops of 512; the first has no earlier frame to collect, which leaves 15
    // misses.
    EXPECT_EQ (transformer.getNumMissedFrames(), 8192 / 512 - 1);

    // Must come before the join, because the owner thread waits for this signal.
    release.signal();
    owner.join();
    transformer.setMaximumWait (patientWaitMs);
    const int missesBefore = transformer.getNumMissedFrames();

    // The first hand-over waits for the abandoned frame; only the hop whose frame was dropped is lost.
    const auto output = runThrough (transformer, laterPart);
    EXPECT_EQ (transformer.getNumMissedFrames() - missesBefore, 1);
    // Frames before 4096 may hold traces of the stall. Offset 8192 places this output in the whole
    // input.
    EXPECT_LT (maximumDeviation (output, 4096, delayed (input, 1280, 8192)), 1e-12);
}
