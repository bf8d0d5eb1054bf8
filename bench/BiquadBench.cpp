// The EQ band's two-lane biquad against a pair of JUCE IIR filters (one per channel, sharing their
// coefficients), on blocks of stereo frames: with fixed parameters, and while the frequency glides with
// a new section designed for every block.
// Goal: gliding on blocks of 32 frames, at most 0.5 times the JUCE pair's time.

#include "framework/fx/EQBand.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// Both sides use this gain and Q, so that the two filters do the same work.
constexpr double gainDb = 6.0, q = 2.0;

// Blocks in one full glide, down and back up; even, so that the turning point falls on a whole
// block.
constexpr int glideSteps = 200;

/** The frequency of the glide's n-th block: up and down between 200 Hz and 5 kHz. */
double glideHz (int n)
{
    // Goes from 1 down to 0 and back: block 0 gives 1 (5 kHz), block 50 gives 0.5 (200 * 5 = 1
    // kHz), block 100 gives 0 (200 Hz). The power makes equal steps equal frequency ratios.
    const double position = std::abs ((n % glideSteps) - glideSteps / 2) / (glideSteps / 2.0);
    return 200.0 * std::pow (25.0, position);
}

void setNsPerFrame (benchmark::State& state, int blockSize)
{
    // An inverted rate is time divided by count: 1 000 000 iterations of 32 frames in 0.32 s show
    // as 10 ns per frame. It needs the final iteration count, so call it after the loop.
    state.counters["perFrame"] = benchmark::Counter ((double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runOurs (benchmark::State& state, bool glide)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto blockSize = (int) state.range (0);

    EQBand band;
    band.prepareToPlay (sampleRate, blockSize);
    auto& frequency = band.getFrequencyParameter();
    // The parameter takes the gain as a fraction of the band's range, not in dB.
    band.getGainParameter().setValue (gainDb / band.getGainRange(), nullptr, {}, true);
    // The width is set on a logarithmic scale that falls as Q rises: a Q of 2 gives about -0.301.
    band.getWidthParameter().setValue (-std::log10 (q), nullptr, {}, true);
    frequency.setValue (frequency.hzToNormalised (1000.0), nullptr, {}, true);

    SSE2Buffer block (blockSize), history (EQBand::numStateFrames);
    // Cleared once, before the loop; the same history then goes into every call, so the filter
    // state runs on from block to block.
    history.clear();
    juce::Random random (1);

    for (int i = 0; i < blockSize; ++i)
        block[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);

    // The positions a glide on the frequency axis moves through.
    std::vector<double> positions;

    // Worked out ahead, so that the power and the conversion to a position stay outside the timed
    // loop.
    for (int i = 0; i < glideSteps; ++i)
        positions.push_back (frequency.hzToNormalised (glideHz (i)));

    size_t n = 0;

    for (auto _ : state)
    {
        if (glide)
        {
            frequency.setValue (positions[n], nullptr, {}, false);
            n = (n + 1) % positions.size();
        }

        band.processOversampled (block, history.getData());
        benchmark::DoNotOptimize (block.getData());
    }

    setNsPerFrame (state, blockSize);
}

void runJuce (benchmark::State& state, bool glide)
{
    const auto blockSize = (int) state.range (0);
    using Filter = juce::dsp::IIR::Filter<double>;
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    using ArrayCoefficients = juce::dsp::IIR::ArrayCoefficients<double>;

    // makePeakFilter wants a linear gain, so 6 dB becomes about 1.995.
    Coefficients::Ptr coefficients = new Coefficients (ArrayCoefficients::makePeakFilter (sampleRate, 1000.0, q, juce::Decibels::decibelsToGain (gainDb)));
    // Both filters hold a pointer to the same coefficients object, but each has its own state.
    Filter left (coefficients), right (coefficients);
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) blockSize, 1 };
    left.prepare (spec);
    right.prepare (spec);

    juce::AudioBuffer<double> audio (2, blockSize);
    juce::Random random (1);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            audio.setSample (channel, i, random.nextDouble() - 0.5);

    juce::dsp::AudioBlock<double> block (audio);
    // These blocks are views into audio, so the filters write their output there.
    auto leftBlock = block.getSingleChannelBlock (0);
    auto rightBlock = block.getSingleChannelBlock (1);
    int n = 0;

    for (auto _ : state)
    {
        // Assigns into the shared object instead of replacing the pointer, so one design reaches
        // both filters. n may run past the glide's length, as glideHz wraps it.
        if (glide)
            *coefficients = ArrayCoefficients::makePeakFilter (sampleRate, glideHz (n++), q, juce::Decibels::decibelsToGain (gainDb));

        left.process (juce::dsp::ProcessContextReplacing<double> (leftBlock));
        right.process (juce::dsp::ProcessContextReplacing<double> (rightBlock));
        benchmark::DoNotOptimize (audio.getReadPointer (0));
        benchmark::DoNotOptimize (audio.getReadPointer (1));
    }

    setNsPerFrame (state, blockSize);
}

// The part before _Ours and _Reference must be the same within a pair, and so must the arguments
// below, or the reporter finds no partner and prints no ratio.
void Biquad_Ours (benchmark::State& state) { runOurs (state, false); }
void Biquad_Reference (benchmark::State& state) { runJuce (state, false); }
void BiquadGlide_Ours (benchmark::State& state) { runOurs (state, true); }
void BiquadGlide_Reference (benchmark::State& state) { runJuce (state, true); }
} // namespace

// Short blocks show the cost per call, and in the glide that of a new design, which 512 frames
// spread 16 times thinner than 32.
BENCHMARK (Biquad_Ours)->Arg (32)->Arg (512);
BENCHMARK (Biquad_Reference)->Arg (32)->Arg (512);
BENCHMARK (BiquadGlide_Ours)->Arg (32)->Arg (512);
BENCHMARK (BiquadGlide_Reference)->Arg (32)->Arg (512);
