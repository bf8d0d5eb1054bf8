/*
 * Raises and lowers the rate of a two-lane stream by an integer factor with one symmetric FIR
 * kernel. setCoefficients stores the kernel whole for decimate, which computes only the outputs it
 * keeps, and split into reversed phases for interpolate, which never multiplies the zeros between
 * input frames. Each direction has its own delay line: a call appends its block behind the
 * history, filters across both, then moves the newest frames to the front for the next call.
 * Blocks must therefore arrive in stream order, with reset where a new stream begins.
 */
#include "framework/dsp/PolyphaseFir.h"

#include "framework/model/AudioThreadLocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Four running sums keep the adds from waiting on each other.
inline TwoLane dotProduct (const TwoLane* a, const TwoLane* b, int n) noexcept
{
    TwoLane s0 (0.0), s1 (0.0), s2 (0.0), s3 (0.0);
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }

    for (; i < n; ++i)
        s0 += a[i] * b[i];

    return (s0 + s1) + (s2 + s3);
}

// The dot product of a symmetric kernel of 2 * half + 1 taps: each coefficient multiplies the sum of the two
// frames it weighs.
inline TwoLane symmetricDotProduct (const TwoLane* kernel, const TwoLane* frames, int half) noexcept
{
    // Frame i pairs with last[-i], and the middle tap has no partner, so it starts s0 alone. With
    // half = 2 the sum is k0(f0 + f4) + k1(f1 + f3) + k2 f2.
    const auto* last = frames + 2 * half;
    TwoLane s0 = kernel[half] * frames[half], s1 (0.0), s2 (0.0), s3 (0.0);
    int i = 0;

    for (; i + 4 <= half; i += 4)
    {
        s0 += kernel[i] * (frames[i] + last[-i]);
        s1 += kernel[i + 1] * (frames[i + 1] + last[-i - 1]);
        s2 += kernel[i + 2] * (frames[i + 2] + last[-i - 2]);
        s3 += kernel[i + 3] * (frames[i + 3] + last[-i - 3]);
    }

    for (; i < half; ++i)
        s0 += kernel[i] * (frames[i] + last[-i]);

    return (s0 + s1) + (s2 + s3);
}

// Four consecutive outputs of numPhases interpolation phases at once: each coefficient load serves four
// outputs and each frame load 4 * numPhases products, which keeps the multipliers rather than the loads busy.
template <size_t numPhases>
inline void interpolateFourFrames (const TwoLane* const* kernels, const TwoLane* frames, int numTaps, TwoLane* const* destinations, int stride) noexcept
{
    TwoLane sums[numPhases][4];

    for (auto& phase : sums)
        for (auto& sum : phase)
            sum = TwoLane (0.0);

    // The window slides one frame per tap, so output j sums kernel[i] * frames[i + j]. The caller
    // must provide numTaps + 3 readable frames.
    auto x0 = frames[0], x1 = frames[1], x2 = frames[2];

    for (int i = 0; i < numTaps; ++i)
    {
        const auto x3 = frames[i + 3];

        for (size_t p = 0; p < numPhases; ++p)
        {
            const auto c = kernels[p][i];
            sums[p][0] += c * x0;
            sums[p][1] += c * x1;
            sums[p][2] += c * x2;
            sums[p][3] += c * x3;
        }

        x0 = x1;
        x1 = x2;
        x2 = x3;
    }

    for (size_t p = 0; p < numPhases; ++p)
        for (int j = 0; j < 4; ++j)
            destinations[p][j * stride] = sums[p][j];
}

// Keeps the first historySize frames of the line and makes room for numNew more behind them.
void openLine (SSE2Buffer& line, int historySize, int numNew)
{
    line.setSizeKeepingContents (historySize + numNew);
}

// The last historySize frames become the history of the next block.
void closeLine (SSE2Buffer& line, int historySize)
{
    auto* frames = line.getData();
    // The ranges overlap whenever the block is shorter than the history, hence memmove.
    std::memmove (frames, frames + line.getSize() - historySize, (size_t) historySize * sizeof (TwoLane));
    line.setSize (historySize);
}

