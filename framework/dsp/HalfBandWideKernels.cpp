// Built for AVX2 and called only after the run-time test, like the FFT's wide kernels. It includes no header
// of ours that holds inline code, so that no wide-instruction copy of shared code can come from here.
#include "framework/dsp/HalfBandWideKernels.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace
{
constexpr int numSections = 5;

/** Chain A in the low half, chain B in the high half. */
struct Chains
{
    Chains (double* a, double* b, const double* kA, const double* kB) noexcept
        : memoryA (a)
        , memoryB (b)
    {
        previousInput = join (a, b);
        for (int i = 0; i < numSections; ++i)
        {
            k[i] = _mm256_set_m128d (_mm_set1_pd (kB[i]), _mm_set1_pd (kA[i]));
            previousOutputs[i] = join (a + 2 * (i + 1), b + 2 * (i + 1));
        }
    }

    ~Chains()
    {
        split (previousInput, memoryA, memoryB);
        for (int i = 0; i < numSections; ++i)
            split (previousOutputs[i], memoryA + 2 * (i + 1), memoryB + 2 * (i + 1));
    }

    static __m256d join (const double* low, const double* high) noexcept
    {
        return _mm256_set_m128d (_mm_loadu_pd (high), _mm_loadu_pd (low));
    }

    static void split (__m256d v, double* low, double* high) noexcept
    {
        _mm_storeu_pd (low, _mm256_castpd256_pd128 (v));
        _mm_storeu_pd (high, _mm256_extractf128_pd (v, 1));
    }

    // The two-lane loop's arithmetic exactly: y = xPrevious + a (x - yPrevious) per section.
    __m256d process (__m256d x) noexcept
    {
        auto sectionPreviousInput = previousInput;
        previousInput = x;

        for (int i = 0; i < numSections; ++i)
        {
            const auto y = _mm256_add_pd (sectionPreviousInput, _mm256_mul_pd (k[i], _mm256_sub_pd (x, previousOutputs[i])));
            sectionPreviousInput = previousOutputs[i];
            previousOutputs[i] = y;
            x = y;
        }

        return x;
    }

    double* memoryA;
    double* memoryB;
    __m256d k[numSections];
    __m256d previousInput;
    __m256d previousOutputs[numSections];
};
} // namespace

bool halfBand::hasWideKernels() noexcept
{
    static const bool supported = __builtin_cpu_supports ("avx2");
    return supported;
}

void halfBand::interpolateWide (double* chainA, double* chainB, const double* kA, const double* kB, const double* in, double* out, int numIn) noexcept
{
    Chains chains (chainA, chainB, kA, kB);

    // Both chains take the same frame; their outputs are the even and the odd frame, side by side.
    for (int i = 0; i < numIn; ++i)
        _mm256_storeu_pd (out + 4 * i, chains.process (_mm256_broadcast_pd (reinterpret_cast<const __m128d*> (in + 2 * i))));
}

void halfBand::decimateWide (double* chainA, double* chainB, const double* kA, const double* kB, const double* in, double* out, int numOut) noexcept
{
    Chains chains (chainA, chainB, kA, kB);
    const auto half = _mm_set1_pd (0.5);
    auto lastB = _mm_loadu_pd (chainB + 2 * numSections);

    // Chain A takes the even frame and chain B the odd one; A's output meets B's from the frame before.
    for (int i = 0; i < numOut; ++i)
    {
        const auto y = chains.process (_mm256_loadu_pd (in + 4 * i));
        _mm_storeu_pd (out + 2 * i, _mm_mul_pd (half, _mm_add_pd (_mm256_castpd256_pd128 (y), lastB)));
        lastB = _mm256_extractf128_pd (y, 1);
    }
}

#else

bool halfBand::hasWideKernels() noexcept { return false; }
void halfBand::interpolateWide (double*, double*, const double*, const double*, const double*, double*, int) noexcept {}
void halfBand::decimateWide (double*, double*, const double*, const double*, const double*, double*, int) noexcept {}

#endif
