#pragma once

#include "framework/dsp/FFTRealFixLenInterface.h"
#include "framework/dsp/TwoLane.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

// A butterfly left out of line costs its twiddles and pointers a trip through memory on every call.
#if defined(__GNUC__)
#define VRAKT_FFT_INLINE __attribute__ ((always_inline))
#else
#define VRAKT_FFT_INLINE
#endif

// Everything here is a template of TwoLane or of a wide vector, so a file built for another instruction set
// (see TwoLane.h) gets copies of its own by name.
namespace ffft
{
/** How a kernel's vector of Points<V>::width consecutive points moves to and from arrays of points. A file
    built for wider vectors specialises it for its own vector type. */
template <typename Vector>
struct Points;

template <>
struct Points<TwoLane>
{
    static constexpr int width = 1;

    /** p[0], p[1] ... */
    static TwoLane load (const TwoLane* p) noexcept { return *p; }
    /** p[0], p[-1] ... */
    static TwoLane loadDown (const TwoLane* p) noexcept { return *p; }
    static void store (TwoLane* p, TwoLane v) noexcept { *p = v; }
    static void storeDown (TwoLane* p, TwoLane v) noexcept { *p = v; }
    /** p[0], p[stride] ... */
    static TwoLane gather (const TwoLane* p, int) noexcept { return *p; }
    /** p[0], p[stride] ... = v */
    static void scatter (TwoLane* p, int, TwoLane v) noexcept { *p = v; }
    /** p[0], p[1] ... each in both lanes */
    static TwoLane broadcast (const double* p) noexcept { return TwoLane (*p); }
};

template <typename Vector>
struct VectorTag
{
    using type = Vector;
};

/** The fixed-length real FFT of 2^order points, each point a pair of independent lanes.

    Forward: a bit-reversed load fused with the first two radix-2 levels, a level with the sqrt(2)/2 twiddles,
    then the remaining levels two at a time, each pair reading the array the previous step wrote; with an odd
    number of them the lowest (level 3) runs alone on blocks of 16 points, inside the first step of the forward.
    Each pair reads its twiddles from arrays of its own, in the order its butterflies use them. The inverse runs
    the same levels backwards.

    Levels are scheduled for the caches without changing what any of them computes: the bit reversal walks the
    array in small tiles, and the steps whose blocks fit the cache run block after block.

    Wide is the vector the butterflies run on, one point (two lanes) or more at once; every point is computed by
    the same operations whatever its width, so all widths give the same bits.
*/
template <int order, typename Wide = TwoLane>
class FFTRealFixLen final : public FFTRealFixLenInterface
{
public:
    static_assert (order >= 1 && order <= 18, "orders 1 to 18 only");
    static constexpr int length = 1 << order;

    FFTRealFixLen()
        : scratchPoints (allocatePoints (2 * length + scratchSlack))
        , cosTable (allocatePoints (cosTableLength))
        , pairTwiddles (allocateDoubles (pairTwiddlesOffset (finalPass + 1)))
        , bitReversal (new int[(size_t) numQuads])
    {
        constexpr double pi = 3.1415926535897932384626433832795;

        const double tableStep = (0.5 * pi) / cosTableLength;
        for (int i = 0; i < cosTableLength; ++i)
            cosTable[(size_t) i] = TwoLane (std::cos (i * tableStep));

        for (int pass = firstPairedPass; pass < finalPass; pass += 2)
        {
            const int d = 1 << (pass - 1);
            double* t = pairTwiddles.get() + pairTwiddlesOffset (pass);
            for (int i = 0; i < d; ++i)
            {
                t[i] = std::cos (i * pi / (2 * d));
                t[d + i] = std::sin (i * pi / (2 * d));
                t[2 * d + i] = std::cos (i * pi / (4 * d));
                t[3 * d + i] = std::sin (i * pi / (4 * d));
            }
        }

        for (int i = 0; i < numQuads; ++i)
        {
            int reversed = 0;
            for (int b = 0; b < quadBits; ++b)
                reversed |= ((i >> b) & 1) << (quadBits - 1 - b);
            bitReversal[(size_t) i] = reversed;
        }
    }