void growKeepingHistory (SSE2Buffer& line, int historySize, int capacity)
{
    // Stretching to the full capacity first reserves room for openLine's later growth; the size
    // then drops back to the history alone. The max keeps a smaller request from shrinking the
    // line.
    line.setSizeKeepingContents (std::max (capacity, line.getCapacity()));
    line.setSize (historySize);
}
} // namespace

void PolyphaseFir::setCoefficients (const double* newCoefficients, int newNumTaps, int newFactor, double gain, int maximumBlockSize)
{
    jassert (newFactor >= 1 && newNumTaps >= 1 && (newNumTaps - 1) % newFactor == 0);

    numTaps = newNumTaps;
    factor = newFactor;
    tapsPerPhase = (numTaps - 1) / factor;

    coefficients.setSize (numTaps);

    for (int n = 0; n < numTaps; ++n)
    {
        jassert (newCoefficients[n] == newCoefficients[numTaps - 1 - n]);
        coefficients[n] = TwoLane (gain * newCoefficients[n]);
    }

    const auto phaseLength = tapsPerPhase + 1;
    phases.setSize (factor * phaseLength);

    for (int r = 0; r < factor; ++r)
    {
        for (int i = 0; i < phaseLength; ++i)
        {
            // Phases are stored oldest frame first, so a forward dot product performs the
            // convolution. With factor 2 and 5 taps, phase 0 is c4, c2, c0 and phase 1 is 0, c3,
            // c1; the zero stands in for n = 5, past the kernel's end. Multiplying by factor makes
            // up for the level lost by having one input frame per factor outputs.
            const auto n = (tapsPerPhase - i) * factor + r;
            phases[r * phaseLength + i] = TwoLane (n < numTaps ? (double) factor * gain * newCoefficients[n] : 0.0);
        }
    }

    upLine.setSize (0);
    downLine.setSize (0);
    // Needs the new factor and tap counts set above. It may expose history frames with no defined
    // content, so reset must come after it.
    setMaximumBlockSize (maximumBlockSize);
    reset();
}

void PolyphaseFir::setMaximumBlockSize (int maximumBlockSize)
{
    // The block size counts host frames, so the down line needs factor times as many. For 48 taps
    // per phase, factor 4 and 512 frames, the lines hold 560 and 192 + 2048 = 2240.
    growKeepingHistory (upLine, tapsPerPhase, tapsPerPhase + maximumBlockSize);
    // Before the first design there are no taps and so no history.
    const auto downHistory = std::max (0, numTaps - 1);
    growKeepingHistory (downLine, downHistory, downHistory + factor * maximumBlockSize);
}

void PolyphaseFir::reset() noexcept
{
    upLine.setSize (tapsPerPhase);
    upLine.clear();
    downLine.setSize (std::max (0, numTaps - 1));
    downLine.clear();
}

void PolyphaseFir::interpolate (const SSE2Buffer& in, SSE2Buffer& out)
{
    const auto numIn = in.getSize();
    out.setSize (factor * numIn);

    if (numTaps == 0)
    {
        out.clear();
        return;
    }

    openLine (upLine, tapsPerPhase, numIn);
    std::copy (in.getData(), in.getData() + numIn, upLine.getData() + tapsPerPhase);

    const auto* line = upLine.getData();
    const auto* kernels = phases.getData();
    const auto phaseLength = tapsPerPhase + 1;
    auto* destination = out.getData();

    int k = 0;

    // Every phase is tapsPerPhase + 1 long (the first tap of phases 1 and above is zero), so any two pair up.
    for (; k + 4 <= numIn; k += 4)
    {
        int r = 0;

        for (; r + 2 <= factor; r += 2)
        {
            const TwoLane* pair[] = { kernels + r * phaseLength, kernels + (r + 1) * phaseLength };
            TwoLane* targets[] = { destination + k * factor + r, destination + k * factor + r + 1 };
            interpolateFourFrames<2> (pair, line + k, phaseLength, targets, factor);
        }

        // An odd factor, such as 3, leaves one phase without a partner.
        if (r < factor)
        {
            const TwoLane* single[] = { kernels + r * phaseLength };
            TwoLane* target[] = { destination + k * factor + r };
            interpolateFourFrames<1> (single, line + k, phaseLength, target, factor);
        }
    }

    // Up to three frames remain, for example two of 10. Their products are added in another order
    // than above, so the last bits can depend on how the stream is cut into blocks.
    for (; k < numIn; ++k)
        for (int r = 0; r < factor; ++r)
            destination[k * factor + r] = dotProduct (kernels + r * phaseLength, line + k, phaseLength);

    closeLine (upLine, tapsPerPhase);
}

