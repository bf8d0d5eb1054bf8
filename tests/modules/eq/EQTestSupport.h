#pragma once

#include "modules/eq/EQScenes.h"

#include <complex>
#include <functional>

namespace eqtest
{
constexpr double hostRate = 44100.0;
constexpr int factor = 4;
constexpr double rate = hostRate * factor;

/** An EQ as the product prepares it: frames at 4 x 44.1 kHz, blocks of up to 1024 frames. */
inline std::unique_ptr<EQScenes> makeEq (int maximumFrames = 1024)
{
    auto eq = std::make_unique<EQScenes> (false);
    eq->prepareForFrames (hostRate, factor, maximumFrames);
    return eq;
}

/** An EQ in the registry of EQs, prepared as makeEq prepares one. */
inline std::unique_ptr<EQScenes> makeRegisteredEq (int maximumFrames = 512)
{
    auto eq = std::make_unique<EQScenes> (true);
    eq->prepareForFrames (hostRate, factor, maximumFrames);
    return eq;
}

/** An EQ in the registry of EQs and in the given reference group, not prepared. */
inline std::unique_ptr<EQScenes> makeInGroup (int group = 1)
{
    auto eq = std::make_unique<EQScenes> (true);
    eq->getReferenceGroupParameter().setValue (group, nullptr, {}, true);
    return eq;
}

/** A band added as the editor adds it, then given its frequency in Hz, gain (fraction of the
    range) and channel. */
inline EQSceneBand* addBand (EQScenes& eq, int type, double hz, double gainValue, int channel = 0)
{
    auto& scene = eq.getScene();
    auto* band = scene.addBand (nullptr, type, 0.5, gainValue);
    band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (hz), nullptr, {}, true);
    band->getChannelParameter().setValue (channel, nullptr, {}, true);
    return band;
}

/** Runs frames through the EQ in blocks; source gives frame n, sink sees output frame n. */
inline void run (EQScenes& eq, int numFrames, const std::function<TwoLane (int)>& source, const std::function<void (int, TwoLane)>& sink, int blockSize = 512)
{
    SSE2Buffer block (blockSize);

    for (int done = 0; done < numFrames; done += blockSize)
    {
        const int n = juce::jmin (blockSize, numFrames - done);
        block.setSize (n);

        for (int i = 0; i < n; ++i)
            block[i] = source (done + i);

        eq.processOversampled (block);

        for (int i = 0; i < n; ++i)
            sink (done + i, block[i]);
    }
}

inline void runSilence (EQScenes& eq, int numFrames)
{
    run (
        eq, numFrames, [] (int)
        { return TwoLane (0.0); },
        [] (int, TwoLane) {});
}

/** Amplitude and phase of the least-squares sine of frequency f through the samples. */
struct SineFit
{
    double amplitude = 0.0, phase = 0.0;
};

inline SineFit fitSine (const std::vector<double>& y, int firstIndex, double f)
{
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;

    for (size_t i = 0; i < y.size(); ++i)
    {
        const double w = juce::MathConstants<double>::twoPi * f * (double) (firstIndex + (int) i) / rate;
        const double s = std::sin (w), c = std::cos (w);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y[i] * s;
        yc += y[i] * c;
    }

    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det; // sin weight
    const double b = (yc * ss - ys * sc) / det; // cos weight
    return { std::sqrt (a * a + b * b), std::atan2 (b, a) };
}

/** The gain of each lane for a sine of frequency f in both lanes (or side only), after settling. */
inline std::pair<SineFit, SineFit> measure (EQScenes& eq, double f, bool sideOnly = false, int settle = 40000, int length = 40000)
{
    std::vector<double> right, left;

    auto source = [f, sideOnly] (int n)
    {
        const double x = std::sin (juce::MathConstants<double>::twoPi * f * n / rate);
        return TwoLane (x, sideOnly ? -x : x);
    };

    run (eq, settle + length, source, [&] (int n, TwoLane y)
         {
             if (n >= settle)
             {
                 right.push_back (y.lane0());
                 left.push_back (y.lane1());
             } });

    auto r = fitSine (right, settle, f);
    auto l = fitSine (left, settle, f);

    // Relative to the input sine in each lane.
    if (sideOnly)
        r.phase -= juce::MathConstants<double>::pi;

    return { r, l };
}

inline double toDb (double linear) { return 20.0 * std::log10 (linear); }