    void forwardTransform (double* spectrumOut, const double* timeIn) override
    {
        auto* f = asPoints (spectrumOut);
        const auto* x = asPoints (timeIn);
        jassert (f != x);

        if constexpr (order == 1)
        {
            const TwoLane x0 = x[0], x1 = x[1];
            f[0] = x0 + x1;
            f[1] = x0 - x1;
        }
        else if constexpr (order == 2)
        {
            const TwoLane x0 = x[0], x1 = x[1], x2 = x[2], x3 = x[3];
            f[1] = x0 - x2;
            f[3] = x1 - x3;
            const TwoLane b0 = x0 + x2;
            const TwoLane b2 = x1 + x3;
            f[0] = b0 + b2;
            f[2] = b0 - b2;
        }
        else
        {
            // Each step writes the array the next one reads, the last one f.
            // The last step reads the second scratch array.
            const auto scratch = arrangeScratch (x, (stepsFrom (firstPairedPass) & 1) != 0, f, true);
            auto target = [f, &scratch] (int lastPass)
            { return lastPass == finalPass ? f : scratch ((stepsFrom (lastPass + 1) & 1) != 0); };

            firstForwardLevels (target (firstPairedPass - 1), x);

            auto step = [&] (auto pass, auto paired, int begin, int end)
            {
                static_assert (paired(), "levels above the first step run in pairs");
                forwardLevelPair<pass()> (target (pass() + 1), target (pass() - 1), begin, end);
            };

            for (int block = 0; block < length; block += cacheBlockLength)
                forSteps<firstPairedPass, firstUncachedPass() - 1> ([&] (auto pass, auto paired)
                                                                    { step (pass, paired, block, block + cacheBlockLength); });

            forSteps<firstUncachedPass(), finalPass> ([&] (auto pass, auto paired)
                                                      { step (pass, paired, 0, length); });
        }
    }

    void inverseTransform (const double* spectrumIn, double* timeOut) override
    {
        const auto* f = asPoints (spectrumIn);
        auto* x = asPoints (timeOut);
        jassert (f != x);

        if constexpr (order == 1)
        {
            const TwoLane f0 = f[0], f1 = f[1];
            x[0] = f0 + f1;
            x[1] = f0 - f1;
        }
        else if constexpr (order == 2)
        {
            const TwoLane two (2.0);
            const TwoLane f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3];
            const TwoLane b0 = f0 + f2;
            const TwoLane b2 = f0 - f2;
            x[0] = b0 + f1 * two;
            x[2] = b0 - f1 * two;
            x[1] = b2 + f3 * two;
            x[3] = b2 - f3 * two;
        }
        else
        {
            // Each step writes the array the next one reads; the bit-reversed store writes x.
            const auto scratch = arrangeScratch (f, ((stepsFrom (3) - 1) & 1) != 0, x, false);
            auto target = [&scratch] (int lowestPass)
            { return scratch (((stepsFrom (3) - stepsFrom (lowestPass)) & 1) != 0); };
            auto source = [f, &target] (int highestPass) -> const TwoLane*
            { return highestPass == finalPass ? f : target (highestPass + 1); };

            auto step = [&] (auto pass, auto paired, int begin, int end)
            {
                if constexpr (paired())
                    inverseLevelPair<pass()> (target (pass()), source (pass() + 1), begin, end);
                else
                    inverseLevel<pass()> (target (pass()), source (pass()), begin, end);
            };

            forStepsDown<finalPass, firstUncachedPass()> ([&] (auto pass, auto paired)
                                                          { step (pass, paired, 0, length); });

            for (int block = 0; block < length; block += cacheBlockLength)
                forStepsDown<firstUncachedPass() - 1, 3> ([&] (auto pass, auto paired)
                                                          { step (pass, paired, block, block + cacheBlockLength); });

            lastInverseLevels (x, source (2));
        }
    }

    void rescale (double* data) override
    {
        auto* points = asPoints (data);
        const TwoLane factor (1.0 / length);
        const Wide wideFactor = P::gather (&factor, 0);

        int i = 0;
        for (; i + width <= length; i += width)
            P::store (points + i, P::load (points + i) * wideFactor);
        for (; i < length; ++i)
            points[i] = points[i] * factor;
    }

private:
    static constexpr int finalPass = order - 1;
    static constexpr int quadBits = order > 2 ? order - 2 : 0;
    static constexpr int numQuads = 1 << quadBits;

