// The stereo analyser. Per audio block (64, 512, 2048 frames) its push against a plain copy into a ring
// of the same size (by memcpy, and frame by frame), with "core%" the share of one core the push takes at
// 48 kHz (printed with the "s" the library gives every inverted rate). Per analysis frame, orders 10 to 16, the renderer's spectrum
// (copy of the newest frames, the two-lane transform, four magnitude spectra) against FFTW and against
// juce::dsp::FFT making the same four spectra. Last, four curves laid out over 1000 columns.
// Goal: the push within 1.5 times the memcpy's time at every block size, the ring staying lock-free.

#include "framework/dsp/FFTWrapper.h"
#include "modules/analyser/StereoAnalyzerClientChannel.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdlib>
#include <cstring>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int ringFrames = 1 << 16;

/** Settings read the user's frequency list: point the maker folder at a scratch one first. */
AnalyserSettings& benchSettings()
{
    static AnalyserSettings* settings = []
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vrakt-analyser-bench");
        folder.createDirectory();
        setenv ("VRAKT_USER_DIR", folder.getFullPathName().toRawUTF8(), 1);
        return new AnalyserSettings();
    }();

    return *settings;
}

SSE2Buffer makeFrames (int count)
{
    SSE2Buffer frames (count);
    juce::Random random (5);

    for (int i = 0; i < count; ++i)
        frames[i] = TwoLane (0.5 * std::sin (0.01 * i) + 0.01 * random.nextDouble(), 0.3 * std::cos (0.003 * i));

    return frames;
}

void reportCoreShare (benchmark::State& state, int blockSize)
{
    state.counters["core%"] = benchmark::Counter ((double) state.iterations() * blockSize / hostRate / 100.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void AnalyserPush_Ours (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    StereoAnalyzer analyser (benchSettings());
    StereoAnalyzerRenderer renderer (&analyser, &benchSettings());
    const auto block = makeFrames (blockSize);

    for (auto _ : state)
    {
        analyser.pushFrames (block);
        benchmark::ClobberMemory();
    }

    reportCoreShare (state, blockSize);
}

void AnalyserPush_Reference (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    SSE2Buffer ring (ringFrames);
    ring.clear();
    const auto block = makeFrames (blockSize);
    int writeIndex = 0;

    // The plainest fast copy: the run up to the ring's end and the rest from its start, by memcpy.
    for (auto _ : state)
    {
        const int firstRun = juce::jmin (blockSize, ringFrames - writeIndex);
        std::memcpy (ring.getData() + writeIndex, block.getData(), sizeof (TwoLane) * (size_t) firstRun);
        std::memcpy (ring.getData(), block.getData() + firstRun, sizeof (TwoLane) * (size_t) (blockSize - firstRun));
        writeIndex = (writeIndex + blockSize) & (ringFrames - 1);
        benchmark::ClobberMemory();
    }

    reportCoreShare (state, blockSize);
}

/** A plain copy frame by frame, wrapping the index per frame. */
void AnalyserPushVsLoop_Reference (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    SSE2Buffer ring (ringFrames);
    ring.clear();
    const auto block = makeFrames (blockSize);
    int writeIndex = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            ring[writeIndex] = block[i];
            writeIndex = (writeIndex + 1) & (ringFrames - 1);
        }

        benchmark::ClobberMemory();
    }

    reportCoreShare (state, blockSize);
}

void AnalyserPushVsLoop_Ours (benchmark::State& state)
{
    AnalyserPush_Ours (state);
}

/** |re + i im| the way ours takes it (std::abs of a complex goes through hypot, several times slower). */
template <typename T>
T magnitude (T re, T im)
{
    return std::sqrt (re * re + im * im);
}

void AnalyserSpectrum_Ours (benchmark::State& state)
{
    const int order = (int) state.range (0);
    auto& settings = benchSettings();
    settings.order.setValue (order, nullptr, {}, true);
    StereoAnalyzer analyser (settings);
    analyser.pushFrames (makeFrames (ringFrames));
    StereoAnalyzerRenderer renderer (&analyser, &settings);
    FFTWrapper::getInstance()->prepare (order);
    renderer.getSpectrum();

    for (auto _ : state)
    {
        renderer.framesArrived();
        benchmark::DoNotOptimize (renderer.getSpectrum().getReadPointer (3));
    }
}

/** Four magnitude spectra from the newest frames of a ring, the way FFTW is fastest: both channels
    copied out contiguously, one measured plan for the pair. */
