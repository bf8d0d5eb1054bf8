#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#define VRAKT_TWO_LANE_SSE2 1
#include <emmintrin.h>
#else
#define VRAKT_TWO_LANE_SSE2 0
#endif

// A file built for a wider instruction set defines VRAKT_ISA to a name of its own: its copies of these inline
// types and functions then differ from the baseline ones by name, so the linker can never hand a wide-instruction
// copy to code that must run on any x86-64.
#ifndef VRAKT_ISA
#define VRAKT_ISA baseline
#endif

inline namespace VRAKT_ISA
{

/** A pair of doubles processed lane by lane: written in plain C++, the portable form. */
struct alignas (16) TwoLaneScalar final
{
    TwoLaneScalar() = default;
    explicit TwoLaneScalar (double both) noexcept
        : v { both, both }
    {
    }
    TwoLaneScalar (double lane0, double lane1) noexcept
        : v { lane0, lane1 }
    {
    }

    static TwoLaneScalar load (const double* aligned) noexcept { return { aligned[0], aligned[1] }; }
    void store (double* aligned) const noexcept
    {
        aligned[0] = v[0];
        aligned[1] = v[1];
    }

    double lane0() const noexcept { return v[0]; }
    double lane1() const noexcept { return v[1]; }

    friend TwoLaneScalar operator+ (TwoLaneScalar a, TwoLaneScalar b) noexcept { return { a.v[0] + b.v[0], a.v[1] + b.v[1] }; }
    friend TwoLaneScalar operator- (TwoLaneScalar a, TwoLaneScalar b) noexcept { return { a.v[0] - b.v[0], a.v[1] - b.v[1] }; }
    friend TwoLaneScalar operator* (TwoLaneScalar a, TwoLaneScalar b) noexcept { return { a.v[0] * b.v[0], a.v[1] * b.v[1] }; }
    friend TwoLaneScalar operator/ (TwoLaneScalar a, TwoLaneScalar b) noexcept { return { a.v[0] / b.v[0], a.v[1] / b.v[1] }; }
    TwoLaneScalar operator-() const noexcept { return { -v[0], -v[1] }; }

    // The SSE2 rules: the second operand wins when the comparison is unordered.
    static TwoLaneScalar min (TwoLaneScalar a, TwoLaneScalar b) noexcept
    {
        return { a.v[0] < b.v[0] ? a.v[0] : b.v[0], a.v[1] < b.v[1] ? a.v[1] : b.v[1] };
    }
    static TwoLaneScalar max (TwoLaneScalar a, TwoLaneScalar b) noexcept
    {
        return { a.v[0] > b.v[0] ? a.v[0] : b.v[0], a.v[1] > b.v[1] ? a.v[1] : b.v[1] };
    }
    static TwoLaneScalar abs (TwoLaneScalar a) noexcept { return { std::fabs (a.v[0]), std::fabs (a.v[1]) }; }
    static TwoLaneScalar sqrt (TwoLaneScalar a) noexcept { return { std::sqrt (a.v[0]), std::sqrt (a.v[1]) }; }

    double v[2];
};

#if VRAKT_TWO_LANE_SSE2
/** A pair of doubles in one SSE2 register; gives bit for bit the results of TwoLaneScalar. */
struct alignas (16) TwoLaneSSE2 final
{
    TwoLaneSSE2() = default;
    explicit TwoLaneSSE2 (double both) noexcept
        : v (_mm_set1_pd (both))
    {
    }
    TwoLaneSSE2 (double lane0, double lane1) noexcept
        : v (_mm_set_pd (lane1, lane0))
    {
    }
    TwoLaneSSE2 (__m128d m) noexcept
        : v (m)
    {
    }

    static TwoLaneSSE2 load (const double* aligned) noexcept { return _mm_load_pd (aligned); }
    void store (double* aligned) const noexcept { _mm_store_pd (aligned, v); }

    double lane0() const noexcept { return _mm_cvtsd_f64 (v); }
    double lane1() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend TwoLaneSSE2 operator+ (TwoLaneSSE2 a, TwoLaneSSE2 b) noexcept { return _mm_add_pd (a.v, b.v); }
    friend TwoLaneSSE2 operator- (TwoLaneSSE2 a, TwoLaneSSE2 b) noexcept { return _mm_sub_pd (a.v, b.v); }
    friend TwoLaneSSE2 operator* (TwoLaneSSE2 a, TwoLaneSSE2 b) noexcept { return _mm_mul_pd (a.v, b.v); }
    friend TwoLaneSSE2 operator/ (TwoLaneSSE2 a, TwoLaneSSE2 b) noexcept { return _mm_div_pd (a.v, b.v); }
    TwoLaneSSE2 operator-() const noexcept { return _mm_xor_pd (v, _mm_set1_pd (-0.0)); }

    static TwoLaneSSE2 min (TwoLaneSSE2 a, TwoLaneSSE2 b) noexcept { return _mm_min_pd (a.v, b.v); }
    static TwoLaneSSE2 max (TwoLaneSSE2 a, TwoLaneSSE2 b) noexcept { return _mm_max_pd (a.v, b.v); }
    static TwoLaneSSE2 abs (TwoLaneSSE2 a) noexcept { return _mm_andnot_pd (_mm_set1_pd (-0.0), a.v); }
    static TwoLaneSSE2 sqrt (TwoLaneSSE2 a) noexcept { return _mm_sqrt_pd (a.v); }

    __m128d v;
};

using TwoLane = TwoLaneSSE2;
#else
using TwoLane = TwoLaneScalar;
#endif

inline TwoLane& operator+= (TwoLane& a, TwoLane b) noexcept
{
    return a = a + b;
}
inline TwoLane& operator-= (TwoLane& a, TwoLane b) noexcept { return a = a - b; }
inline TwoLane& operator*= (TwoLane& a, TwoLane b) noexcept { return a = a * b; }

namespace twoLane
{
    /** The constants frame arithmetic uses everywhere: (1, 1) and (0.5, 0.5). */
    inline TwoLane one() noexcept { return TwoLane (1.0); }
    inline TwoLane half() noexcept { return TwoLane (0.5); }
} // namespace twoLane
} // namespace VRAKT_ISA

static_assert (sizeof (TwoLane) == 2 * sizeof (double) && alignof (TwoLane) == 16, "a stereo frame is two packed doubles");