    // Levels 3 and up run in pairs from here; the lone level below, if any, is part of the first and last steps and
    // takes its twiddles from the cosine table.
    static constexpr int firstPairedPass = (finalPass - 2) % 2 == 0 ? 3 : 4;
    static constexpr int cosTableLength = order > 3 ? 4 : 1;

    // Steps whose blocks of up to 8192 points fit this length run block by block: the source's and the
    // destination's blocks together stay within a core's second-level cache.
    static constexpr int cacheBlockLength = length < 8192 ? length : 8192;

    /** Arrays of points on cache-line boundaries, so that wide vectors split as few lines as they can. */
    struct PointsDeleter
    {
        void operator() (TwoLane* p) const noexcept { ::operator delete[] (p, std::align_val_t (64)); }
    };
    using PointArray = std::unique_ptr<TwoLane[], PointsDeleter>;

    static PointArray allocatePoints (int count)
    {
        auto* memory = ::operator new[] (sizeof (TwoLane) * (size_t) count, std::align_val_t (64));
        return PointArray (static_cast<TwoLane*> (memory));
    }

    struct DoublesDeleter
    {
        void operator() (double* p) const noexcept { ::operator delete[] (p, std::align_val_t (64)); }
    };
    using DoubleArray = std::unique_ptr<double[], DoublesDeleter>;

    static DoubleArray allocateDoubles (int count)
    {
        auto* memory = ::operator new[] (sizeof (double) * (size_t) (count > 0 ? count : 1), std::align_val_t (64));
        return DoubleArray (static_cast<double*> (memory));
    }

    /** The two arrays the steps between the first and the last alternate on. They are ours, so they lie on
        cache-line boundaries whatever the caller's arrays do. Where a step's destination lies a little above (or,
        less so, below) its source modulo 4 KiB, its loads wait on stores that only seem to overlap them and its streams share
        first-level cache sets; so the two lie half of 4 KiB apart, and both are placed, on every call, well away
        from the caller's arrays that the first step reads and the last one writes. */
    struct Scratch
    {
        TwoLane* first;
        TwoLane* second;

        TwoLane* operator() (bool isSecond) const noexcept { return isSecond ? second : first; }
    };

    static constexpr int pageBytes = 4096;
    static constexpr int scratchSlack = (pageBytes + pageBytes / 2) / (int) sizeof (TwoLane);

    Scratch arrangeScratch (const TwoLane* firstSource, bool firstWritesSecond, const TwoLane* lastDestination, bool lastReadsSecond) const noexcept
    {
        using Address = std::uintptr_t;
        const auto at = [] (const void* p)
        { return reinterpret_cast<Address> (p); };
        const auto farApart = [] (Address from, Address to)
        {
            const Address gap = (to - from) & (pageBytes - 1);
            return gap >= pageBytes / 4 && gap <= pageBytes - pageBytes / 8;
        };

        TwoLane* base = scratchPoints.get();
        for (Address place = 0; place < (Address) pageBytes; place += 64)
        {
            const Address first = place, second = place + pageBytes / 2;
            if (farApart (at (firstSource), firstWritesSecond ? second : first)
                && farApart (lastReadsSecond ? second : first, at (lastDestination)))
            {
                TwoLane* a = base + ((place - at (base)) & (pageBytes - 1)) / sizeof (TwoLane);
                return { a, a + length + (pageBytes / 2) / (int) sizeof (TwoLane) };
            }
        }
        return { base, base + length + (pageBytes / 2) / (int) sizeof (TwoLane) };
    }

    /** Where the twiddles of the pair starting at pass begin: cos and sin of i pi / 2d, then of i pi / 4d, each
        run d long for i = 0 .. d - 1, d being 2^(pass - 1). */
    static constexpr int pairTwiddlesOffset (int pass)
    {
        int offset = 0;
        for (int p = firstPairedPass; p < pass && p < finalPass; p += 2)
            offset += 4 << (p - 1);
        return offset;
    }

    using P = Points<Wide>;
    static constexpr int width = P::width;

