#pragma once

#include "framework/fx/BiquadPeakEQCoeffs.h"

#include <cmath>
#include <complex>

namespace vrakt::test
{
/** One band setting as a user makes it: type, gain value (a fraction of the range), Hz and Q. */
struct BandSetting
{
    BandType type;
    double gainValue, hz, q;
    /** The shelf slope the width must give (shelves only). */
    double expectedSlope = 1.0;
};

inline void applyBandSetting (BiquadPeakEQCoeffs& band, const BandSetting& s)
{
    band.setType ((int) s.type, nullptr);
    band.getGainParameter().setValue (s.gainValue, nullptr, {}, true);
    band.getFrequencyParameter().setValue (band.getFrequencyParameter().hzToNormalised (s.hz), nullptr, {}, true);
    band.getWidthParameter().setValue (-std::log10 (s.q), nullptr, {}, true);
}

/** The cookbook's analog prototype of a band, taken through the bilinear transform that maps the
    band frequency onto itself: the reference the section must agree with. */
inline double referenceMagnitude (const BandSetting& s, double gainRangeDb, double hz, double sampleRate)
{
    using C = std::complex<double>;
    const double pi = juce::MathConstants<double>::pi;
    const double gainDb = s.gainValue * gainRangeDb;
    const C j (0.0, 1.0);
    const C p = j * std::tan (pi * hz / sampleRate) / std::tan (pi * s.hz / sampleRate);
    const double a = std::pow (10.0, gainDb / 40.0);
    const double q = s.q;

    // The shelf's Q from its slope, as the cookbook defines it.
    const double shelfQ = 1.0 / std::sqrt ((a + 1.0 / a) * (1.0 / s.expectedSlope - 1.0) + 2.0);
    const double k = std::sqrt (a) / shelfQ;

    C h;
    switch (s.type)
    {
        case BandType::peak:
            h = (p * p + p * (a / q) + 1.0) / (p * p + p / (a * q) + 1.0);
            break;
        case BandType::lowShelf:
            h = a * (p * p + k * p + a) / (a * p * p + k * p + 1.0);
            break;
        case BandType::highShelf:
            h = a * (a * p * p + k * p + 1.0) / (p * p + k * p + a);
            break;
        case BandType::bandPass:
            h = (p / q) / (p * p + p / q + 1.0);
            break;
        case BandType::lowPass:
            h = 1.0 / (p * p + p / q + 1.0);
            break;
        case BandType::highPass:
            h = (p * p) / (p * p + p / q + 1.0);
            break;
        case BandType::notch:
            h = (p * p + 1.0) / (p * p + p / q + 1.0);
            break;
        case BandType::gain:
            h = std::pow (10.0, gainDb / 20.0);
            break;
        case BandType::highPass18dB:
        case BandType::highPass6dB:
        case BandType::lowPass6dB:
            h = std::nan ("");
    }

    return std::abs (h);
}

/** The settings every band type is checked with. */
inline const BandSetting* getBandSettings (int& count)
{
    static const BandSetting settings[] = {
        { BandType::peak, 0.6, 1000.0, 2.0 },
        { BandType::peak, -1.0, 250.0, 0.7 },
        { BandType::lowShelf, 0.8, 300.0, 0.5, 0.5 },
        { BandType::lowShelf, -0.5, 500.0, 4.0, 1.02 },
        { BandType::highShelf, 0.4, 4000.0, 1.0, 1.0 },
        { BandType::highShelf, -1.0, 2000.0, 0.3, 0.3 },
        { BandType::bandPass, 0.0, 2000.0, 3.0 },
        { BandType::lowPass, 0.0, 1500.0, 0.7071 },
        { BandType::highPass, 0.0, 800.0, 2.0 },
        { BandType::notch, 0.0, 3000.0, 1.5 },
        { BandType::gain, -1.0, 1000.0, 1.0 },
    };
    count = (int) std::size (settings);
    return settings;
}

inline const char* bandTypeName (BandType t)
{
    const char* names[] = { "peak", "low shelf", "high shelf", "band pass", "low pass", "high pass", "notch", "gain" };
    return juce::isPositiveAndBelow ((int) t, 8) ? names[(int) t] : "other";
}

/** Frequencies that probe pass band, transition and stop band at 48 kHz. */
inline const double testFrequencies[] = { 60.0, 200.0, 700.0, 1000.0, 2500.0, 6000.0, 15000.0 };
} // namespace vrakt::test
