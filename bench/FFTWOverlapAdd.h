#pragma once

// The reference of the linear-phase benchmarks: an overlap-add convolution on FFTW.

#include "framework/dsp/SSE2Buffer.h"

#include <fftw3.h>

#include <complex>
#include <vector>

namespace bench
{
/** Both lanes convolved with one filter of n/2 + 1 taps: hops of n/2 frames zero-padded to n, transformed,
    multiplied, transformed back and overlapped; everything on the calling thread, one hop late. */
class FFTWOverlapAdd final
{
public:
    explicit FFTWOverlapAdd (int order)
        : n (1 << order)
        , hop (n / 2)
        , bins (n / 2 + 1)
        , time (fftw_alloc_real ((size_t) (2 * n)))
        , spectrum (fftw_alloc_complex ((size_t) (2 * bins)))
        , filter ((size_t) bins)
        , input ((size_t) (2 * hop))
        , output ((size_t) (2 * hop))
        , overlap ((size_t) (2 * hop))
    {
        forward = fftw_plan_many_dft_r2c (1, &n, 2, time, nullptr, 1, n, spectrum, nullptr, 1, bins, FFTW_MEASURE);
        inverse = fftw_plan_many_dft_c2r (1, &n, 2, spectrum, nullptr, 1, bins, time, nullptr, 1, n, FFTW_MEASURE);

        // A decaying filter of hop + 1 taps, its spectrum taken once, scaled for FFTW's unnormalised inverse.
        std::fill (time, time + 2 * n, 0.0);
        for (int i = 0; i <= hop; ++i)
            time[i] = std::exp (-8.0 * i / hop);
        fftw_execute (forward);
        for (int k = 0; k < bins; ++k)
            filter[(size_t) k] = std::complex<double> (spectrum[k][0], spectrum[k][1]) / (double) n;
    }

    ~FFTWOverlapAdd()
    {
        fftw_destroy_plan (forward);
        fftw_destroy_plan (inverse);
        fftw_free (time);
        fftw_free (spectrum);
    }

    /** Frames in, frames out, as an effect on the audio thread sees them. */
    void process (SSE2Buffer& block)
    {
        auto* frames = block.getData();
        for (int i = 0; i < block.getSize(); ++i)
        {
            input[(size_t) filled] = frames[i].lane0();
            input[(size_t) (hop + filled)] = frames[i].lane1();
            frames[i] = TwoLane (output[(size_t) filled], output[(size_t) (hop + filled)]);

            if (++filled == hop)
            {
                filterHop();
                filled = 0;
            }
        }
    }

    /** One hop: what a worker of the transformer does per frame, done here in full. */
    void filterHop()
    {
        for (int lane = 0; lane < 2; ++lane)
        {
            std::copy_n (input.begin() + lane * hop, hop, time + lane * n);
            std::fill (time + lane * n + hop, time + (lane + 1) * n, 0.0);
        }

        fftw_execute (forward);

        for (int lane = 0; lane < 2; ++lane)
            for (int k = 0; k < bins; ++k)
            {
                auto& bin = spectrum[lane * bins + k];
                const auto product = std::complex<double> (bin[0], bin[1]) * filter[(size_t) k];
                bin[0] = product.real();
                bin[1] = product.imag();
            }

        fftw_execute (inverse);

        for (int lane = 0; lane < 2; ++lane)
            for (int i = 0; i < hop; ++i)
            {
                const auto at = (size_t) (lane * hop + i);
                output[at] = time[lane * n + i] + overlap[at];
                overlap[at] = time[lane * n + hop + i];
            }
    }

private:
    int n, hop, bins;
    double* time;
    fftw_complex* spectrum;
    std::vector<std::complex<double>> filter;
    std::vector<double> input, output, overlap; // lane 0's hop, then lane 1's
    int filled = 0;
    fftw_plan forward, inverse;
};
} // namespace bench