    static TwoLane* asPoints (double* d)
    {
        jassert (reinterpret_cast<std::uintptr_t> (d) % 16 == 0);
        return reinterpret_cast<TwoLane*> (d);
    }
    static const TwoLane* asPoints (const double* d)
    {
        jassert (reinterpret_cast<std::uintptr_t> (d) % 16 == 0);
        return reinterpret_cast<const TwoLane*> (d);
    }

    // Two neighbouring levels run as one step, in registers, halving the passes over the array.
    static constexpr bool pairsWithNext (int pass)
    {
        return pass >= firstPairedPass && (pass - firstPairedPass) % 2 == 0 && pass + 1 <= finalPass;
    }

    /** The first pass of the first step whose blocks exceed the cache block. */
    static constexpr int firstUncachedPass()
    {
        int p = firstPairedPass;
        while (p <= finalPass && (2 << (p + (pairsWithNext (p) ? 1 : 0))) <= cacheBlockLength)
            p += pairsWithNext (p) ? 2 : 1;
        return p;
    }

    /** The number of steps that run the levels from pass up to the last. */
    static constexpr int stepsFrom (int pass)
    {
        int steps = 0;
        for (int p = pass; p <= finalPass; p += pairsWithNext (p) ? 2 : 1)
            ++steps;
        return steps;
    }

    /** Calls function (lowest pass, paired) for every step from the one starting at first up to last. */
    template <int first, int last, typename Function>
    static void forSteps (Function&& function)
    {
        if constexpr (first <= last)
        {
            constexpr bool paired = pairsWithNext (first);
            function (std::integral_constant<int, first>(), std::bool_constant<paired>());
            forSteps<first + (paired ? 2 : 1), last> (function);
        }
    }

    /** The same downwards, from the step ending at highest to the one starting at lowest. */
    template <int highest, int lowest, typename Function>
    static void forStepsDown (Function&& function)
    {
        if constexpr (highest >= lowest)
        {
            constexpr bool paired = pairsWithNext (highest - 1);
            constexpr int low = paired ? highest - 1 : highest;
            function (std::integral_constant<int, low>(), std::bool_constant<paired>());
            forStepsDown<low - 1, lowest> (function);
        }
    }

    /** Calls function (tag, r) for r = 0, 1, 2 ... count - 1, as many at a time as the tag's vector holds; r stands
        for the even quad q whose bit reversal it is. The four quarters that the bit-reversed side reads or writes at
        r, and at r + numQuads / 2 for q + 1, are then eight sequential streams, and the other side moves eight whole
        points at 4q. */
    template <int count, typename Function>
    static void forQuadPairs (Function&& function)
    {
        int r = 0;
        for (; r + width <= count; r += width)
            function (VectorTag<Wide>(), r);
        for (; r < count; ++r)
            function (VectorTag<TwoLane>(), r);
    }

    /** Calls function (tag, first, count) on chunks of the r below numQuads / 4, count vectors at a time: the
        level 3 blocks of a chunk stay in the first-level cache between the quad pairs and the level, and each
        loop reads eight streams only. */
    template <typename Function>
    static void forLevel3Chunks (Function&& function)
    {
        constexpr int chunk = numQuads / 4 < 16 ? numQuads / 4 : 16;
        for (int first = 0; first < numQuads / 4; first += chunk)
        {
            if constexpr (chunk % width == 0)
                function (VectorTag<Wide>(), first, std::integral_constant<int, chunk / width>());
            else
                function (VectorTag<TwoLane>(), first, std::integral_constant<int, chunk>());
        }
    }

    static TwoLane sqrt2Half() { return TwoLane (0.70710678118654752440084436210485); }

    /** Where the levels above the first three start with a single one, the first and last steps take it in: the
        quad pairs at r and r + numQuads / 4 make up its block of sixteen points. */
    static constexpr bool withLevel3 = firstPairedPass == 4;

