// The FFT's butterflies on two points (four doubles) at a time. Only this file is built for AVX2, and only the
// run-time test below lets anyone call into it, so the rest of the plug-in still runs on any x86-64.
#define VRAKT_ISA avx2

#include "framework/dsp/FFTWideKernels.h"

#include "framework/dsp/FFTRealFixLen.h"

#include <array>
#include <utility>

#if defined(__AVX2__)
#include <immintrin.h>

namespace
{
/** Two consecutive points, both lanes of each. */
struct PointPair final
{
    PointPair() = default;
    PointPair (__m256d m) noexcept
        : v (m)
    {
    }

    friend PointPair operator+ (PointPair a, PointPair b) noexcept { return _mm256_add_pd (a.v, b.v); }
    friend PointPair operator- (PointPair a, PointPair b) noexcept { return _mm256_sub_pd (a.v, b.v); }
    friend PointPair operator* (PointPair a, PointPair b) noexcept { return _mm256_mul_pd (a.v, b.v); }

    /** The same two points, the other way round. */
    PointPair swapped() const noexcept { return _mm256_permute2f128_pd (v, v, 1); }

    __m256d v;
};
} // namespace

namespace ffft
{
template <>
struct Points<PointPair>
{
    static constexpr int width = 2;

    static PointPair load (const TwoLane* p) noexcept { return _mm256_loadu_pd (reinterpret_cast<const double*> (p)); }
    static PointPair loadDown (const TwoLane* p) noexcept { return load (p - 1).swapped(); }
    static void store (TwoLane* p, PointPair v) noexcept { _mm256_storeu_pd (reinterpret_cast<double*> (p), v.v); }
    static void storeDown (TwoLane* p, PointPair v) noexcept { store (p - 1, v.swapped()); }
    static PointPair gather (const TwoLane* p, int stride) noexcept
    {
        return _mm256_insertf128_pd (_mm256_castpd128_pd256 (p[0].v), p[stride].v, 1);
    }
    static void scatter (TwoLane* p, int stride, PointPair v) noexcept
    {
        p[0] = _mm256_castpd256_pd128 (v.v);
        p[stride] = _mm256_extractf128_pd (v.v, 1);
    }
    static PointPair broadcast (const double* p) noexcept
    {
        return _mm256_permute_pd (_mm256_broadcast_pd (reinterpret_cast<const __m128d*> (p)), 0b1100);
    }
};
} // namespace ffft

namespace
{
using TransformFactory = FFTRealFixLenInterface* (*) ();

template <int order>
FFTRealFixLenInterface* createTransform()
{
    return new ffft::FFTRealFixLen<order, PointPair>();
}

template <int... offsets>
constexpr std::array<TransformFactory, sizeof...(offsets)> makeFactories (std::integer_sequence<int, offsets...>)
{
    return { &createTransform<offsets + 1>... };
}

constexpr auto factories = makeFactories (std::make_integer_sequence<int, 18>());
} // namespace

bool ffft::hasWideKernels() noexcept
{
    static const bool supported = __builtin_cpu_supports ("avx2");
    return supported;
}

FFTRealFixLenInterface* ffft::createWideTransform (int order)
{
    if (! hasWideKernels() || order < 1 || order > (int) factories.size())
        return nullptr;

    return factories[(size_t) (order - 1)]();
}

#else

bool ffft::hasWideKernels() noexcept { return false; }
FFTRealFixLenInterface* ffft::createWideTransform (int) { return nullptr; }

#endif
