/*
 * Describes filter parameters and converts their values. The factory functions fill in label,
 * range, default, scale and text style. The scale then selects how toControlValue and
 * toNativeValue map between native units and a control position from 0 to 1, and the text style
 * selects how toString prints. The two conversions must stay inverses of each other, apart from
 * integer rounding, and neither clamps its input.
 */
#include "framework/dsp/filters/ParamInfo.h"

#include <stdexcept>

namespace Dsp
{
namespace
{
    // toNativeValue raises 1.5 to a power to undo this, so the two bases must match.
    double logBase15 (double x) { return std::log (x) / std::log (1.5); }

    juce::String truncated (double value)
    {
        // Infinity and NaN have no int64 value, so they are printed before the cast is reached.
        if (! std::isfinite (value))
            return juce::String (value);

        return juce::String ((juce::int64) std::trunc (value));
    }
} // namespace

ParamInfo::ParamInfo() { throw std::logic_error ("invalid usage of ParamInfo"); }

ParamInfo::ParamInfo (ParamType newId, juce::String newLabel, juce::String newName, double newMinimum, double newMaximum, double newDefault, Scale newScale, Text newText)
    : id (newId)
    , label (std::move (newLabel))
    , name (std::move (newName))
    , minimum (newMinimum)
    , maximum (newMaximum)
    , defaultValue (newDefault)
    , scale (newScale)
    , text (newText)
{
}

ParamInfo ParamInfo::sampleRate() { return { ParamType::sampleRate, "Fs", "Sample Rate", 11025.0, 192000.0, 44100.0, Scale::linear, Text::hertz }; }

ParamInfo ParamInfo::cutoffFrequency() { return { ParamType::frequency, "Fc", "Cutoff Frequency", 10.0, 22040.0, 2000.0, Scale::logarithmic, Text::hertz }; }

ParamInfo ParamInfo::centerFrequency() { return { ParamType::frequency, "Fc", "Center Frequency", 10.0, 22040.0, 2000.0, Scale::logarithmic, Text::hertz }; }

// The limits are exponents of two, so -4 and 4 stand for 0.0625 and 16 octaves, while the default
// is a native value.
ParamInfo ParamInfo::bandwidth() { return { ParamType::bandwidth, "BW", "Bandwidth (Octaves)", -4.0, 4.0, 1.0, Scale::powerOfTwo, Text::fixed }; }

ParamInfo ParamInfo::gain() { return { ParamType::gain, "Gain", "Gain", -24.0, 24.0, -6.0, Scale::linear, Text::decibels }; }

ParamInfo ParamInfo::slope() { return { ParamType::slope, "Slope", "Slope", -2.0, 2.0, 1.0, Scale::powerOfTwo, Text::fixed }; }

// The default stays 2 where the design's maximum order is 1.
ParamInfo ParamInfo::order (int maxOrder) { return { ParamType::order, "Order", "Order", 1.0, (double) maxOrder, 2.0, Scale::roundedInteger, Text::integer }; }

double ParamInfo::toControlValue (double nativeValue) const noexcept
{
    switch (scale)
    {
        case Scale::linear:
        case Scale::roundedInteger:
            // A gain of -6 dB in the range -24 to 24 gives 18 / 48 = 0.375.
            return (nativeValue - minimum) / (maximum - minimum);
        case Scale::logarithmic:
        {
            const double l0 = logBase15 (minimum), l1 = logBase15 (maximum);
            return (logBase15 (nativeValue) - l0) / (l1 - l0);
        }
        case Scale::powerOfTwo:
            return (std::log2 (nativeValue) - minimum) / (maximum - minimum);
    }

    return 0.0;
}

double ParamInfo::toNativeValue (double controlValue) const noexcept
{
    switch (scale)
    {
        case Scale::linear:
            return minimum + controlValue * (maximum - minimum);
        case Scale::roundedInteger:
            // The added 0.5 makes floor round to the nearest integer: with limits 1 and 4, control
            // 0.5 gives floor (3.0) = 3.
            return std::floor (minimum + 0.5 + controlValue * (maximum - minimum));
        case Scale::logarithmic:
        {
            const double l0 = logBase15 (minimum), l1 = logBase15 (maximum);
            // Equal control steps multiply the value by equal ratios: 0.5 between 10 and 22040 Hz
            // gives their geometric mean, about 469.5 Hz.
            return std::pow (1.5, l0 + controlValue * (l1 - l0));
        }
        case Scale::powerOfTwo:
            return std::pow (2.0, minimum + controlValue * (maximum - minimum));
    }

    return minimum;
}

juce::String ParamInfo::toString (double nativeValue) const
{
    switch (text)
    {
        case Text::integer:
            return truncated (nativeValue);
        case Text::hertz:
            return truncated (nativeValue) + " Hz";
        case Text::fixed:
            return juce::String (nativeValue, 3);
        case Text::decibels:
        {
            // The magnitude picks the number of decimals, so that cuts and boosts print alike: -6
            // gives -6.00 dB and 12 gives 12.0 dB.
            const double magnitude = std::abs (nativeValue);
            return juce::String (nativeValue, magnitude < 1.0 ? 3 : (magnitude < 10.0 ? 2 : 1)) + " dB";
        }
    }

    return {};
}
} // namespace Dsp