    // The bit-reversed load with the first two radix-2 levels (four points), then the sqrt(2)/2 level on the
    // eight points of two neighbouring quads, and level 3 on sixteen where it runs alone.
    void firstForwardLevels (TwoLane* __restrict dest, const TwoLane* __restrict x) const
    {
        constexpr int quarter = length / 4;
        const TwoLane root (sqrt2Half());

        // Quads q and q + 1 read at r and r + numQuads / 2, where r is q's reversal; the quad read at r + 1 is then
        // q + numQuads / 2, so a vector of consecutive r holds points 2 quarters apart.
        auto quadPair = [&] (auto tag, int r, auto* o) VRAKT_FFT_INLINE
        {
            using V = typename decltype (tag)::type;
            using Q = Points<V>;
            const V h = Q::gather (&root, 0);

            V s[8];
            for (int k = 0; k < 2; ++k)
            {
                const TwoLane* in = x + r + k * (numQuads / 2);
                const V x0 = Q::load (in), x1 = Q::load (in + 2 * quarter), x2 = Q::load (in + quarter), x3 = Q::load (in + 3 * quarter);
                V* d = s + 4 * k;
                d[1] = x0 - x1;
                d[3] = x2 - x3;

                const V s0 = x0 + x1;
                const V s2 = x2 + x3;
                d[0] = s0 + s2;
                d[2] = s0 - s2;
            }

            o[0] = s[0] + s[4];
            o[4] = s[0] - s[4];
            o[2] = s[2];
            o[6] = s[6];

            V v = (s[5] - s[7]) * h;
            o[1] = s[1] + v;
            o[3] = s[1] - v;

            v = (s[5] + s[7]) * h;
            o[5] = v + s[3];
            o[7] = v - s[3];
        };

        if constexpr (! withLevel3)
        {
            forQuadPairs<numQuads / 2> (
                [&] (auto tag, int r) VRAKT_FFT_INLINE
                {
                    using V = typename decltype (tag)::type;
                    V o[8];
                    quadPair (tag, r, o);

                    TwoLane* d = dest + 4 * bitReversal[(size_t) r];
                    for (int m = 0; m < 8; ++m)
                        Points<V>::scatter (d + m, length / 2, o[m]);
                });
        }
        else
        {
            const TwoLane* table = cosTable.get();
            forLevel3Chunks (
                [&] (auto tag, int first, auto count)
                {
                    using V = typename decltype (tag)::type;
                    using Q = Points<V>;
                    V S[count()][16];
                    for (int j = 0; j < count(); ++j)
                        quadPair (tag, first + j * Q::width, S[j]);
                    for (int j = 0; j < count(); ++j)
                        quadPair (tag, first + j * Q::width + numQuads / 4, S[j] + 8);

                    for (int j = 0; j < count(); ++j)
                    {
                        const V* in = S[j];
                        TwoLane* d = dest + 4 * bitReversal[(size_t) (first + j * Q::width)];
                        auto out = [d] (int m, V v) VRAKT_FFT_INLINE
                        { Q::scatter (d + m, length / 2, v); };

                        // The extreme coefficients are real.
                        out (0, in[0] + in[8]);
                        out (8, in[0] - in[8]);
                        out (4, in[4]);
                        out (12, in[12]);

                        for (int i = 1; i < 4; ++i)
                        {
                            const V c = Q::gather (table + i, 0), s = Q::gather (table + 4 - i, 0);
                            const V a = in[i], b = in[4 + i], re = in[8 + i], im = in[12 + i];
                            V v = re * c - im * s;
                            out (i, a + v);
                            out (8 - i, a - v);

                            v = re * s + im * c;
                            out (8 + i, v + b);
                            out (16 - i, v - b);
                        }
                    }
                });
        }
    }

