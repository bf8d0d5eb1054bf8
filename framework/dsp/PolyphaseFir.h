#pragma once

#include "framework/dsp/SSE2Buffer.h"

#include <vector>

/** Symmetric (linear-phase) FIR low pass that interpolates or decimates stereo frames by an integer factor. */
class PolyphaseFir final
{
public:
    PolyphaseFir() = default;
    PolyphaseFir (PolyphaseFir&&) noexcept = default;
    PolyphaseFir& operator= (PolyphaseFir&&) noexcept = default;

    /** Takes numTaps = tapsPerPhase * factor + 1 symmetric coefficients, scaled by gain, and clears both
        histories. Sized for blocks of up to maximumBlockSize host frames so that processing does not allocate. */
    void setCoefficients (const double* coefficients, int numTaps, int factor, double gain, int maximumBlockSize);

    /** Grows the work lines for blocks of up to maximumBlockSize host frames. */
    void setMaximumBlockSize (int maximumBlockSize);

    void reset() noexcept;

    /** Zero-stuffs by the factor and filters, with the factor as gain: out gets factor times the input's frames. */
    void interpolate (const SSE2Buffer& in, SSE2Buffer& out);

    /** Filters and keeps every factor-th frame; writes as many frames as out already holds. */
    void decimate (const SSE2Buffer& in, SSE2Buffer& out);

    int getNumTaps() const noexcept { return numTaps; }
    int getFactor() const noexcept { return factor; }
    int getTapsPerPhase() const noexcept { return tapsPerPhase; }
    double getCoefficient (int index) const noexcept { return coefficients[(size_t) index].lane0(); }

    /** Kaiser-windowed sinc low pass of numTaps (odd) coefficients; cutoffNumerator is twice the cut-off in Hz. */
    static std::vector<double> designWindowedSincLowPass (int numTaps, double cutoffNumerator, double sampleRate, double beta);

    /** Multiplies the window in place by a Kaiser window of the given beta. */
    static void applyKaiserWindow (double* window, int size, double beta);

    /** Modified Bessel function of the first kind, order 0, by its power series. */
    static double besselI0 (double x);

private:
    int numTaps = 0, factor = 1, tapsPerPhase = 0;

    SSE2Buffer coefficients;

    // Phase r of the interpolator holds factor * c[m * factor + r] in reverse, tapsPerPhase + 1 taps (the
    // first is zero for every phase but 0), so each output is an ascending dot product over the input line.
    SSE2Buffer phases;

    // The history followed by the block being processed: tapsPerPhase host frames before the interpolator's
    // input, numTaps - 1 oversampled frames before the decimator's.
    SSE2Buffer upLine, downLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PolyphaseFir)
};
