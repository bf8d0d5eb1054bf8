/*
 * Checks a Fourier transform that handles two independent real signals at once, one per lane of
 * each point. The reference helpers run FFTW on a single lane and convert to or from the packed
 * layout: n values per lane, first the real parts of bins 0 to n/2, then the negated imaginary
 * parts of bins 1 to n/2-1. The parameterised tests cover the supported orders for accuracy, round
 * trips and equal bits between kernels. The remaining ones cover small cases worked by hand, array
 * placement, the shared instance, allocations and threads.
 */
#include "framework/dsp/FFTWrapper.h"
#include "framework/dsp/SSE2Buffer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr double pi = 3.1415926535897932384626433832795;

// Gives 2^order points with both lanes in -1 to 1. The seed is fixed by the caller, so a failure
// can be repeated.
SSE2Buffer randomPoints (int order, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    SSE2Buffer points (1 << order);
    for (int i = 0; i < points.getSize(); ++i)
        points[i] = TwoLane (value (random), value (random));
    return points;
}

double lane (const SSE2Buffer& b, int index, int laneIndex)
{
    return laneIndex == 0 ? b[index].lane0() : b[index].lane1();
}

/** One lane's packed spectrum computed by FFTW. */
std::vector<double> referenceSpectrum (const SSE2Buffer& time, int laneIndex)
{
    const int n = time.getSize();
    std::vector<double> in ((size_t) n), packed ((size_t) n);
    // A real signal of n values has n/2+1 distinct bins; the others are their mirror images.
    std::vector<fftw_complex> out ((size_t) (n / 2 + 1));
    for (int i = 0; i < n; ++i)
        in[(size_t) i] = lane (time, i, laneIndex);

    // With FFTW_ESTIMATE, planning leaves the arrays alone, so the input may be filled beforehand.
    auto plan = fftw_plan_dft_r2c_1d (n, in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute (plan);
    fftw_destroy_plan (plan);

    for (int m = 0; m <= n / 2; ++m)
        packed[(size_t) m] = out[(size_t) m][0];
    // For n = 8, bins 1 to 3 go to slots 5 to 7. Bins 0 and 4 have no imaginary part and get no
    // slot, so 5 real and 3 imaginary values fill exactly 8. For n = 2 the loop doesn't run.
    for (int m = 1; m < n / 2; ++m)
        packed[(size_t) (n / 2 + m)] = -out[(size_t) m][1];
    return packed;
}

/** One lane's signal from its packed spectrum, by FFTW (unnormalised, as ours). */
std::vector<double> referenceSignal (const SSE2Buffer& spectrum, int laneIndex)
{
    const int n = spectrum.getSize();
    std::vector<fftw_complex> in ((size_t) (n / 2 + 1));
    std::vector<double> out ((size_t) n);
    for (int m = 0; m <= n / 2; ++m)
    {
        in[(size_t) m][0] = lane (spectrum, m, laneIndex);
        // Undoes the packing, including the sign. The first and last bins have no imaginary slot
        // and get zero; without the test, m = n/2 would read past the end at index n.
        in[(size_t) m][1] = m > 0 && m < n / 2 ? -lane (spectrum, n / 2 + m, laneIndex) : 0.0;
    }

    auto plan = fftw_plan_dft_c2r_1d (n, in.data(), out.data(), FFTW_ESTIMATE);
    fftw_execute (plan);
    fftw_destroy_plan (plan);
    return out;
}

/** The largest difference from the reference over the reference's largest magnitude. */
double relativeError (const SSE2Buffer& ours, int laneIndex, const std::vector<double>& expected)
{
    double worst = 0.0, peak = 0.0;
    for (int i = 0; i < ours.getSize(); ++i)
    {
        worst = std::max (worst, std::abs (lane (ours, i, laneIndex) - expected[(size_t) i]));
        peak = std::max (peak, std::abs (expected[(size_t) i]));
    }
    // The reference needs at least one value other than zero, or this divides by zero.
    return worst / peak;
}

/** Error bound of the FFT: a few ulps of the data's scale per level. */
double roundingTolerance (int order, double scale)
{
    // Order 10 with scale 1 gives 80 times 2.2e-16, about 1.8e-14.
    return 8.0 * order * std::numeric_limits<double>::epsilon() * scale;
}

double rms (const SSE2Buffer& b, int laneIndex)
{
    double sum = 0.0;
    for (int i = 0; i < b.getSize(); ++i)
        sum += lane (b, i, laneIndex) * lane (b, i, laneIndex);
    return std::sqrt (sum / b.getSize());
}

bool bitwiseEqual (const SSE2Buffer& a, const SSE2Buffer& b)
{
    // The sizes are compared first so that memcmp stays within both buffers. Comparing bytes is
    // stricter than ==, as 0.0 and -0.0 differ here.
    return a.getSize() == b.getSize() && std::memcmp (a.getData(), b.getData(), sizeof (TwoLane) * (size_t) a.getSize()) == 0;
}

SSE2Buffer copyOf (const SSE2Buffer& source)
{
    SSE2Buffer copy (source.getSize());
    copy.copyFrom (source);
    return copy;
}

class FFTAtEveryOrder : public ::testing::TestWithParam<int>
{
protected:
    FFTWrapper fft;
};

// Leaves out order 1, where bin 1 is also the last bin: the cosine 1, -1 would give 2 there
// instead of n/2 = 1, and the sine would have no slot.
class FFTFromOrderTwo : public FFTAtEveryOrder
{
};
} // namespace

