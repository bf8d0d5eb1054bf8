// The spectral transformer against an overlap-add convolution on FFTW with the same transform length and hop:
// the audio thread's time per block of 512 frames, and the time one frame takes per hop (a worker's share).

#include "framework/dsp/FFTWrapper.h"
#include "framework/dsp/SpectralTransformer.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <vector>

namespace
{
constexpr int blockSize = 512;

void fillNoise (TwoLane* frames, int numFrames)
{
    juce::Random random (3);
    for (int i = 0; i < numFrames; ++i)
        frames[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);
}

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

void SpectralBlock_Ours (benchmark::State& state)
{
    SpectralTransformer transformer ((int) state.range (0));
    transformer.setBlockSize (blockSize);
    transformer.setActive (true);
    SSE2Buffer block (blockSize);
    fillNoise (block.getData(), blockSize);

    for (auto _ : state)
    {
        transformer.process (block);
        benchmark::DoNotOptimize (block.getData());
    }

    // CPU time is the audio thread's own; real time also holds its waits for the workers.
    state.counters["misses"] = transformer.getNumMissedFrames();
}

void SpectralBlock_Reference (benchmark::State& state)
{
    FFTWOverlapAdd convolution ((int) state.range (0));
    SSE2Buffer block (blockSize);
    fillNoise (block.getData(), blockSize);

    for (auto _ : state)
    {
        convolution.process (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

void SpectralHop_Ours (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int n = 1 << order;
    FFTWrapper fft;
    fft.prepare (order);
    SSE2Buffer input (n), spectrum (n), output (n), leftRight (n), sideMid (n);
    fillNoise (input.getData(), n);
    fillNoise (leftRight.getData(), n);
    fillNoise (sideMid.getData(), n);
    juce::CriticalSection gainLock;

    for (auto _ : state)
    {
        SpectralTransformer::filterFrame (fft, order, input, spectrum, output, leftRight, sideMid, gainLock);
        benchmark::DoNotOptimize (output.getData());
    }
}

void SpectralHop_Reference (benchmark::State& state)
{
    FFTWOverlapAdd convolution ((int) state.range (0));

    for (auto _ : state)
        convolution.filterHop();
}

const bool registered = []
{
    benchmark::RegisterBenchmark ("SpectralBlock_Ours", SpectralBlock_Ours)->Arg (13);
    benchmark::RegisterBenchmark ("SpectralBlock_Reference", SpectralBlock_Reference)->Arg (13);
    benchmark::RegisterBenchmark ("SpectralHop_Ours", SpectralHop_Ours)->Arg (13);
    benchmark::RegisterBenchmark ("SpectralHop_Reference", SpectralHop_Reference)->Arg (13);
    return true;
}();
} // namespace
