// The two-lane FFT against FFTW doing the same two real transforms (both channels, double precision).
// Goal: ours within 1.15 times FFTW's time, forward and inverse, at every order from 10 to 16.

#include "framework/dsp/FFTWrapper.h"
#include "framework/dsp/SSE2Buffer.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <random>

namespace
{
void fillRandom (double* data, int count)
{
    std::mt19937 random (1);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    for (int i = 0; i < count; ++i)
        data[i] = value (random);
}

void FFTForward_Ours (benchmark::State& state)
{
    const int order = (int) state.range (0);
    FFTWrapper fft;
    fft.prepare (order);
    SSE2Buffer time (1 << order), spectrum (1 << order);
    fillRandom (time.getDoubles(), 2 << order);

    for (auto _ : state)
    {
        fft.forwardTransform (spectrum.getDoubles(), time.getDoubles(), order);
        benchmark::DoNotOptimize (spectrum.getData());
    }
}

void FFTInverse_Ours (benchmark::State& state)
{
    const int order = (int) state.range (0);
    FFTWrapper fft;
    fft.prepare (order);
    SSE2Buffer time (1 << order), spectrum (1 << order);
    fillRandom (time.getDoubles(), 2 << order);
    fft.forwardTransform (spectrum.getDoubles(), time.getDoubles(), order);

    for (auto _ : state)
    {
        fft.inverseTransform (spectrum.getDoubles(), time.getDoubles(), order);
        benchmark::DoNotOptimize (time.getData());
    }
}

/** Two channels as FFTW likes them best: each contiguous, one plan for both, measured. */
struct FFTWPair
{
    explicit FFTWPair (int order)
        : n (1 << order)
        , real (fftw_alloc_real ((size_t) (2 * n)))
        , complex (fftw_alloc_complex ((size_t) (2 * (n / 2 + 1))))
    {
        // Our inverse keeps its input, so FFTW's must too.
        forward = fftw_plan_many_dft_r2c (1, &n, 2, real, nullptr, 1, n, complex, nullptr, 1, n / 2 + 1, FFTW_MEASURE);
        inverse = fftw_plan_many_dft_c2r (1, &n, 2, complex, nullptr, 1, n / 2 + 1, real, nullptr, 1, n, FFTW_MEASURE | FFTW_PRESERVE_INPUT);
        fillRandom (real, 2 * n);
        fftw_execute (forward);
    }

    ~FFTWPair()
    {
        fftw_destroy_plan (forward);
        fftw_destroy_plan (inverse);
        fftw_free (real);
        fftw_free (complex);
    }

    int n;
    double* real;
    fftw_complex* complex;
    fftw_plan forward, inverse;
};

void FFTForward_Reference (benchmark::State& state)
{
    FFTWPair fftw ((int) state.range (0));
    for (auto _ : state)
    {
        fftw_execute (fftw.forward);
        benchmark::DoNotOptimize (fftw.complex);
    }
}

void FFTInverse_Reference (benchmark::State& state)
{
    FFTWPair fftw ((int) state.range (0));
    for (auto _ : state)
    {
        fftw_execute (fftw.inverse);
        benchmark::DoNotOptimize (fftw.real);
    }
}

// Ours and FFTW's run next to each other at every order, so that both see the same load on the machine.
const bool registered = []
{
    for (int order = 10; order <= 16; ++order)
    {
        benchmark::RegisterBenchmark ("FFTForward_Ours", FFTForward_Ours)->Arg (order);
        benchmark::RegisterBenchmark ("FFTForward_Reference", FFTForward_Reference)->Arg (order);
        benchmark::RegisterBenchmark ("FFTInverse_Ours", FFTInverse_Ours)->Arg (order);
        benchmark::RegisterBenchmark ("FFTInverse_Reference", FFTInverse_Reference)->Arg (order);
    }
    return true;
}();
} // namespace