TEST_P (FFTAtEveryOrder, AgreesWithFFTWInBothLanes)
{
    const int order = GetParam();
    const auto time = randomPoints (order, (unsigned) order);
    const auto untouched = copyOf (time);
    SSE2Buffer spectrum (time.getSize());

    fft.forwardTransform (spectrum.getDoubles(), time.getDoubles(), order);
    // The input must come through the forward transform unchanged.
    EXPECT_TRUE (bitwiseEqual (time, untouched));

    for (int l = 0; l < 2; ++l)
    {
        const auto expected = referenceSpectrum (time, l);
        // A bin of random data is about rms times the square root of n in size. For order 10 that
        // is 0.58 times 32, about 18.5, which makes the tolerance roughly 3.3e-13.
        const double tolerance = roundingTolerance (order, rms (time, l) * std::sqrt ((double) time.getSize()));
        double worst = 0.0;
        for (int i = 0; i < time.getSize(); ++i)
            worst = std::max (worst, std::abs (lane (spectrum, i, l) - expected[(size_t) i]));
        EXPECT_LE (worst, tolerance) << "order " << order << " lane " << l;
    }
}

TEST_P (FFTAtEveryOrder, AgreesWithFFTWToAPartInATrillionBothWays)
{
    const int order = GetParam();
    const auto time = randomPoints (order, 200u + (unsigned) order);
    // The packed layout has no redundant values, so any n numbers per lane form a valid spectrum
    // and random ones will do.
    const auto spectrumIn = randomPoints (order, 300u + (unsigned) order);
    SSE2Buffer spectrum (time.getSize()), signal (time.getSize());

    fft.forwardTransform (spectrum.getDoubles(), time.getDoubles(), order);
    // The spectrum is the first argument in both directions: forward writes to it, inverse reads
    // from it.
    fft.inverseTransform (spectrumIn.getDoubles(), signal.getDoubles(), order);

    for (int l = 0; l < 2; ++l)
    {
        EXPECT_LE (relativeError (spectrum, l, referenceSpectrum (time, l)), 1e-12) << "order " << order << " lane " << l;
        EXPECT_LE (relativeError (signal, l, referenceSignal (spectrumIn, l)), 1e-12) << "order " << order << " lane " << l;
    }
}