    // The inverse of the sqrt(2)/2 level on eight points, then the last two levels with the bit-reversed store.
    void lastInverseLevels (TwoLane* __restrict x, const TwoLane* __restrict src) const
    {
        constexpr int quarter = length / 4;
        const TwoLane two (2.0), root (sqrt2Half());

        auto quadPair = [&] (auto tag, int r, const auto* s) VRAKT_FFT_INLINE
        {
            using V = typename decltype (tag)::type;
            using Q = Points<V>;
            const V h = Q::gather (&root, 0), t = Q::gather (&two, 0);

            V d[8];
            d[0] = s[0] + s[4];
            d[4] = s[0] - s[4];
            d[2] = s[2] * t;
            d[6] = s[6] * t;

            d[1] = s[1] + s[3];
            d[3] = s[5] - s[7];

            const V vr = s[1] - s[3];
            const V vi = s[5] + s[7];
            d[5] = (vr + vi) * h;
            d[7] = (vi - vr) * h;

            for (int k = 0; k < 2; ++k)
            {
                const V* p = d + 4 * k;
                TwoLane* o = x + r + k * (numQuads / 2);

                const V b0 = p[0] + p[2];
                const V b2 = p[0] - p[2];
                const V b1 = p[1] * t;
                const V b3 = p[3] * t;

                Q::store (o, b0 + b1);
                Q::store (o + 2 * quarter, b0 - b1);
                Q::store (o + quarter, b2 + b3);
                Q::store (o + 3 * quarter, b2 - b3);
            }
        };

        forQuadPairs<numQuads / 2> (
            [&] (auto tag, int r) VRAKT_FFT_INLINE
            {
                using V = typename decltype (tag)::type;
                const TwoLane* in = src + 4 * bitReversal[(size_t) r];
                V s[8];
                for (int m = 0; m < 8; ++m)
                    s[m] = Points<V>::gather (in + m, length / 2);
                quadPair (tag, r, s);
            });
    }

    /** Level 3 backwards, where it runs alone, on the blocks of 16 points between begin and end. Taken into the
        last step as the forward takes it into the first, with its scattered reads, it measured slower. */
    template <int pass>
    void inverseLevel (TwoLane* __restrict dest, const TwoLane* __restrict src, int begin, int end)
    {
        constexpr int dist = 1 << (pass - 1);
        const TwoLane two (2.0);

        forEachTwiddle<pass> (
            begin,
            end,
            [=] (int block)
            {
                const TwoLane* sr = src + block;
                TwoLane* d1r = dest + block;

                d1r[0] = sr[0] + sr[2 * dist];
                d1r[2 * dist] = sr[0] - sr[2 * dist];
                d1r[dist] = sr[dist] * two;
                d1r[3 * dist] = sr[3 * dist] * two;
            },
            [=] (int block, int i, auto c, auto s) VRAKT_FFT_INLINE
            {
                using V = decltype (c);
                using Q = Points<V>;
                const TwoLane* sr = src + block;
                const TwoLane* si = sr + 2 * dist;
                TwoLane* d1r = dest + block;

                const V a = Q::load (sr + i), b = Q::loadDown (si - i), e = Q::load (si + i), g = Q::loadDown (si + 2 * dist - i);
                Q::store (d1r + i, a + b);
                Q::store (d1r + dist + i, e - g);

                const V vr = a - b;
                const V vi = e + g;
                Q::store (d1r + 2 * dist + i, vr * c + vi * s);
                Q::store (d1r + 3 * dist + i, vi * c - vr * s);
            });
    }

    /** Runs edges (block) and then butterfly (block, i, cos, sin) for i from 1 to 2^(pass - 1) - 1 on every block
        of 2^(pass + 1) points, the twiddle being i * pi / 2^pass, read from the cosine table. */
    template <int pass, typename Edges, typename Butterfly>
    void forEachTwiddle (int begin, int end, Edges&& edges, Butterfly&& butterfly)
    {
        constexpr int dist = 1 << (pass - 1);
        static_assert (dist <= cosTableLength, "single levels only where the table holds their twiddles");
        constexpr int tableStep = cosTableLength / dist;
        const TwoLane* table = cosTable.get();

        for (int block = begin; block < end; block += 4 * dist)
        {
            edges (block);
            int i = 1;
            if constexpr (width > 1)
                if (i < dist)
                {
                    butterfly (block, i, table[i * tableStep], table[(dist - i) * tableStep]);
                    ++i;
                }

            for (; i + width <= dist; i += width)
                butterfly (block, i, P::gather (table + i * tableStep, tableStep), P::gather (table + (dist - i) * tableStep, -tableStep));

            for (; i < dist; ++i)
                butterfly (block, i, table[i * tableStep], table[(dist - i) * tableStep]);
        }
    }

