#pragma once

#include <juce_core/juce_core.h>

namespace Dsp
{
enum class ParamType
{
    sampleRate = 0,
    frequency = 1,
    bandwidth = 3,
    gain = 5,
    slope = 6,
    order = 7
};

/** What one design parameter is: its names, range, default, its mapping to 0..1 and its text. */
class ParamInfo final
{
public:
    enum class Scale
    {
        linear,
        roundedInteger,
        logarithmic, // base 1.5
        powerOfTwo // minimum and maximum are exponents
    };

    enum class Text
    {
        integer,
        hertz,
        fixed, // three decimals
        decibels
    };

    /** What a design answers for a parameter it does not have: throws std::logic_error. */
    ParamInfo();

    ParamInfo (ParamType id, juce::String label, juce::String name, double minimum, double maximum, double defaultValue, Scale scale, Text text);

    static ParamInfo sampleRate();
    static ParamInfo cutoffFrequency();
    static ParamInfo centerFrequency();
    static ParamInfo bandwidth();
    static ParamInfo gain();
    static ParamInfo slope();
    static ParamInfo order (int maxOrder);

    ParamType getId() const noexcept { return id; }
    const juce::String& getLabel() const noexcept { return label; }
    const juce::String& getName() const noexcept { return name; }
    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }
    double getDefault() const noexcept { return defaultValue; }

    double toControlValue (double nativeValue) const noexcept;
    double toNativeValue (double controlValue) const noexcept;
    juce::String toString (double nativeValue) const;

private:
    ParamType id;
    juce::String label, name;
    double minimum, maximum, defaultValue;
    Scale scale;
    Text text;
};

/** A design's parameter descriptions in index order; any other index throws. */
template <ParamInfo (*... descriptions)()>
struct ParamList
{
    static constexpr int numParams = (int) sizeof...(descriptions);

    static ParamInfo getParamInfo (int index)
    {
        constexpr ParamInfo (*table[])() = { descriptions... };
        return juce::isPositiveAndBelow (index, numParams) ? table[index]() : ParamInfo();
    }
};
} // namespace Dsp
