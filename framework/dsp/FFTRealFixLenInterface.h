#pragma once

/** One real FFT size on two lanes at once, chosen at run time.

    Arrays hold 2^order points of two doubles (lane 0, lane 1) on 16-byte boundaries. The packed spectrum of a
    lane holds Re X[0..N/2] in elements 0..N/2 and -Im X[m] in element N/2 + m; the inverse returns N times the
    signal. Inputs are left untouched and must not overlap the output.
*/
class FFTRealFixLenInterface
{
public:
    virtual ~FFTRealFixLenInterface() = default;

    virtual void forwardTransform (double* spectrumOut, const double* timeIn) = 0;
    virtual void inverseTransform (const double* spectrumIn, double* timeOut) = 0;
    /** Multiplies all points by 1 / N. */
    virtual void rescale (double* data) = 0;
};