TEST_P (FFTAtEveryOrder, BaselineKernelsGiveTheWideKernelsBits)
{
    // Without wide kernels both wrappers would run the same code and the comparison would show
    // nothing.
    if (! FFTWrapper::hasWideKernels())
        GTEST_SKIP() << "this processor runs the baseline kernels only";

    const int order = GetParam();
    const auto time = randomPoints (order, 400u + (unsigned) order);
    FFTWrapper baseline (FFTWrapper::Kernels::baseline);
    SSE2Buffer wideSpectrum (time.getSize()), baselineSpectrum (time.getSize());
    SSE2Buffer wideSignal (time.getSize()), baselineSignal (time.getSize());

    fft.forwardTransform (wideSpectrum.getDoubles(), time.getDoubles(), order);
    baseline.forwardTransform (baselineSpectrum.getDoubles(), time.getDoubles(), order);
    // Equal to the last bit, not just close: both kernel sets have to round alike at every step,
    // so a change to the arithmetic in one must be made in the other.
    EXPECT_TRUE (bitwiseEqual (wideSpectrum, baselineSpectrum));

    fft.inverseTransform (time.getDoubles(), wideSignal.getDoubles(), order);
    baseline.inverseTransform (time.getDoubles(), baselineSignal.getDoubles(), order);
    EXPECT_TRUE (bitwiseEqual (wideSignal, baselineSignal));
}

TEST_P (FFTAtEveryOrder, RoundTripRestoresTheSignal)
{
    const int order = GetParam();
    const auto time = randomPoints (order, 100u + (unsigned) order);
    SSE2Buffer spectrum (time.getSize()), back (time.getSize());

    fft.forwardTransform (spectrum.getDoubles(), time.getDoubles(), order);
    const auto spectrumBefore = copyOf (spectrum);
    fft.inverseTransform (spectrum.getDoubles(), back.getDoubles(), order);
    EXPECT_TRUE (bitwiseEqual (spectrum, spectrumBefore));
    // Neither direction normalises, so a round trip multiplies by n: at order 3 a sample of 0.5
    // comes back as 4.0, and rescaling by the order makes it 0.5 again.
    fft.rescale (back.getDoubles(), order);

    for (int l = 0; l < 2; ++l)
    {
        double worst = 0.0;
        for (int i = 0; i < time.getSize(); ++i)
            worst = std::max (worst, std::abs (lane (back, i, l) - lane (time, i, l)));
        EXPECT_LE (worst, roundingTolerance (order, 1.0)) << "order " << order << " lane " << l;
    }
}

TEST_P (FFTFromOrderTwo, CosineAndSineLandInBinOne)
{
    const int order = GetParam();
    const int n = 1 << order;

    SSE2Buffer time (n), spectrum (n);
    for (int i = 0; i < n; ++i)
        time[i] = TwoLane (std::cos (2.0 * pi * i / n), std::sin (2.0 * pi * i / n));

    fft.forwardTransform (spectrum.getDoubles(), time.getDoubles(), order);

    const double tolerance = roundingTolerance (order, n);
    for (int i = 0; i < n; ++i)
    {
        // One cosine period puts n/2 into the real part of bin 1. The sine in the other lane gives
        // -n/2 as the imaginary part, stored negated, hence +n/2 at slot n/2+1. For n = 8 that is
        // 4 at indices 1 and 5.
        EXPECT_NEAR (spectrum[i].lane0(), i == 1 ? n / 2.0 : 0.0, tolerance) << i;
        EXPECT_NEAR (spectrum[i].lane1(), i == n / 2 + 1 ? n / 2.0 : 0.0, tolerance) << i;
    }
}