using Complex = std::complex<double>;

/** The textbook cookbook section's response at f, at the EQ's rate (or at fs). */
inline Complex cookbookResponse (int type, double f0, double gainDb, double q, double f, double fs = rate)
{
    const double w0 = juce::MathConstants<double>::twoPi * f0 / fs;
    const double c = std::cos (w0), s = std::sin (w0);
    const double alpha = s / (2.0 * q);
    const double a = type == 7 ? std::pow (10.0, gainDb / 20.0) : std::pow (10.0, gainDb / 40.0);
    // Shelves: the cookbook slope S of Q (1 and below taken as it is).
    const double slope = q <= 1.0 ? q : 1.0 + 0.1 * std::sqrt (0.01 * q);
    const double shelfAlpha = s / 2.0 * std::sqrt ((a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0);
    const double twoRootAAlpha = 2.0 * std::sqrt (a) * shelfAlpha;

    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;

    switch (type)
    {
        case 0:
            b0 = 1 + alpha * a;
            b1 = -2 * c;
            b2 = 1 - alpha * a;
            a0 = 1 + alpha / a;
            a1 = -2 * c;
            a2 = 1 - alpha / a;
            break;
        case 1:
            b0 = a * ((a + 1) - (a - 1) * c + twoRootAAlpha);
            b1 = 2 * a * ((a - 1) - (a + 1) * c);
            b2 = a * ((a + 1) - (a - 1) * c - twoRootAAlpha);
            a0 = (a + 1) + (a - 1) * c + twoRootAAlpha;
            a1 = -2 * ((a - 1) + (a + 1) * c);
            a2 = (a + 1) + (a - 1) * c - twoRootAAlpha;
            break;
        case 2:
            b0 = a * ((a + 1) + (a - 1) * c + twoRootAAlpha);
            b1 = -2 * a * ((a - 1) + (a + 1) * c);
            b2 = a * ((a + 1) + (a - 1) * c - twoRootAAlpha);
            a0 = (a + 1) - (a - 1) * c + twoRootAAlpha;
            a1 = 2 * ((a - 1) - (a + 1) * c);
            a2 = (a + 1) - (a - 1) * c - twoRootAAlpha;
            break;
        case 3:
            b0 = alpha;
            b1 = 0;
            b2 = -alpha;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case 4:
            b0 = (1 - c) / 2;
            b1 = 1 - c;
            b2 = (1 - c) / 2;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case 5:
            b0 = (1 + c) / 2;
            b1 = -(1 + c);
            b2 = (1 + c) / 2;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case 6:
            b0 = 1;
            b1 = -2 * c;
            b2 = 1;
            a0 = 1 + alpha;
            a1 = -2 * c;
            a2 = 1 - alpha;
            break;
        case 7:
            b0 = a;
            break;
        default:
            break;
    }

    const Complex z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / fs);
    return (b0 + b1 * z1 + b2 * z1 * z1) / (a0 + a1 * z1 + a2 * z1 * z1);
}

/** The bilinear (prewarped) Butterworth forms of types 8 to 10 at f. */
inline Complex butterworthResponse (int type, double fc, double f, double fs = rate)
{
    const double k = std::tan (juce::MathConstants<double>::pi * fc / fs);
    const Complex z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / fs);
    const Complex minus = 1.0 - z1, plus = 1.0 + z1;
    const Complex firstOrderDenominator = minus + k * plus;

    if (type == 10)
        return k * plus / firstOrderDenominator;

    const Complex highPass1 = minus / firstOrderDenominator;

    if (type == 9)
        return highPass1;

    // Third order: the first-order section times s^2 / (s^2 + s + 1).
    return highPass1 * (minus * minus) / (minus * minus + k * minus * plus + k * k * plus * plus);
}

/** What an independent calculation says the band does at f, at the EQ's rate (or at fs). */
inline Complex expectedResponse (EQSceneBand& band, double f, double fs = rate)
{
    const int type = band.getCurrentType();
    const double f0 = band.getFrequencyParameter().getFrequencyHz();

    if (type >= 8)
        return butterworthResponse (type, f0, f, fs);

    return cookbookResponse (type, f0, band.getGainDb(), band.getEffectiveQ(), f, fs);
}

inline double expectedMagnitude (EQSceneBand& band, double f) { return std::abs (expectedResponse (band, f)); }
} // namespace eqtest