void AnalyserSpectrum_Reference (benchmark::State& state)
{
    const int order = (int) state.range (0);
    int n = 1 << order;
    const auto ring = makeFrames (ringFrames);
    auto* real = fftw_alloc_real ((size_t) (2 * n));
    auto* complex = fftw_alloc_complex ((size_t) (2 * (n / 2 + 1)));
    auto plan = fftw_plan_many_dft_r2c (1, &n, 2, real, nullptr, 1, n, complex, nullptr, 1, n / 2 + 1, FFTW_MEASURE);
    std::vector<double> out ((size_t) (4 * n));

    for (auto _ : state)
    {
        const int start = ringFrames - n;

        for (int i = 0; i < n; ++i)
        {
            real[i] = ring[start + i].lane1();
            real[n + i] = ring[start + i].lane0();
        }

        fftw_execute (plan);

        const double scale = 1.0 / n;
        const auto* x0 = complex;
        const auto* x1 = complex + n / 2 + 1;

        for (int k = 0; k <= n / 2; ++k)
        {
            const double ar = x0[k][0], ai = x0[k][1], br = x1[k][0], bi = x1[k][1];
            out[(size_t) k] = magnitude (ar, ai) * scale;
            out[(size_t) (n + k)] = magnitude (br, bi) * scale;
            out[(size_t) (2 * n + k)] = magnitude (ar + br, ai + bi) * scale;
            out[(size_t) (3 * n + k)] = magnitude (ar - br, ai - bi) * scale;
        }

        benchmark::DoNotOptimize (out.data());
    }

    fftw_destroy_plan (plan);
    fftw_free (real);
    fftw_free (complex);
}

/** The same four spectra with JUCE's real FFT, in floats, one channel at a time. */
void AnalyserSpectrumVsJuce_Reference (benchmark::State& state)
{
    const int order = (int) state.range (0);
    const int n = 1 << order;
    const auto ring = makeFrames (ringFrames);
    juce::dsp::FFT fft (order);
    std::vector<float> x0 ((size_t) (2 * n)), x1 ((size_t) (2 * n)), out ((size_t) (4 * n));

    for (auto _ : state)
    {
        const int start = ringFrames - n;

        for (int i = 0; i < n; ++i)
        {
            x0[(size_t) i] = (float) ring[start + i].lane1();
            x1[(size_t) i] = (float) ring[start + i].lane0();
        }

        fft.performRealOnlyForwardTransform (x0.data(), true);
        fft.performRealOnlyForwardTransform (x1.data(), true);

        const float scale = 1.0f / (float) n;

        for (int k = 0; k <= n / 2; ++k)
        {
            const float ar = x0[(size_t) (2 * k)], ai = x0[(size_t) (2 * k + 1)], br = x1[(size_t) (2 * k)], bi = x1[(size_t) (2 * k + 1)];
            out[(size_t) k] = magnitude (ar, ai) * scale;
            out[(size_t) (n + k)] = magnitude (br, bi) * scale;
            out[(size_t) (2 * n + k)] = magnitude (ar + br, ai + bi) * scale;
            out[(size_t) (3 * n + k)] = magnitude (ar - br, ai - bi) * scale;
        }

        benchmark::DoNotOptimize (out.data());
    }
}

void AnalyserSpectrumVsJuce_Ours (benchmark::State& state)
{
    AnalyserSpectrum_Ours (state);
}

/** Four curves (left, right, mid, side) stepped and laid out over 1000 columns, as one repaint does. */
void AnalyserCurves (benchmark::State& state)
{
    auto& settings = benchSettings();
    settings.order.setValue (14, nullptr, {}, true);
    settings.setSampleRate (hostRate);
    settings.smooth.setValue (0.3, nullptr, {}, true);
    StereoAnalyzer analyser (settings);
    analyser.pushFrames (makeFrames (ringFrames));
    StereoAnalyzerRenderer renderer (&analyser, &settings);
    const auto& spectrum = renderer.getSpectrum();

    std::vector<std::unique_ptr<StereoAnalyzerClientChannel>> curves;
    for (int type = 0; type < 4; ++type)
        curves.push_back (std::make_unique<StereoAnalyzerClientChannel> (type, &renderer, "bench"));

    for (auto _ : state)
    {
        for (auto& c : curves)
        {
            c->processSpectrum (spectrum.getReadPointer (c->getType()));
            c->buildCurves ((int) state.range (0), 300);
        }

        benchmark::DoNotOptimize (curves.back()->getCurve().data());
    }
}
} // namespace

BENCHMARK (AnalyserPush_Ours)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (AnalyserPush_Reference)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (AnalyserPushVsLoop_Ours)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (AnalyserPushVsLoop_Reference)->Arg (64)->Arg (512)->Arg (2048);
BENCHMARK (AnalyserSpectrum_Ours)->DenseRange (10, 16);
BENCHMARK (AnalyserSpectrum_Reference)->DenseRange (10, 16);
BENCHMARK (AnalyserSpectrumVsJuce_Ours)->DenseRange (10, 16);
BENCHMARK (AnalyserSpectrumVsJuce_Reference)->DenseRange (10, 16);
BENCHMARK (AnalyserCurves)->Arg (1000);