TEST_P (FFTAtEveryOrder, ConstantGoesToDCAndLanesStaySeparate)
{
    const int order = GetParam();
    const int n = 1 << order;
    SSE2Buffer time (n), spectrum (n);
    for (int i = 0; i < n; ++i)
        time[i] = TwoLane (0.75, 0.0);

    fft.forwardTransform (spectrum.getDoubles(), time.getDoubles(), order);

    // 0.75 and its sums over a power of two are exact in binary, so hardly any slack is needed.
    EXPECT_DOUBLE_EQ (spectrum[0].lane0(), 0.75 * n);
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
        {
            EXPECT_NEAR (spectrum[i].lane0(), 0.0, roundingTolerance (order, n)) << i;
        }
        // This lane was fed zeros, so an exact comparison reveals even the smallest leak from the
        // other lane.
        EXPECT_EQ (spectrum[i].lane1(), 0.0) << i;
    }
}

// Range() excludes its end, hence the + 1 to include the highest order.
INSTANTIATE_TEST_SUITE_P (Orders, FFTAtEveryOrder, ::testing::Range (FFTWrapper::minOrder, FFTWrapper::maxOrder + 1));
INSTANTIATE_TEST_SUITE_P (Orders, FFTFromOrderTwo, ::testing::Range (2, FFTWrapper::maxOrder + 1));

TEST (FFTWrapper, SmallestOrdersFollowTheirClosedForms)
{
    FFTWrapper fft;

    SSE2Buffer two (2), twoOut (2);
    two[0] = TwoLane (1.5, -2.0);
    two[1] = TwoLane (0.25, 3.0);
    fft.forwardTransform (twoOut.getDoubles(), two.getDoubles(), 1);
    // With two points the transform is sum and difference: 1.5 + 0.25 and 1.5 - 0.25 in one lane,
    // -2 + 3 and -2 - 3 in the other.
    EXPECT_EQ (twoOut[0].lane0(), 1.75);
    EXPECT_EQ (twoOut[0].lane1(), 1.0);
    EXPECT_EQ (twoOut[1].lane0(), 1.25);
    EXPECT_EQ (twoOut[1].lane1(), -5.0);

    const double x[] = { 1.0, 2.0, 4.0, 8.0 };
    SSE2Buffer four (4), fourOut (4);
    for (int i = 0; i < 4; ++i)
        four[i] = TwoLane (x[i], -x[3 - i]);
    fft.forwardTransform (fourOut.getDoubles(), four.getDoubles(), 2);

    // For four points a, b, c, d the packed result is a+b+c+d, a-c, a-b+c-d, b-d; the last is the
    // negated imaginary part of bin 1. The inputs are small whole numbers, so the results are
    // exact.
    const double expected0[] = { 15.0, 1.0 - 4.0, 1.0 - 2.0 + 4.0 - 8.0, 2.0 - 8.0 };
    const double expected1[] = { -15.0, -8.0 + 2.0, -8.0 + 4.0 - 2.0 + 1.0, -4.0 + 1.0 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (fourOut[i].lane0(), expected0[i]) << i;
        EXPECT_EQ (fourOut[i].lane1(), expected1[i]) << i;
    }
}

TEST (FFTWrapper, WhereTheCallersArraysLieChangesNoBit)
{
    // The transform places its own work arrays by the caller's addresses; every placement must give the same bits.
    constexpr int order = 13, n = 1 << order, pointsPerPage = 4096 / (int) sizeof (TwoLane);
    const auto time = randomPoints (order, 11u);
    FFTWrapper fft;
    SSE2Buffer expectedSpectrum (n), expectedSignal (n);
    fft.forwardTransform (expectedSpectrum.getDoubles(), time.getDoubles(), order);
    fft.inverseTransform (expectedSpectrum.getDoubles(), expectedSignal.getDoubles(), order);

    // Each half holds n points plus a page of slack, so an offset of less than a page keeps the
    // array inside its half.
    SSE2Buffer pool (2 * (n + pointsPerPage));
    for (int k = 0; k < 24; ++k)
    {
        // 37 and 91 are odd, so with 256 points of 16 bytes to a page the 24 offsets are all
        // different for each array. For k = 7 they are 3 and 125.
        TwoLane* in = pool.getData() + (k * 37) % pointsPerPage;
        TwoLane* out = pool.getData() + n + pointsPerPage + (k * 91) % pointsPerPage;
        // Copied anew each time, because the inverse transform at the end of the loop writes its
        // signal over this array.
        std::copy (time.getData(), time.getData() + n, in);

        fft.forwardTransform (reinterpret_cast<double*> (out), reinterpret_cast<const double*> (in), order);
        EXPECT_EQ (std::memcmp (out, expectedSpectrum.getData(), sizeof (TwoLane) * n), 0) << "placement " << k;

        fft.inverseTransform (reinterpret_cast<const double*> (out), reinterpret_cast<double*> (in), order);
        EXPECT_EQ (std::memcmp (in, expectedSignal.getData(), sizeof (TwoLane) * n), 0) << "placement " << k;
    }
}

