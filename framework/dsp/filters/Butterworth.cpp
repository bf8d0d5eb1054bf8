/*
 * Designs digital Butterworth filters from an analog low pass. AnalogPrototype::design places the
 * poles, with the zeros at infinity, and the low-pass and high-pass functions map those roots to
 * the z plane through one shared helper, which also hands on the frequency and gain to normalise
 * at.
 */
#include "framework/dsp/filters/Butterworth.h"

namespace Dsp
{
namespace
{
    constexpr double pi = juce::MathConstants<double>::pi;

    const Complex infinity (std::numeric_limits<double>::infinity(), 0.0);

    bool isInfinite (Complex s) noexcept { return std::isinf (s.real()); }

    /** The bilinear mapping of every root of the analog layout through map, normalised at normalW. */
    template <class Mapping>
    void transform (RootLayout& digital, const RootLayout& analog, Mapping map, double normalW) noexcept
    {
        digital.reset();

        const int numPoles = analog.getNumPoles();
        // Mapping the first root of a pair is enough: the mapping has real coefficients, so the
        // conjugate root maps to the conjugate result.
        for (int i = 0; i < numPoles / 2; ++i)
            digital.addConjugatePairs (map (analog[i].pole1), map (analog[i].zero1));

        if ((numPoles & 1) != 0)
        {
            const auto& single = analog[numPoles / 2];
            digital.add (map (single.pole1), map (single.zero1));
        }

        digital.setNormal (normalW, analog.getNormalGain());
    }
} // namespace

void lowPassTransform (double normalisedCutoff, RootLayout& digital, const RootLayout& analog) noexcept
{
    const double k = std::tan (pi * normalisedCutoff);
    // A root at infinity needs its limit, -1, written out, because the formula would divide
    // infinity by infinity.
    auto map = [k] (Complex s)
    { return isInfinite (s) ? Complex (-1.0, 0.0) : (1.0 + k * s) / (1.0 - k * s); };

    transform (digital, analog, map, analog.getNormalW());
}

void highPassTransform (double normalisedCutoff, RootLayout& digital, const RootLayout& analog) noexcept
{
    const double k = 1.0 / std::tan (pi * normalisedCutoff);
    auto map = [k] (Complex s)
    { return isInfinite (s) ? Complex (1.0, 0.0) : -(1.0 + k * s) / (1.0 - k * s); };

    // The mapping sends s = 0 to z = -1, so an analog normal frequency of 0 becomes pi.
    transform (digital, analog, map, pi - analog.getNormalW());
}

namespace Butterworth
{
    void AnalogPrototype::design (int order) noexcept
    {
        if (order == designedOrder)
            return;

        designedOrder = order;
        reset();

        // Order 4 gives angles of 112.5 and 157.5 degrees; order 3 gives 120 degrees and leaves
        // the real pole at -1 for last.
        for (int k = 0; k < order / 2; ++k)
            addConjugatePairs (std::polar (1.0, pi / 2.0 + (2 * k + 1) * pi / (2.0 * order)), infinity);

        if ((order & 1) != 0)
            add (-1.0, infinity);
    }
} // namespace Butterworth
} // namespace Dsp
