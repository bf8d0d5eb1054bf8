/*
 * Feeds generated two-channel frames to Saturation and checks the result: untouched signal at mix
 * 0 or in the off mode, silence, decay of a constant offset, added harmonics and freedom from
 * allocation. Prepared sets rate, mode and amount, then passes the input through
 * processOversampled block by block, with one Saturation keeping its state from block to block.
 * The measuring helpers work on the collected output, either frame by frame or as the amplitude at
 * one frequency. The allocation test takes the other entrance, prepareToPlay followed by
 * processBlock on a float buffer.
 */
#include "framework/fx/Saturation.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

void setValue (Parameter& p, double v) { p.setValue (v, nullptr, {}, true); }

/** A saturation told its rate, in the given mode and amount. */
struct Prepared
{
    Prepared (int type, double mix, double oversampledRate = rate)
    {
        saturation.oversampledRateChanged (oversampledRate);
        setValue (saturation.getTypeParameter(), type);
        setValue (saturation.getMixParameter(), mix);
    }

    /** The frames after the saturation, run in blocks as the element runs it. */
    std::vector<TwoLane> run (const std::vector<TwoLane>& input)
    {
        constexpr int blockSize = 500;
        std::vector<TwoLane> output;
        SSE2Buffer block (blockSize);

        for (size_t start = 0; start < input.size(); start += blockSize)
        {
            // The last block may be short: 44100 frames make 88 blocks of 500 and one of 100. The
            // buffer is resized to match, so no stale frames are processed or collected.
            const auto length = std::min ((size_t) blockSize, input.size() - start);
            block.setSize ((int) length);
            std::copy_n (input.begin() + (long) start, length, block.getData());
            saturation.processOversampled (block, nullptr);
            output.insert (output.end(), block.getData(), block.getData() + length);
        }

        return output;
    }

    Saturation saturation;
};

std::vector<TwoLane> noise (int numFrames)
{
    // The fixed seed gives the same noise on every run, so a failing frame index can be
    // reproduced.
    std::mt19937 random (5);
    std::uniform_real_distribution<double> value (-0.9, 0.9);
    std::vector<TwoLane> frames;
    for (int i = 0; i < numFrames; ++i)
    {
        // Drawn in a statement of its own because the order in which function arguments are
        // evaluated is unspecified; two draws inside the call could swap the lanes.
        const double a = value (random);
        frames.emplace_back (a, value (random));
    }
    return frames;
}

/** A sine in lane 0 and one of another level in lane 1, both at the frequency. */
std::vector<TwoLane> sines (double frequency, int numFrames)
{
    std::vector<TwoLane> frames;
    for (int n = 0; n < numFrames; ++n)
    {
        const double s = std::sin (2.0 * pi * frequency * n / rate);
        frames.emplace_back (0.8 * s, 0.3 * s);
    }
    return frames;
}

/** Amplitude of one lane at a frequency over the frames from `from` on (a whole number of periods);
    twice the mean at 0 Hz. */
double amplitudeAt (const std::vector<TwoLane>& frames, size_t from, double frequency, int lane)
{
    // Correlates the lane with a rotating phasor. Over whole periods a sine of amplitude A sums to
    // A times half the frame count, and other frequencies that also fit whole periods cancel. For
    // 0.8 over 48000 frames the sum is 19200, and 2 * 19200 / 48000 gives 0.8 back.
    std::complex<double> sum;
    for (size_t n = from; n < frames.size(); ++n)
    {
        const double x = lane == 0 ? frames[n].lane0() : frames[n].lane1();
        sum += x * std::polar (1.0, -2.0 * pi * frequency * (double) n / rate);
    }
    return 2.0 * std::abs (sum) / (double) (frames.size() - from);
}
} // namespace

TEST (Saturation, OffersThresholdTypeAndMix)
{
    Saturation saturation;
    const auto parameters = saturation.getParameters();
    ASSERT_EQ (parameters.size(), 3);
    EXPECT_EQ (parameters[0]->getName(), "threshold");
    EXPECT_EQ (parameters[1]->getName(), "type");
    EXPECT_EQ (parameters[2]->getName(), "mix");

    EXPECT_EQ (saturation.getThresholdParameter().getValue(), 0.0);
    EXPECT_EQ (saturation.getTypeParameter().getValue(), (double) Saturation::full);
    EXPECT_EQ (saturation.getMixParameter().getValue(), 0.0);
    EXPECT_EQ (saturation.getStateFrameCount(), 0);

    const juce::StringArray names { "Off", "Soft", "Agressive", "Full" };
    const auto& options = saturation.getTypeParameter().getOptions();
    ASSERT_EQ (options.size(), names.size());
    for (int i = 0; i < options.size(); ++i)
    {
        // An option's value equals its position, which is what lets the tests pass the mode
        // constants straight in as parameter values.
        EXPECT_EQ (options[i]->getName(), names[i]);
        EXPECT_EQ (options[i]->getValue(), i);
    }
}