    /** The levels pass and pass + 1 on the blocks of 2^(pass + 2) points between begin and end, each element
        computed exactly as the two single levels would, without storing the level in between. */
    template <int pass>
    void forwardLevelPair (TwoLane* __restrict dest, const TwoLane* __restrict src, int begin, int end) const
    {
        constexpr int d = 1 << (pass - 1);
        const double* twiddles = pairTwiddles.get() + pairTwiddlesOffset (pass);

        for (int block = begin; block < end; block += 8 * d)
        {
            const TwoLane* S = src + block;
            TwoLane* U = dest + block;

            {
                // The lower level's real extremes, the upper level's extremes and its middle coefficient.
                const TwoLane t0 = S[0] + S[2 * d], t2 = S[0] - S[2 * d], t1 = S[d], t3 = S[3 * d];
                const TwoLane t4 = S[4 * d] + S[6 * d], t6 = S[4 * d] - S[6 * d], t5 = S[5 * d], t7 = S[7 * d];

                U[0] = t0 + t4;
                U[4 * d] = t0 - t4;
                U[2 * d] = t2;
                U[6 * d] = t6;

                const TwoLane c = sqrt2Half();
                TwoLane v = t5 * c - t7 * c;
                U[d] = t1 + v;
                U[3 * d] = t1 - v;
                v = t5 * c + t7 * c;
                U[5 * d] = v + t3;
                U[7 * d] = v - t3;
            }

            // in (m) is the point at m d + i; out (slot, value) writes i, 4d - i, 4d + i, 8d - i, 2d - i, 2d + i,
            // 6d - i and 6d + i in that order.
            auto butterfly = [twiddles] (auto tag, int i, auto&& in, auto&& out) VRAKT_FFT_INLINE
            {
                using V = typename decltype (tag)::type;
                using Q = Points<V>;
                const V c = Q::broadcast (twiddles + i), s = Q::broadcast (twiddles + d + i);

                V tA[4], tB[4];
                auto lower = [&] (int m, V* t)
                {
                    const V a = in (m), b = in (m + 1), re = in (m + 2), im = in (m + 3);
                    V v = re * c - im * s;
                    t[0] = a + v; // at i
                    t[1] = a - v; // at 2d - i
                    v = re * s + im * c;
                    t[2] = v + b; // at 2d + i
                    t[3] = v - b; // at 4d - i
                };
                lower (0, tA);
                lower (4, tB);

                const V C = Q::broadcast (twiddles + 2 * d + i), Sn = Q::broadcast (twiddles + 3 * d + i);

                V v = tB[0] * C - tB[2] * Sn;
                out (0, tA[0] + v);
                out (1, tA[0] - v);
                v = tB[0] * Sn + tB[2] * C;
                out (2, v + tA[2]);
                out (3, v - tA[2]);

                // At 2d - i the cosine and sine trade places.
                v = tB[1] * Sn - tB[3] * C;
                out (4, tA[1] + v);
                out (5, tA[1] - v);
                v = tB[1] * C + tB[3] * Sn;
                out (6, v + tA[3]);
                out (7, v - tA[3]);
            };

            runPairButterflies<d, streamsByDistance<d>, scatteredStreams<d>> (S, U, butterfly);
        }
    }