TEST (FFTWrapper, SharedInstanceIsMadeOnceAndAgainAfterDeletion)
{
    auto* first = FFTWrapper::getInstance();
    EXPECT_EQ (FFTWrapper::getInstance(), first);

    FFTWrapper::deleteInstance();
    EXPECT_EQ (FFTWrapper::getInstanceWithoutCreating(), nullptr);
    // The new address isn't compared with the first, since the allocator may hand out the same one
    // again.
    EXPECT_NE (FFTWrapper::getInstance(), nullptr);
}

TEST (FFTWrapper, SizesAreBuiltOnFirstUseOnly)
{
    auto time = randomPoints (10, 5u);
    SSE2Buffer spectrum (time.getSize());
    std::unique_ptr<FFTWrapper> fft;

    {
        vrakt::test::ScopedAllocationCounter counter;
        fft = std::make_unique<FFTWrapper>();
        // The single allocation is the wrapper object itself.
        EXPECT_EQ (counter.getCount(), 1u) << "an idle wrapper holds no transform";
    }

    fft->forwardTransform (spectrum.getDoubles(), time.getDoubles(), 10);

    // Starts after the first transform has built order 10. The zero below also covers the inverse
    // and the rescaling, so that one build serves them all.
    vrakt::test::ScopedAllocationCounter counter;
    fft->forwardTransform (spectrum.getDoubles(), time.getDoubles(), 10);
    fft->inverseTransform (spectrum.getDoubles(), time.getDoubles(), 10);
    fft->rescale (time.getDoubles(), 10);
    EXPECT_EQ (counter.getCount(), 0u);

    time.setSize (1 << 12);
    spectrum.setSize (1 << 12);
    time.clear();
    fft->prepare (12);
    const auto afterPreparing = counter.getCount();
    EXPECT_GT (afterPreparing, 0u);
    fft->forwardTransform (spectrum.getDoubles(), time.getDoubles(), 12);
    // Compared with the count taken after prepare(): the first transform of a prepared size must
    // not allocate.
    EXPECT_EQ (counter.getCount(), afterPreparing);
}

TEST (FFTWrapper, ThreadsBuildingTheSameSizesShareOneTransform)
{
    FFTWrapper fft;
    std::vector<std::thread> threads;
    // All six threads go through the orders in the same sequence, so they are likely to want the
    // same size at the same moment.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back ([&fft]
                              {
            for (int order = FFTWrapper::minOrder; order <= 14; ++order)
                fft.prepare (order); });
    for (auto& t : threads)
        t.join();

    // A size built twice would leak one copy; a torn one would transform wrongly.
    const auto time = randomPoints (14, 9u);
    SSE2Buffer spectrum (time.getSize());
    fft.forwardTransform (spectrum.getDoubles(), time.getDoubles(), 14);
    double sum = 0.0;
    for (int i = 0; i < time.getSize(); ++i)
        sum += time[i].lane0();
    // Bin 0 is the plain sum of the samples. The two sums add in different orders and so round
    // differently, which the margin allows for.
    EXPECT_NEAR (spectrum[0].lane0(), sum, 1.0e-9);
}