TEST (Saturation, MixZeroOrOffLeavesTheSignalUnchanged)
{
    struct Case
    {
        int type;
        double mix;
    };

    const auto input = noise (4000);
    // The off mode has to ignore the mix, so it is tried at 1.0 and 0.5; the other modes must pass
    // the signal through at mix 0.
    for (const auto& c : { Case { Saturation::full, 0.0 }, Case { Saturation::soft, 0.0 }, Case { Saturation::agressive, 0.0 }, Case { Saturation::off, 1.0 }, Case { Saturation::off, 0.5 } })
    {
        Prepared p (c.type, c.mix);
        const auto output = p.run (input);
        for (size_t n = 0; n < input.size(); ++n)
        {
            // Compared exactly, without tolerance, so even a rounding difference fails. The
            // assertion ends the test at the first bad frame instead of reporting thousands.
            ASSERT_EQ (output[n].lane0(), input[n].lane0()) << c.type << " " << c.mix << " at " << n;
            ASSERT_EQ (output[n].lane1(), input[n].lane1()) << c.type << " " << c.mix << " at " << n;
        }
    }

    // A new saturation is "Full" at mix 0.
    Saturation fresh;
    fresh.oversampledRateChanged (rate);
    SSE2Buffer block (1);
    block[0] = TwoLane (0.25, -0.5);
    fresh.processOversampled (block, nullptr);
    EXPECT_EQ (block[0].lane0(), 0.25);
    EXPECT_EQ (block[0].lane1(), -0.5);
}

TEST (Saturation, FullOnSilenceIsSilent)
{
    Prepared p (Saturation::full, 1.0);
    // The comparison with zero is exact and also fails for NaN, so a division by a zero level
    // inside the effect could not slip through.
    const auto output = p.run (std::vector<TwoLane> (48000, TwoLane (0.0)));
    EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (TwoLane f)
                              { return f.lane0() == 0.0 && f.lane1() == 0.0; }));
}

TEST (Saturation, SoftAndAgressiveRemoveDC)
{
    // The partial mix of 0.3 matters: if the dry share went around the blocker, part of the
    // constant would remain at the end.
    for (const auto type : { Saturation::soft, Saturation::agressive })
        for (const auto mix : { 0.3, 1.0 })
        {
            Prepared p (type, mix);
            const auto output = p.run (std::vector<TwoLane> (2 * (int) rate, TwoLane (0.5, -0.7)));

            // The blocker's pole sits at about 7 Hz: after two seconds nothing of the constant is left.
            EXPECT_LT (std::abs (output.back().lane0()), 1e-6) << type << " " << mix;
            EXPECT_LT (std::abs (output.back().lane1()), 1e-6) << type << " " << mix;
            // The first frame must still carry most of the 0.5, which shows that the offset fades
            // out and the output isn't simply muted.
            EXPECT_GT (std::abs (output.front().lane0()), 0.4) << type << " " << mix;
        }
}

TEST (Saturation, DCDecaysInTheSameTimeAtAnyRate)
{
    const auto framesUntilDecayed = [] (double oversampledRate)
    {
        Prepared p (Saturation::soft, 1.0, oversampledRate);
        const auto output = p.run (std::vector<TwoLane> ((size_t) oversampledRate, TwoLane (0.5)));
        // Searches from the end for the last frame above 0.01. The distance from there to rend
        // counts the frames up to and including it: a last hit at index 9 gives 10, and no hit
        // gives 0.
        const auto above = std::find_if (output.rbegin(), output.rend(), [] (TwoLane f)
                                         { return std::abs (f.lane0()) > 0.01; });
        return (double) std::distance (above, output.rend());
    };

    // The same decay time covers twice as many frames at twice the rate, hence a ratio of 2. A
    // filter coefficient that ignored the rate would give a ratio near 1.
    EXPECT_NEAR (framesUntilDecayed (88200.0) / framesUntilDecayed (44100.0), 2.0, 0.02);
}

TEST (Saturation, FullAddsHarmonicsButNoDC)
{
    // One period is exactly 100 frames at 48000 Hz, and 50 for the second harmonic, so the
    // one-second window holds whole periods as amplitudeAt requires.
    constexpr double frequency = 480.0;
    const auto input = sines (frequency, 2 * (int) rate);
    Prepared p (Saturation::full, 1.0);
    const auto output = p.run (input);

    // Subtracting the input leaves only what the effect contributed, so the sine itself doesn't
    // enter the measurements.
    std::vector<TwoLane> added;
    for (size_t n = 0; n < input.size(); ++n)
        added.push_back (output[n] - input[n]);

    // The second second, once the slow envelope has settled.
    const auto from = (size_t) rate;
    for (int lane = 0; lane < 2; ++lane)
    {
        // At 0 Hz the helper returns twice the mean, so this limit allows an average offset below
        // 0.0005.
        EXPECT_LT (std::abs (amplitudeAt (added, from, 0.0, lane)), 1e-3) << lane;
        EXPECT_GT (amplitudeAt (added, from, 2.0 * frequency, lane), 1e-3) << lane;
    }
}

TEST (Saturation, ProcessingBlocksAllocatesNothing)
{
    for (const auto type : { Saturation::off, Saturation::soft, Saturation::agressive, Saturation::full })
    {
        Saturation saturation;
        setValue (saturation.getTypeParameter(), type);
        setValue (saturation.getMixParameter(), 0.7);
        saturation.prepareToPlay (rate, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 512; ++n)
                buffer.setSample (c, n, (float) std::sin (0.01 * n * (c + 1)));

        // Counting begins after the set-up, the preparation and the filling of the buffer, all of
        // which may allocate. The blocks run in place, so each pass works on the output of the one
        // before.
        const vrakt::test::ScopedAllocationCounter counter;
        for (int i = 0; i < 100; ++i)
            saturation.processBlock (buffer);
        EXPECT_EQ (counter.getCount(), 0u) << type;
    }
}