    template <int pass>
    void inverseLevelPair (TwoLane* __restrict dest, const TwoLane* __restrict src, int begin, int end) const
    {
        constexpr int d = 1 << (pass - 1);
        const double* twiddles = pairTwiddles.get() + pairTwiddlesOffset (pass);
        const TwoLane two (2.0);

        for (int block = begin; block < end; block += 8 * d)
        {
            const TwoLane* S = src + block;
            TwoLane* U = dest + block;

            {
                const TwoLane t0 = S[0] + S[4 * d], t4 = S[0] - S[4 * d], t2 = S[2 * d] * two, t6 = S[6 * d] * two;

                const TwoLane c = sqrt2Half();
                const TwoLane a = S[d], b = S[3 * d], e = S[5 * d], g = S[7 * d];
                const TwoLane t1 = a + b, t3 = e - g;
                const TwoLane vr = a - b, vi = e + g;
                const TwoLane t5 = vr * c + vi * c, t7 = vi * c - vr * c;

                U[0] = t0 + t2;
                U[2 * d] = t0 - t2;
                U[d] = t1 * two;
                U[3 * d] = t3 * two;
                U[4 * d] = t4 + t6;
                U[6 * d] = t4 - t6;
                U[5 * d] = t5 * two;
                U[7 * d] = t7 * two;
            }

            // in (m) reads i, 4d - i, 4d + i, 8d - i, 2d - i, 2d + i, 6d - i and 6d + i in that order; out (m, value)
            // writes the point at m d + i.
            auto butterfly = [twiddles] (auto tag, int i, auto&& in, auto&& out)
            {
                using V = typename decltype (tag)::type;
                using Q = Points<V>;
                const V C = Q::broadcast (twiddles + 2 * d + i), Sn = Q::broadcast (twiddles + 3 * d + i);

                // The upper level at i and at 2d - i, where the cosine and sine trade places.
                V tA[4], tB[4];
                {
                    const V a = in (0), b = in (1), e = in (2), g = in (3);
                    tA[0] = a + b; // at i
                    tA[2] = e - g; // at 2d + i
                    const V vr = a - b, vi = e + g;
                    tB[0] = vr * C + vi * Sn; // at 4d + i
                    tB[2] = vi * C - vr * Sn; // at 6d + i
                }
                {
                    const V a = in (4), b = in (5), e = in (6), g = in (7);
                    tA[1] = a + b; // at 2d - i
                    tA[3] = e - g; // at 4d - i
                    const V vr = a - b, vi = e + g;
                    tB[1] = vr * Sn + vi * C; // at 6d - i
                    tB[3] = vi * Sn - vr * C; // at 8d - i
                }

                const V c = Q::broadcast (twiddles + i), s = Q::broadcast (twiddles + d + i);
                auto lower = [&] (const V* t, int m)
                {
                    const V a = t[0], b = t[1], e = t[2], g = t[3];
                    out (m, a + b);
                    out (m + 1, e - g);
                    const V vr = a - b, vi = e + g;
                    out (m + 2, vr * c + vi * s);
                    out (m + 3, vi * c - vr * s);
                };
                lower (tA, 0);
                lower (tB, 4);
            };

            runPairButterflies<d, scatteredStreams<d>, streamsByDistance<d>> (S, U, butterfly);
        }
    }

    /** Where the eight points of a paired butterfly at i lie in their block: offset + step * i. */
    struct Streams
    {
        int offsets[8];
        int steps[8];
    };

    template <int d>
    static constexpr Streams streamsByDistance { { 0, d, 2 * d, 3 * d, 4 * d, 5 * d, 6 * d, 7 * d }, { 1, 1, 1, 1, 1, 1, 1, 1 } };
    template <int d>
    static constexpr Streams scatteredStreams { { 0, 4 * d, 4 * d, 8 * d, 2 * d, 2 * d, 6 * d, 6 * d }, { 1, -1, 1, -1, -1, 1, -1, 1 } };

    /** Runs butterfly (i, in, out) for i = 1 .. d - 1, in (m) reading point m of the input streams of the block at
        S and out (m, value) writing point m of the output streams of the block at U. */
    template <int d, const Streams& ins, const Streams& outs, typename Butterfly>
    static void runPairButterflies (const TwoLane* __restrict S, TwoLane* __restrict U, Butterfly&& butterfly)
    {
        // The butterflies at i .. i + width - 1 as one vector: a stream walking down is read and written downwards.
        auto run = [&] (auto tag, int i) VRAKT_FFT_INLINE
        {
            using Q = Points<typename decltype (tag)::type>;
            butterfly (
                tag,
                i,
                [&] (int m)
                {
                    const auto* p = S + ins.offsets[m] + ins.steps[m] * i;
                    return ins.steps[m] > 0 ? Q::load (p) : Q::loadDown (p);
                },
                [&] (int m, auto v)
                {
                    auto* p = U + outs.offsets[m] + outs.steps[m] * i;
                    if (outs.steps[m] > 0)
                        Q::store (p, v);
                    else
                        Q::storeDown (p, v);
                });
        };

        int i = 1;
        if constexpr (width > 1)
            run (VectorTag<TwoLane>(), i++);

        for (; i + width <= d; i += width)
            run (VectorTag<Wide>(), i);
        for (; i < d; ++i)
            run (VectorTag<TwoLane>(), i);
    }

    PointArray scratchPoints;
    PointArray cosTable;
    DoubleArray pairTwiddles;
    std::unique_ptr<int[]> bitReversal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FFTRealFixLen)
};
} // namespace ffft
