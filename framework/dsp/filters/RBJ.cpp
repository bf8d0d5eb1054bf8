/*
 * Turns filter settings into the six coefficients of one second-order section, by the Audio EQ
 * Cookbook formulas. Each setParams reads p in the order of its class's ParamList, takes the sine
 * and cosine of the frequency's angle, derives the width term alpha and hands the inherited stage
 * the denominator first, then the numerator. The frequency must lie strictly between 0 and half
 * the sample rate, where sn is above 0.
 */
#include "framework/dsp/filters/RBJ.h"

namespace Dsp::RBJ::Design
{
namespace
{
    struct Angle
    {
        Angle (double sampleRate, double frequency)
            : w0 (2.0 * juce::MathConstants<double>::pi * frequency / sampleRate)
            , cs (std::cos (w0))
            , sn (std::sin (w0))
        {
        }

        // cs and sn are computed from w0 and members initialise in declaration order, so w0 must
        // stay first.
        double w0, cs, sn;
    };

    // Square root of the linear gain, because a shelf or peak reaches the square of it: 20 dB
    // gives 3.162, and 3.162 squared is a gain of 10.
    double amplitude (double gainDb) { return std::pow (10.0, gainDb / 40.0); }

    // With a slope above 0 and up to 1 the root is real at any gain; at exactly 1 the gain drops
    // out and sqrt (2) remains.
    double shelfAlpha (const Angle& w, double a, double slope) { return w.sn / 2.0 * std::sqrt ((a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0); }

    /** Band pass and band stop read their bandwidth value as Q. */
    double qAlpha (const Angle& w, double q) { return w.sn / (2.0 * q); }
} // namespace

void LowShelf::setParams (const FilterParams& p) noexcept
{
    const Angle w (p[0], p[1]);
    const double a = amplitude (p[2]);
    const double sq = 2.0 * std::sqrt (a) * shelfAlpha (w, a, p[3]);

    stage.setCoefficients ((a + 1.0) + (a - 1.0) * w.cs + sq,
                           -2.0 * ((a - 1.0) + (a + 1.0) * w.cs),
                           (a + 1.0) + (a - 1.0) * w.cs - sq,
                           a * ((a + 1.0) - (a - 1.0) * w.cs + sq),
                           2.0 * a * ((a - 1.0) - (a + 1.0) * w.cs),
                           a * ((a + 1.0) - (a - 1.0) * w.cs - sq));
}

void HighShelf::setParams (const FilterParams& p) noexcept
{
    const Angle w (p[0], p[1]);
    const double a = amplitude (p[2]);
    const double sq = 2.0 * std::sqrt (a) * shelfAlpha (w, a, p[3]);

    // The low shelf's formulas with cs negated and the middle terms' signs flipped, which moves
    // the boost from 0 Hz to half the sample rate.
    stage.setCoefficients ((a + 1.0) - (a - 1.0) * w.cs + sq,
                           2.0 * ((a - 1.0) - (a + 1.0) * w.cs),
                           (a + 1.0) - (a - 1.0) * w.cs - sq,
                           a * ((a + 1.0) + (a - 1.0) * w.cs + sq),
                           -2.0 * a * ((a - 1.0) + (a + 1.0) * w.cs),
                           a * ((a + 1.0) + (a - 1.0) * w.cs - sq));
}

void BandShelf::setParams (const FilterParams& p) noexcept
{
    const Angle w (p[0], p[1]);
    const double a = amplitude (p[2]);
    // Converts octaves to alpha; the w0 / sn factor makes up for the frequency warping of the
    // digital filter.
    const double alpha = w.sn * std::sinh (std::log (2.0) / 2.0 * p[3] * w.w0 / w.sn);

    stage.setCoefficients (1.0 + alpha / a, -2.0 * w.cs, 1.0 - alpha / a, 1.0 + alpha * a, -2.0 * w.cs, 1.0 - alpha * a);
}

void BandPass2::setParams (const FilterParams& p) noexcept
{
    const Angle w (p[0], p[1]);
    const double alpha = qAlpha (w, p[2]);

    stage.setCoefficients (1.0 + alpha, -2.0 * w.cs, 1.0 - alpha, alpha, 0.0, -alpha);
}

void BandStop::setParams (const FilterParams& p) noexcept
{
    const Angle w (p[0], p[1]);
    const double alpha = qAlpha (w, p[2]);

    // The numerator's zeros sit on the unit circle at w0, so the centre frequency is cancelled
    // whatever the Q.
    stage.setCoefficients (1.0 + alpha, -2.0 * w.cs, 1.0 - alpha, 1.0, -2.0 * w.cs, 1.0);
}
} // namespace Dsp::RBJ::Design
