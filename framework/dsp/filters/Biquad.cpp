/*
 * Turns poles and zeros into second-order filter sections and evaluates their frequency response.
 * A RootLayout collects the roots, two to a slot. BiquadCascade::setLayout makes one stage of each
 * slot, then measures the gain at the layout's normal frequency and corrects it on the first
 * stage. Neither class owns its array, so attach must come before roots or stages are set.
 */
#include "framework/dsp/filters/Biquad.h"

namespace Dsp
{
namespace
{
    constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

    /** e^-jw and e^-2jw, the unit delays at a normalised frequency. */
    std::pair<Complex, Complex> delaysAt (double normalisedFrequency) noexcept
    {
        // Frequency is in cycles per sample: 0.5, the Nyquist frequency, gives w = pi and the
        // delays -1 and 1.
        const double w = twoPi * normalisedFrequency;
        return { std::polar (1.0, -w), std::polar (1.0, -2.0 * w) };
    }

    /** The roots of c0 z^2 + c1 z + c2, the first with the minus sign. */
    std::pair<Complex, Complex> quadraticRoots (double c0, double c1, double c2) noexcept
    {
        // The complex square root also covers a negative discriminant: 1, 0, 0.25 gives c = i and
        // the roots -0.5i and 0.5i.
        const Complex c = std::sqrt (Complex (c1 * c1 - 4.0 * c0 * c2, 0.0));
        return { -(c1 + c) / (2.0 * c0), (c - c1) / (2.0 * c0) };
    }

    /** z^2 + c1 z + c2 with the given roots: a conjugate pair, or two real roots. */
    std::pair<double, double> fromRoots (Complex first, Complex second) noexcept
    {
        // With a complex first root the second is taken to be its conjugate and is not read: 0.5 +
        // 0.5i gives -1 and 0.5.
        if (first.imag() != 0.0)
            return { -2.0 * first.real(), std::norm (first) };

        return { -(first.real() + second.real()), first.real() * second.real() };
    }
} // namespace

void BiquadStage::setCoefficients (double newA0, double newA1, double newA2, double newB0, double newB1, double newB2) noexcept
{
    // a0 is kept so that the getters can multiply it back in. It must not be zero, as the other
    // five are divided by it.
    a0 = newA0;
    a1 = newA1 / newA0;
    a2 = newA2 / newA0;
    b0 = newB0 / newA0;
    b1 = newB1 / newA0;
    b2 = newB2 / newA0;
}

// The zero's negative goes into b0 with b1 = 1: the same magnitude as the usual form for the zeros at -1 and +1
// the Butterworth mappings produce, but a one-pole high pass then has gain -1 at the Nyquist frequency.
void BiquadStage::setOnePole (Complex pole, Complex zero) noexcept
{
    a0 = 1.0;
    a1 = -pole.real();
    a2 = 0.0;
    b0 = -zero.real();
    b1 = 1.0;
    b2 = 0.0;
}

void BiquadStage::setTwoPole (Complex pole1, Complex zero1, Complex pole2, Complex zero2) noexcept
{
    std::tie (a1, a2) = fromRoots (pole1, pole2);
    std::tie (b1, b2) = fromRoots (zero1, zero2);
    a0 = 1.0;
    b0 = 1.0;
}

void BiquadStage::setStageRoots (const StageRoots& roots) noexcept
{
    if (roots.isSinglePole())
        setOnePole (roots.pole1, roots.zero1);
    else
        setTwoPole (roots.pole1, roots.zero1, roots.pole2, roots.zero2);
}

void BiquadStage::applyScale (double scale) noexcept
{
    b0 *= scale;
    b1 *= scale;
    b2 *= scale;
}

Complex BiquadStage::response (double normalisedFrequency) const noexcept
{
    const auto [e1, e2] = delaysAt (normalisedFrequency);
    return (b0 + b1 * e1 + b2 * e2) / (1.0 + a1 * e1 + a2 * e2);
}

BiquadStage::RootsAndGain BiquadStage::getStageRoots() const noexcept
{
    const double A0 = getA0(), A1 = getA1(), A2 = getA2(), B0 = getB0(), B1 = getB1(), B2 = getB2();
    RootsAndGain result { {}, B0 / A0 };

    if (A2 == 0.0 && B2 == 0.0)
    {
        result.roots.pole1 = -A1;
        result.roots.zero1 = -B0 / B1;
    }
    else
    {
        std::tie (result.roots.pole1, result.roots.pole2) = quadraticRoots (A0, A1, A2);
        std::tie (result.roots.zero1, result.roots.zero2) = quadraticRoots (B0, B1, B2);
    }

    return result;
}

void RootLayout::attach (StageRoots* storage, int newMaxPoles) noexcept
{
    roots = storage;
    maxPoles = newMaxPoles;
    numPoles = 0;
}

void RootLayout::add (Complex pole, Complex zero) noexcept
{
    jassert (numPoles < maxPoles);
    // A single pole takes a slot of its own and must come last: at order 3 the pair fills slot 0
    // and the single pole slot 1. A root added after it would land in slot 1 again and overwrite
    // it.
    roots[numPoles / 2] = { pole, {}, zero, {} };
    ++numPoles;
}

void RootLayout::addConjugatePairs (Complex pole, Complex zero) noexcept
{
    jassert (numPoles + 2 <= maxPoles);
    roots[numPoles / 2] = { pole, std::conj (pole), zero, std::conj (zero) };
    numPoles += 2;
}

void RootLayout::setNormal (double w, double gain) noexcept
{
    normalW = w;
    normalGain = gain;
}

void BiquadCascade::attach (BiquadStage* storage, int newMaxStages) noexcept
{
    stages = storage;
    maxStages = newMaxStages;
    numStages = 0;
}

void BiquadCascade::setLayout (const RootLayout& layout) noexcept
{
    numStages = (layout.getNumPoles() + 1) / 2;
    jassert (numStages <= maxStages);

    for (int i = 0; i < numStages; ++i)
        stages[i].setStageRoots (layout[i]);

    // This has to follow the loop, since it measures the stages just set. The magnitude drops the
    // sign, so a negative gain stays negative until makeNormalGainPositive.
    const double gainThere = std::abs (response (layout.getNormalW() / twoPi));
    stages[0].applyScale (layout.getNormalGain() / gainThere);
}

void BiquadCascade::makeNormalGainPositive (const RootLayout& layout) noexcept
{
    // At 0 Hz and at the Nyquist frequency the delays are real, so the sign of the real part is
    // the polarity of the gain.
    if (numStages > 0 && response (layout.getNormalW() / twoPi).real() < 0.0)
        stages[0].applyScale (-1.0);
}

Complex BiquadCascade::response (double normalisedFrequency) const noexcept
{
    const auto [e1, e2] = delaysAt (normalisedFrequency);
    Complex numerator (1.0), denominator (1.0);

    for (int i = 0; i < numStages; ++i)
    {
        const auto& s = stages[i];
        numerator *= s.b0 + s.b1 * e1 + s.b2 * e2;
        denominator *= 1.0 + s.a1 * e1 + s.a2 * e2;
    }

    return numerator / denominator;
}
} // namespace Dsp
