#pragma once

#include "framework/dsp/FFTRealFixLenInterface.h"
#include "framework/dsp/SSE2Buffer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ffft
{
/** The fixed-length real FFT of 2^order points, each point a pair of independent lanes.

    The forward transform is a bit-reversed load fused with the first two radix-2 passes, a pass with the
    sqrt(2)/2 twiddles, then one pass per further level. Twiddles of levels up to 2^12 points come from one cosine
    table; larger levels step a recursive oscillator, which keeps the table small for the largest sizes.
*/
template <int order>
class FFTRealFixLen final : public FFTRealFixLenInterface
{
public:
    static_assert (order >= 1 && order <= 18, "orders 1 to 18 only");
    static constexpr int length = 1 << order;

    FFTRealFixLen()
        : scratch (length)
        , cosTable (cosTableLength)
        , bitReversal ((size_t) bitReversalLength)
    {
        constexpr double pi = 3.1415926535897932384626433832795;

        const double tableStep = (0.5 * pi) / cosTableLength;
        for (int i = 0; i < cosTableLength; ++i)
            cosTable[i] = TwoLane (std::cos (i * tableStep));

        for (int i = 0; i < numOscillators; ++i)
            oscillators[(size_t) i].setStep ((0.5 * pi) / ((long) cosTableLength << (i + 1)));

        constexpr int bits = order > 2 ? order - 2 : 0;
        for (int i = 0; i < bitReversalLength; ++i)
        {
            int reversed = 0;
            for (int b = 0; b < bits; ++b)
                reversed |= ((i >> b) & 1) << (bits - 1 - b);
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
            f[1] = x[0] - x[2];
            f[3] = x[1] - x[3];
            const TwoLane b0 = x[0] + x[2];
            const TwoLane b2 = x[1] + x[3];
            f[0] = b0 + b2;
            f[2] = b0 - b2;
        }
        else
        {
            forwardPass<finalPass> (f, scratch.getData(), x);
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
            const TwoLane b0 = f[0] + f[2];
            const TwoLane b2 = f[0] - f[2];
            x[0] = b0 + f[1] * two;
            x[2] = b0 - f[1] * two;
            x[1] = b2 + f[3] * two;
            x[3] = b2 - f[3] * two;
        }
        else
        {
            // Levels alternate between the output and the scratch array; start where the last one lands in x.
            if constexpr ((order & 1) == 0)
                inversePass<finalPass> (x, scratch.getData(), f);
            else
                inversePass<finalPass> (scratch.getData(), x, f);
        }
    }

    void rescale (double* data) override
    {
        auto* points = asPoints (data);
        const TwoLane factor (1.0 / length);

        for (int i = 0; i < length; ++i)
            points[i] = points[i] * factor;
    }

private:
    static constexpr int finalPass = order - 1;
    static constexpr int tableLimit = 12;
    static constexpr int cosTableLength = order > 3 ? 1 << ((order < tableLimit ? order : tableLimit) - 2) : 1;
    static constexpr int numOscillators = order > tableLimit ? order - tableLimit : 0;
    static constexpr int bitReversalLength = order > 2 ? length / 4 : 1;

    /** cos and sin of a growing multiple of a fixed angle, by rotation. */
    struct Oscillator
    {
        void setStep (double angle)
        {
            stepCos = TwoLane (std::cos (angle));
            stepSin = TwoLane (std::sin (angle));
        }

        void restart()
        {
            cos = TwoLane (1.0);
            sin = TwoLane (0.0);
        }

        void step()
        {
            const TwoLane oldCos = cos, oldSin = sin;
            cos = oldCos * stepCos - oldSin * stepSin;
            sin = oldCos * stepSin + oldSin * stepCos;
        }

        TwoLane cos { 1.0 }, sin { 0.0 }, stepCos { 1.0 }, stepSin { 0.0 };
    };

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

    // Level `pass` writes dest from src after the levels below it have written src (from dest, and so on down).
    template <int pass>
    void forwardPass (TwoLane* dest, TwoLane* src, const TwoLane* x)
    {
        if constexpr (pass == 1)
        {
            constexpr int quarter = length / 4;
            const int* br = bitReversal.data();

            for (int i = 0; i < length; i += 4)
            {
                const int r0 = br[i >> 2];
                const int r1 = r0 + 2 * quarter;
                const int r2 = r0 + quarter;
                const int r3 = r0 + 3 * quarter;

                TwoLane* d = dest + i;
                d[1] = x[r0] - x[r1];
                d[3] = x[r2] - x[r3];

                const TwoLane s0 = x[r0] + x[r1];
                const TwoLane s2 = x[r2] + x[r3];
                d[0] = s0 + s2;
                d[2] = s0 - s2;
            }
        }
        else if constexpr (pass == 2)
        {
            forwardPass<1> (src, dest, x);

            const TwoLane sqrt2Half (0.70710678118654752440084436210485);
            for (int i = 0; i < length; i += 8)
            {
                const TwoLane* s = src + i;
                TwoLane* d = dest + i;

                d[0] = s[0] + s[4];
                d[4] = s[0] - s[4];
                d[2] = s[2];
                d[6] = s[6];

                TwoLane v = (s[5] - s[7]) * sqrt2Half;
                d[1] = s[1] + v;
                d[3] = s[1] - v;

                v = (s[5] + s[7]) * sqrt2Half;
                d[5] = v + s[3];
                d[7] = v - s[3];
            }
        }
        else
        {
            forwardPass<pass - 1> (src, dest, x);

            constexpr int dist = 1 << (pass - 1);
            for (int block = 0; block < length; block += 4 * dist)
            {
                const TwoLane* s1r = src + block;
                const TwoLane* s2r = s1r + 2 * dist;
                const TwoLane* s1i = s1r + dist;
                const TwoLane* s2i = s1i + 2 * dist;
                TwoLane* dr = dest + block;
                TwoLane* di = dr + 2 * dist;

                // The extreme coefficients are real.
                dr[0] = s1r[0] + s2r[0];
                di[0] = s1r[0] - s2r[0];
                dr[dist] = s1r[dist];
                di[dist] = s2r[dist];

                Twiddles<pass> twiddles (*this);
                for (int i = 1; i < dist; ++i)
                {
                    TwoLane c, s;
                    twiddles.next (i, c, s);

                    TwoLane v = s2r[i] * c - s2i[i] * s;
                    dr[i] = s1r[i] + v;
                    di[-i] = s1r[i] - v;

                    v = s2r[i] * s + s2i[i] * c;
                    di[i] = v + s1i[i];
                    di[2 * dist - i] = v - s1i[i];
                }
            }
        }
    }

    // Level `pass` writes dest from src, then the levels below it alternate between other and dest.
    template <int pass>
    void inversePass (TwoLane* dest, TwoLane* other, const TwoLane* src)
    {
        const TwoLane two (2.0);

        if constexpr (pass == 1)
        {
            juce::ignoreUnused (other);
            constexpr int quarter = length / 4;
            const int* br = bitReversal.data();

            for (int i = 0; i < length; i += 4)
            {
                const TwoLane* s = src + i;
                const int r0 = br[i >> 2];

                const TwoLane b0 = s[0] + s[2];
                const TwoLane b2 = s[0] - s[2];
                const TwoLane b1 = s[1] * two;
                const TwoLane b3 = s[3] * two;

                dest[r0] = b0 + b1;
                dest[r0 + 2 * quarter] = b0 - b1;
                dest[r0 + quarter] = b2 + b3;
                dest[r0 + 3 * quarter] = b2 - b3;
            }
        }
        else if constexpr (pass == 2)
        {
            const TwoLane sqrt2Half (0.70710678118654752440084436210485);
            for (int i = 0; i < length; i += 8)
            {
                const TwoLane* s = src + i;
                TwoLane* d = dest + i;

                d[0] = s[0] + s[4];
                d[4] = s[0] - s[4];
                d[2] = s[2] * two;
                d[6] = s[6] * two;

                d[1] = s[1] + s[3];
                d[3] = s[5] - s[7];

                const TwoLane vr = s[1] - s[3];
                const TwoLane vi = s[5] + s[7];
                d[5] = (vr + vi) * sqrt2Half;
                d[7] = (vi - vr) * sqrt2Half;
            }
        }
        else
        {
            constexpr int dist = 1 << (pass - 1);
            for (int block = 0; block < length; block += 4 * dist)
            {
                const TwoLane* sr = src + block;
                const TwoLane* si = sr + 2 * dist;
                TwoLane* d1r = dest + block;
                TwoLane* d2r = d1r + 2 * dist;
                TwoLane* d1i = d1r + dist;
                TwoLane* d2i = d1i + 2 * dist;

                d1r[0] = sr[0] + si[0];
                d2r[0] = sr[0] - si[0];
                d1r[dist] = sr[dist] * two;
                d2r[dist] = si[dist] * two;

                Twiddles<pass> twiddles (*this);
                for (int i = 1; i < dist; ++i)
                {
                    d1r[i] = sr[i] + si[-i];
                    d1i[i] = si[i] - si[2 * dist - i];

                    TwoLane c, s;
                    twiddles.next (i, c, s);

                    const TwoLane vr = sr[i] - si[-i];
                    const TwoLane vi = si[i] + si[2 * dist - i];
                    d2r[i] = vr * c + vi * s;
                    d2i[i] = vi * c - vr * s;
                }
            }
        }

        if constexpr (pass > 1)
            inversePass<pass - 1> (other, dest, dest);
    }

    /** cos and sin of i * pi / 2^pass: read from the table, or stepped by the level's oscillator. */
    template <int pass>
    struct Twiddles
    {
        explicit Twiddles (FFTRealFixLen& owner)
        {
            if constexpr (usesOscillator)
            {
                oscillator = &owner.oscillators[(size_t) (pass - tableLimit)];
                oscillator->restart();
            }
            else
            {
                table = owner.cosTable.getData();
            }
        }

        void next (int i, TwoLane& c, TwoLane& s)
        {
            if constexpr (usesOscillator)
            {
                juce::ignoreUnused (i);
                oscillator->step();
                c = oscillator->cos;
                s = oscillator->sin;
            }
            else
            {
                c = table[i * tableStep];
                s = table[(dist - i) * tableStep];
            }
        }

        static constexpr bool usesOscillator = pass >= tableLimit;
        static constexpr int dist = 1 << (pass - 1);
        static constexpr int tableStep = usesOscillator ? 0 : cosTableLength / dist;

        const TwoLane* table = nullptr;
        Oscillator* oscillator = nullptr;
    };

    SSE2Buffer scratch;
    SSE2Buffer cosTable;
    std::vector<int> bitReversal;
    std::array<Oscillator, (size_t) numOscillators> oscillators;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FFTRealFixLen)
};
} // namespace ffft