void PolyphaseFir::decimate (const SSE2Buffer& in, SSE2Buffer& out)
{
    jassert (out.getSize() * factor <= in.getSize());
    const auto numIn = in.getSize();
    // The caller's size for out decides how much is made: 64 frames at factor 4 use 256 of in.
    // Output o is aligned with input frame o * factor, the newest one its kernel covers.
    const auto numOut = std::min (out.getSize(), numIn / factor);

    if (numTaps == 0)
    {
        out.clear();
        return;
    }

    const auto historySize = numTaps - 1;
    openLine (downLine, historySize, numIn);
    std::copy (in.getData(), in.getData() + numIn, downLine.getData() + historySize);

    const auto* line = downLine.getData();
    const auto* kernel = coefficients.getData();
    auto* destination = out.getData();

    // The kernel is symmetric, so the reversed kernel of the convolution is the kernel itself.
    for (int o = 0; o < numOut; ++o)
        destination[o] = symmetricDotProduct (kernel, line + o * factor, historySize / 2);

    std::fill (destination + numOut, destination + out.getSize(), TwoLane (0.0));
    closeLine (downLine, historySize);
}

std::vector<double> PolyphaseFir::designWindowedSincLowPass (int numTaps, double cutoffNumerator, double sampleRate, double beta)
{
    jassert (numTaps >= 1 && numTaps % 2 == 1);
    VRAKT_EXPECT_NO_AUDIO_LOCK ("designing the oversampler's filter");
    const auto half = (numTaps - 1) / 2;
    // The numerator is twice the cut-off frequency, so this is the cut-off as a fraction of
    // Nyquist: 39690 / 88200 = 0.45.
    const auto normalised = cutoffNumerator / sampleRate;

    std::vector<double> window ((size_t) numTaps, 1.0);
    applyKaiserWindow (window.data(), numTaps, beta);

    std::vector<double> c ((size_t) numTaps);

    for (int n = 0; n < numTaps; ++n)
    {
        // Using the distance from the centre gives mirrored taps identical bits, which the exact
        // comparison in setCoefficients relies on. At k = 0 the quotient would be 0 / 0, so its
        // limit is used.
        const auto k = std::abs (n - half);
        const auto sinc = k == 0 ? normalised : std::sin (juce::MathConstants<double>::pi * k * normalised) / (juce::MathConstants<double>::pi * k);
        c[(size_t) n] = sinc * window[(size_t) n];
    }

    return c;
}

void PolyphaseFir::applyKaiserWindow (double* window, int size, double beta)
{
    const auto half = (size - 1) / 2;

    // A single tap keeps its value; going on would divide by zero.
    if (half == 0)
        return;

    const auto denominator = besselI0 (beta);

    for (int n = 0; n < size; ++n)
    {
        const auto position = (double) (n - half) / half;
        // The centre gets weight 1 and the ends 1 / I0(beta). With an even size half is rounded
        // down and the last position passes 1 (size 4 ends at 2), where the max keeps the square
        // root's argument from going negative.
        window[n] *= besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - position * position))) / denominator;
    }
}

double PolyphaseFir::besselI0 (double x)
{
    const auto quarterSquare = x * x / 4.0;
    double sum = 1.0, term = 1.0;

    for (int j = 1;; ++j)
    {
        // Builds each series term from the one before: for x = 2 they run 1, 1, 0.25, 0.0278, and
        // the sum nears 2.2796.
        term *= quarterSquare / ((double) j * j);
        sum += term;

        // Written as a negation so that a NaN also ends the loop.
        if (! (term > 1.0e-6 * sum))
            return sum;
    }
}
