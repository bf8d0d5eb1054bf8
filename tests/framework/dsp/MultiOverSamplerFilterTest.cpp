#include "framework/dsp/HalfBandStageState.h"
#include "framework/dsp/HalfBandWideKernels.h"
#include "framework/dsp/PolyphaseFir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

double decibels (double gain) { return 20.0 * std::log10 (gain); }

// The response of an impulse response at a frequency given as a fraction of the Nyquist frequency.
std::complex<double> responseAt (const std::vector<double>& impulse, double fractionOfNyquist)
{
    std::complex<double> sum;

    for (size_t n = 0; n < impulse.size(); ++n)
        sum += impulse[n] * std::polar (1.0, -pi * fractionOfNyquist * (double) n);

    return sum;
}

SSE2Buffer impulseOf (int size, int position)
{
    SSE2Buffer buffer (size);
    buffer.clear();
    buffer[position] = TwoLane (1.0, 1.0);
    return buffer;
}

// Both lanes must carry the same response; returns lane 0 and checks lane 1 against it.
std::vector<double> laneOf (const SSE2Buffer& buffer)
{
    std::vector<double> lane;

    for (int i = 0; i < buffer.getSize(); ++i)
    {
        EXPECT_EQ (buffer[i].lane0(), buffer[i].lane1());
        lane.push_back (buffer[i].lane0());
    }

    return lane;
}

// The high-rate impulse response of a stage; the decimator is rebuilt from its two polyphase responses.
std::vector<double> halfBandImpulseResponse (bool interpolating)
{
    constexpr int length = 8192;

    if (interpolating)
    {
        HalfBandStageState state;
        SSE2Buffer out;
        state.interpolate (impulseOf (length, 0), out);
        return laneOf (out);
    }

    std::vector<double> response (2 * length);

    for (int phase = 0; phase < 2; ++phase)
    {
        HalfBandStageState state;
        SSE2Buffer out;
        state.decimate (impulseOf (2 * length, phase), out);
        const auto lane = laneOf (out);

        for (int k = 0; k < length; ++k)
            if (2 * k - phase >= 0)
                response[(size_t) (2 * k - phase)] = lane[(size_t) k];
    }

    return response;
}

} // namespace

class HalfBandStage : public ::testing::TestWithParam<bool>
{
};

TEST_P (HalfBandStage, PassbandIsFlatAndStopbandRejectsBy86dB)
{
    const auto interpolating = GetParam();
    const auto impulse = halfBandImpulseResponse (interpolating);
    const auto gain = interpolating ? 0.5 : 1.0; // interpolation restores the level that zero-stuffing halves

    double worstPassband = 0.0, worstStopband = -1000.0;

    for (int i = 0; i <= 490; ++i)
        worstPassband = std::max (worstPassband, std::abs (decibels (gain * std::abs (responseAt (impulse, i / 1000.0)))));

    for (int i = 510; i <= 1000; ++i)
        worstStopband = std::max (worstStopband, decibels (gain * std::abs (responseAt (impulse, i / 1000.0))));

    EXPECT_LT (worstPassband, 1.0e-7);
    EXPECT_LE (worstStopband, -86.0);
}

INSTANTIATE_TEST_SUITE_P (BothDirections, HalfBandStage, ::testing::Values (true, false), [] (const auto& testInfo)
                          { return testInfo.param ? "interpolation" : "decimation"; });

TEST (HalfBandStage, OddInputDropsTheLastFrame)
{
    for (int size : { 1, 7, 513 })
    {
        HalfBandStageState state;
        SSE2Buffer in (size), out;
        in.clear();
        state.decimate (in, out);
        EXPECT_EQ (out.getSize(), (size - 1) / 2);
    }
}

TEST_P (HalfBandStage, BaselineKernelsGiveTheWideKernelsBits)
{
    if (! halfBand::hasWideKernels())
        GTEST_SKIP() << "this processor runs the baseline kernels only";

    using Kernels = HalfBandStageState::Kernels;
    const bool interpolating = GetParam();
    juce::Random random (11);
    HalfBandStageState wide, baseline;

    // Blocks of several sizes, odd ones too, so that the memory carried from block to block is compared as well.
    for (int size : { 1, 2, 7, 64, 513 })
    {
        SSE2Buffer in (size), wideOut, baselineOut;
        for (int i = 0; i < size; ++i)
            in[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);

        if (interpolating)
        {
            wide.interpolate (in, wideOut, Kernels::widest);
            baseline.interpolate (in, baselineOut, Kernels::baseline);
        }
        else
        {
            wide.decimate (in, wideOut, Kernels::widest);
            baseline.decimate (in, baselineOut, Kernels::baseline);
        }

        ASSERT_EQ (wideOut.getSize(), baselineOut.getSize());
        EXPECT_EQ (std::memcmp (wideOut.getData(), baselineOut.getData(), sizeof (TwoLane) * (size_t) wideOut.getSize()), 0) << "block of " << size;
    }
}

TEST (HalfBandStage, ResetClearsTheMemory)
{
    HalfBandStageState state;
    SSE2Buffer out;
    state.interpolate (impulseOf (16, 3), out);
    state.reset();

    SSE2Buffer silence (16);
    silence.clear();
    state.interpolate (silence, out);

    for (int i = 0; i < out.getSize(); ++i)
        EXPECT_EQ (out[i].lane0(), 0.0);
}

TEST (WindowedSincDesign, IsASymmetricLowPassOfUnitGainAndDeepStopband)
{
    // 48 taps per phase at x4 from 48 kHz, cut at 21.5 kHz.
    const auto c = PolyphaseFir::designWindowedSincLowPass (193, 43000.0, 192000.0, 10.0);
    ASSERT_EQ (c.size(), 193u);
    EXPECT_DOUBLE_EQ (c[96], 43000.0 / 192000.0);

    for (size_t n = 0; n < c.size(); ++n)
        EXPECT_EQ (c[n], c[c.size() - 1 - n]);

    // Nyquist of 192 kHz is 96 kHz: 10 kHz is 0.104 of it, 28 kHz 0.292.
    EXPECT_NEAR (decibels (std::abs (responseAt (c, 0.0))), 0.0, 1.0e-3);
    EXPECT_NEAR (decibels (std::abs (responseAt (c, 10000.0 / 96000.0))), 0.0, 1.0e-3);
    EXPECT_NEAR (decibels (std::abs (responseAt (c, 21500.0 / 96000.0))), -6.02, 0.1);

    for (double f = 26000.0; f <= 96000.0; f += 250.0)
        EXPECT_LT (decibels (std::abs (responseAt (c, f / 96000.0))), -95.0) << f;
}

TEST (WindowedSincDesign, BesselSeriesMatchesKnownValues)
{
    // Reference values of I0 to nine digits; the series stops once a term is below 1e-6 of the sum.
    EXPECT_DOUBLE_EQ (PolyphaseFir::besselI0 (0.0), 1.0);
    EXPECT_NEAR (PolyphaseFir::besselI0 (1.0), 1.266065878, 1.266065878 * 1.0e-6);
    EXPECT_NEAR (PolyphaseFir::besselI0 (10.0), 2815.716628, 2815.716628 * 1.0e-6);
}
