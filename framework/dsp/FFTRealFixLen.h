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
};

template <typename Vector>
struct VectorTag
{
    using type = Vector;
};

/** The fixed-length real FFT of 2^order points, each point a pair of independent lanes.

    Forward: a bit-reversed load fused with the first two radix-2 levels, a level with the sqrt(2)/2 twiddles,
    then one level per doubling, each reading the array the previous one wrote. Twiddles of levels up to 2^12
    points come from one cosine table; larger levels step a recursive oscillator, which keeps the table small for
    the largest sizes, restarted from an exact value every few steps so that its drift stays within a few ulps. The inverse runs the same levels backwards.

    Levels are scheduled for the caches without changing what any of them computes: the bit reversal walks the
    array in small tiles, and the levels whose blocks fit the cache run block after block.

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
        : scratch (allocatePoints (length))
        , cosTable (allocatePoints (cosTableLength))
        , bitReversal (new int[(size_t) numQuads])
    {
        constexpr double pi = 3.1415926535897932384626433832795;

        const double tableStep = (0.5 * pi) / cosTableLength;
        for (int i = 0; i < cosTableLength; ++i)
            cosTable[(size_t) i] = TwoLane (std::cos (i * tableStep));

        for (int i = 0; i < numOscillators; ++i)
            oscillators[(size_t) i].setStep ((0.5 * pi) / ((long) cosTableLength << (i + 1)), (1 << (tableLimit + i - 1)) / oscillatorChunk);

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
            // Each step writes the array the next one reads; count back from the last, which writes f.
            auto* s = scratch.get();
            auto target = [f, s] (int lastPass)
            { return (stepsFrom (lastPass + 1) & 1) == 0 ? f : s; };

            firstForwardLevels (target (2), x);

            auto step = [&] (auto pass, auto paired, int begin, int end)
            {
                constexpr int last = pass() + (paired() ? 1 : 0);
                if constexpr (paired())
                    forwardLevelPair<pass()> (target (last), target (pass() - 1), begin, end);
                else
                    forwardLevel<pass()> (target (last), target (pass() - 1), begin, end);
            };

            for (int block = 0; block < length; block += cacheBlockLength)
                forSteps<3, lastCachedPass> ([&] (auto pass, auto paired)
                                             { step (pass, paired, block, block + cacheBlockLength); });

            forSteps<lastCachedPass + 1, finalPass> ([&] (auto pass, auto paired)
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
            // Each step writes the array the next one reads; count on to the last, which writes x.
            auto* s = scratch.get();
            auto target = [x, s] (int lowestPass)
            { return ((stepsFrom (3) - stepsFrom (lowestPass) + 1) & 1) == 0 ? x : s; };
            auto source = [f, &target] (int highestPass) -> const TwoLane*
            { return highestPass == finalPass ? f : target (highestPass + 1); };

            auto step = [&] (auto pass, auto paired, int begin, int end)
            {
                constexpr int highest = pass() + (paired() ? 1 : 0);
                if constexpr (paired())
                    inverseLevelPair<pass()> (target (pass()), source (highest), begin, end);
                else
                    inverseLevel<pass()> (target (pass()), source (highest), begin, end);
            };

            forStepsDown<finalPass, lastCachedPass + 1> ([&] (auto pass, auto paired)
                                                         { step (pass, paired, 0, length); });

            for (int block = 0; block < length; block += cacheBlockLength)
                forStepsDown<lastCachedPass, 3> ([&] (auto pass, auto paired)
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
    static constexpr int tableLimit = 12;
    static constexpr int cosTableLength = order > 3 ? 1 << ((order < tableLimit ? order : tableLimit) - 2) : 1;
    static constexpr int numOscillators = order > tableLimit ? order - tableLimit : 0;
    static constexpr int quadBits = order > 2 ? order - 2 : 0;
    static constexpr int numQuads = 1 << quadBits;

    // Levels whose blocks of 2^(pass + 1) points fit this length run block by block: 8192 points of the source
    // and of the destination together stay within a core's second-level cache.
    static constexpr int cacheBlockLength = length < 8192 ? length : 8192;
    static constexpr int lastCachedPass = std::min (finalPass, order < 13 ? finalPass : 12);

    /** Twiddles above the table are stepped this many at a time, then used for every block of their level. */
    static constexpr int oscillatorChunk = 16;

    /** cos and sin of a growing multiple of a fixed angle, by rotation from an exact start every chunk. */
    struct Oscillator
    {
        void setStep (double angle, int numChunks)
        {
            stepCos = TwoLane (std::cos (angle));
            stepSin = TwoLane (std::sin (angle));

            starts.reset (new double[2 * (size_t) numChunks]);
            for (int j = 0; j < numChunks; ++j)
            {
                starts[2 * (size_t) j] = std::cos (j * oscillatorChunk * angle);
                starts[2 * (size_t) j + 1] = std::sin (j * oscillatorChunk * angle);
            }
        }

        /** At the angle before the first twiddle of the given chunk. */
        void restartAt (int chunkIndex)
        {
            cos = TwoLane (starts[2 * (size_t) chunkIndex]);
            sin = TwoLane (starts[2 * (size_t) chunkIndex + 1]);
        }

        void step()
        {
            const TwoLane oldCos = cos, oldSin = sin;
            cos = oldCos * stepCos - oldSin * stepSin;
            sin = oldCos * stepSin + oldSin * stepCos;
        }

        TwoLane cos { 1.0 }, sin { 0.0 }, stepCos { 1.0 }, stepSin { 0.0 };
        std::unique_ptr<double[]> starts;
    };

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

    // Two neighbouring levels with table twiddles run as one step, in registers: (3, 4), (5, 6) and so on.
    static constexpr bool pairsWithNext (int pass)
    {
        return pass >= 3 && (pass - 3) % 2 == 0 && pass + 1 <= finalPass && pass + 1 < tableLimit;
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

    /** Calls function (tag, r) for r = 0, 1, 2 ... numQuads / 2 - 1, as many at a time as the tag's vector holds; r
        stands for the even quad q whose bit reversal it is. The four quarters that the bit-reversed side reads or
        writes at r, and at r + numQuads / 2 for q + 1, are then eight sequential streams, and the other side moves
        eight whole points at 4q. */
    template <typename Function>
    static void forQuadPairs (Function&& function)
    {
        int r = 0;
        for (; r + width <= numQuads / 2; r += width)
            function (VectorTag<Wide>(), r);
        for (; r < numQuads / 2; ++r)
            function (VectorTag<TwoLane>(), r);
    }

    static TwoLane sqrt2Half() { return TwoLane (0.70710678118654752440084436210485); }

    // The bit-reversed load with the first two radix-2 levels (four points), then the sqrt(2)/2 level on the
    // eight points of two neighbouring quads.
    void firstForwardLevels (TwoLane* __restrict dest, const TwoLane* __restrict x) const
    {
        constexpr int quarter = length / 4;
        const TwoLane root (sqrt2Half());

        // Quads q and q + 1 read at r and r + numQuads / 2, where r is q's reversal; the quad read at r + 1 is then
        // q + numQuads / 2, so a vector of consecutive r writes its points 2 quarters apart.
        auto quadPair = [&] (auto tag, int r) VRAKT_FFT_INLINE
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

            TwoLane* d = dest + 4 * bitReversal[(size_t) r];
            auto out = [d] (int m, V v) VRAKT_FFT_INLINE
            { Q::scatter (d + m, length / 2, v); };
            out (0, s[0] + s[4]);
            out (4, s[0] - s[4]);
            out (2, s[2]);
            out (6, s[6]);

            V v = (s[5] - s[7]) * h;
            out (1, s[1] + v);
            out (3, s[1] - v);

            v = (s[5] + s[7]) * h;
            out (5, v + s[3]);
            out (7, v - s[3]);
        };

        forQuadPairs (quadPair);
    }

    // The inverse of the sqrt(2)/2 level on eight points, then the last two levels with the bit-reversed store.
    void lastInverseLevels (TwoLane* __restrict x, const TwoLane* __restrict src) const
    {
        constexpr int quarter = length / 4;
        const TwoLane two (2.0), root (sqrt2Half());

        auto quadPair = [&] (auto tag, int r) VRAKT_FFT_INLINE
        {
            using V = typename decltype (tag)::type;
            using Q = Points<V>;
            const V h = Q::gather (&root, 0), t = Q::gather (&two, 0);

            const TwoLane* in = src + 4 * bitReversal[(size_t) r];
            V s[8];
            for (int m = 0; m < 8; ++m)
                s[m] = Q::gather (in + m, 2 * quarter);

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

        forQuadPairs (quadPair);
    }

    /** One radix-2 level on the blocks of 2^(pass + 1) points between begin and end. */
    template <int pass>
    void forwardLevel (TwoLane* __restrict dest, const TwoLane* __restrict src, int begin, int end)
    {
        constexpr int dist = 1 << (pass - 1);

        forEachTwiddle<pass> (
            begin,
            end,
            [=] (int block)
            {
                const TwoLane* s1r = src + block;
                TwoLane* dr = dest + block;

                // The extreme coefficients are real.
                dr[0] = s1r[0] + s1r[2 * dist];
                dr[2 * dist] = s1r[0] - s1r[2 * dist];
                dr[dist] = s1r[dist];
                dr[3 * dist] = s1r[3 * dist];
            },
            [=] (int block, int i, auto c, auto s) VRAKT_FFT_INLINE
            {
                using V = decltype (c);
                using Q = Points<V>;
                const TwoLane* s1r = src + block;
                TwoLane* dr = dest + block;
                TwoLane* di = dr + 2 * dist;

                const V a = Q::load (s1r + i), b = Q::load (s1r + dist + i);
                const V re = Q::load (s1r + 2 * dist + i), im = Q::load (s1r + 3 * dist + i);
                V v = re * c - im * s;
                Q::store (dr + i, a + v);
                Q::storeDown (di - i, a - v);

                v = re * s + im * c;
                Q::store (di + i, v + b);
                Q::storeDown (di + 2 * dist - i, v - b);
            });
    }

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
        of 2^(pass + 1) points, the twiddle being i * pi / 2^pass.

        Up to the table limit the twiddles are read from the cosine table. Above it each block would restart the
        level's oscillator and step it through the same values, so the values are stepped once per chunk and
        used for every block: the same numbers, without paying the oscillator's serial latency per block. */
    template <int pass, typename Edges, typename Butterfly>
    void forEachTwiddle (int begin, int end, Edges&& edges, Butterfly&& butterfly)
    {
        constexpr int dist = 1 << (pass - 1);

        if constexpr (pass < tableLimit)
        {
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
        else
        {
            for (int block = begin; block < end; block += 4 * dist)
                edges (block);

            constexpr int chunk = oscillatorChunk;
            auto& oscillator = oscillators[(size_t) (pass - tableLimit)];

            alignas (64) TwoLane cosines[chunk];
            alignas (64) TwoLane sines[chunk];
            for (int first = 1; first < dist; first += chunk)
            {
                const int count = std::min (chunk, dist - first);
                oscillator.restartAt ((first - 1) / chunk);
                for (int k = 0; k < count; ++k)
                {
                    oscillator.step();
                    cosines[k] = oscillator.cos;
                    sines[k] = oscillator.sin;
                }

                for (int block = begin; block < end; block += 4 * dist)
                {
                    int k = 0;
                    for (; k + width <= count; k += width)
                        butterfly (block, first + k, P::load (cosines + k), P::load (sines + k));
                    for (; k < count; ++k)
                        butterfly (block, first + k, cosines[k], sines[k]);
                }
            }
        }
    }

    /** The levels pass and pass + 1 on the blocks of 2^(pass + 2) points between begin and end, each element
        computed exactly as the two single levels would, without storing the level in between. */
    template <int pass>
    void forwardLevelPair (TwoLane* __restrict dest, const TwoLane* __restrict src, int begin, int end) const
    {
        constexpr int d = 1 << (pass - 1);
        constexpr int stepLow = cosTableLength / d, stepHigh = stepLow / 2;
        const TwoLane* table = cosTable.get();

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

                const TwoLane c = table[d * stepHigh];
                TwoLane v = t5 * c - t7 * c;
                U[d] = t1 + v;
                U[3 * d] = t1 - v;
                v = t5 * c + t7 * c;
                U[5 * d] = v + t3;
                U[7 * d] = v - t3;
            }

            // in (m) is the point at m d + i; out (slot, value) writes i, 4d - i, 4d + i, 8d - i, 2d - i, 2d + i,
            // 6d - i and 6d + i in that order.
            auto butterfly = [table] (auto tag, int i, auto&& in, auto&& out) VRAKT_FFT_INLINE
            {
                using V = typename decltype (tag)::type;
                using Q = Points<V>;
                const V c = Q::gather (table + i * stepLow, stepLow), s = Q::gather (table + (d - i) * stepLow, -stepLow);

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

                const V C = Q::gather (table + i * stepHigh, stepHigh), Sn = Q::gather (table + (2 * d - i) * stepHigh, -stepHigh);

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

            runPairButterflies<d, streamsByDistance<d>, scatteredStreams<d>, false> (S, U, butterfly);
        }
    }

    template <int pass>
    void inverseLevelPair (TwoLane* __restrict dest, const TwoLane* __restrict src, int begin, int end) const
    {
        constexpr int d = 1 << (pass - 1);
        constexpr int stepLow = cosTableLength / d, stepHigh = stepLow / 2;
        const TwoLane* table = cosTable.get();
        const TwoLane two (2.0);

        for (int block = begin; block < end; block += 8 * d)
        {
            const TwoLane* S = src + block;
            TwoLane* U = dest + block;

            {
                const TwoLane t0 = S[0] + S[4 * d], t4 = S[0] - S[4 * d], t2 = S[2 * d] * two, t6 = S[6 * d] * two;

                const TwoLane c = table[d * stepHigh];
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
            auto butterfly = [table] (auto tag, int i, auto&& in, auto&& out)
            {
                using V = typename decltype (tag)::type;
                using Q = Points<V>;
                const V C = Q::gather (table + i * stepHigh, stepHigh), Sn = Q::gather (table + (2 * d - i) * stepHigh, -stepHigh);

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

                const V c = Q::gather (table + i * stepLow, stepLow), s = Q::gather (table + (d - i) * stepLow, -stepLow);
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

            runPairButterflies<d, scatteredStreams<d>, streamsByDistance<d>, true> (S, U, butterfly);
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
        S and out (m, value) writing point m of the output streams of the block at U.

        Where the streams lie a multiple of 4 KiB apart they all fall on one first-level cache set and evict each
        other before a cache line is used up; with buffered set, each stream's chunk then goes through a small local
        buffer, so that every line is read or written in one go. That pays for the inverse's scattered reads, not
        for the forward's aligned ones. */
    template <int d, const Streams& ins, const Streams& outs, bool buffered, typename Butterfly>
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

        if constexpr (! buffered || d * (int) sizeof (TwoLane) < 4096)
        {
            int i = 1;
            if constexpr (width > 1)
                run (VectorTag<TwoLane>(), i++);

            for (; i + width <= d; i += width)
                run (VectorTag<Wide>(), i);
            for (; i < d; ++i)
                run (VectorTag<TwoLane>(), i);
        }
        else
        {
            constexpr int chunk = 8;
            auto runChunk = [&] (int first, auto count)
            {
                alignas (64) TwoLane inBuffer[8][count()];
                alignas (64) TwoLane outBuffer[8][count()];
                for (int m = 0; m < 8; ++m)
                    for (int k = 0; k < count(); ++k)
                        inBuffer[m][k] = S[ins.offsets[m] + ins.steps[m] * (first + k)];

                auto runBuffered = [&] (auto tag, int k) VRAKT_FFT_INLINE
                {
                    using Q = Points<typename decltype (tag)::type>;
                    butterfly (
                        tag,
                        first + k,
                        [&] (int m)
                        { return Q::load (inBuffer[m] + k); },
                        [&] (int m, auto v)
                        { Q::store (outBuffer[m] + k, v); });
                };

                int k = 0;
                for (; k + width <= count(); k += width)
                    runBuffered (VectorTag<Wide>(), k);
                for (; k < count(); ++k)
                    runBuffered (VectorTag<TwoLane>(), k);

                for (int m = 0; m < 8; ++m)
                    for (int j = 0; j < count(); ++j)
                        U[outs.offsets[m] + outs.steps[m] * (first + j)] = outBuffer[m][j];
            };

            runChunk (1, std::integral_constant<int, chunk - 1>());
            for (int first = chunk; first < d; first += chunk)
                runChunk (first, std::integral_constant<int, chunk>());
        }
    }

    PointArray scratch;
    PointArray cosTable;
    std::unique_ptr<int[]> bitReversal;
    std::array<Oscillator, (size_t) numOscillators> oscillators;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FFTRealFixLen)
};
} // namespace ffft
