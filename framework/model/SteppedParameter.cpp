#include "framework/model/SteppedParameter.h"

#include <limits>
#include <stdexcept>

SteppedParameter::SteppedParameter (const juce::String& parameterName, int minimumStep, int maximumStep, int defaultStep, bool romanNumerals)
    : SimpleParameter (parameterName, minimumStep, maximumStep, defaultStep)
{
    setSnapToIntegers (true);

    for (int n = minimumStep; n <= maximumStep; ++n)
        addOption (new ParameterOption (romanNumerals ? toRoman (n) : juce::String (n), juce::String(), n));
}

juce::String SteppedParameter::getValueText (const Parameter& p) const
{
    // Limited first: a stored value far outside int has no integer to truncate to.
    const double v = juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), p.getValue());
    return toRoman ((int) v);
}

double SteppedParameter::getValueFromText (const Parameter&, const juce::String& text) const
{
    try
    {
        return fromRoman (text);
    }
    catch (const std::invalid_argument&)
    {
        return text.getIntValue();
    }
}

juce::String SteppedParameter::toRoman (int n)
{
    static const std::pair<int, const char*> table[] = {
        { 900, "CM" }, { 500, "D" }, { 400, "CD" }, { 100, "C" }, { 90, "XC" }, { 50, "L" }, { 40, "XL" }, { 10, "X" }, { 9, "IX" }, { 5, "V" }, { 4, "IV" }, { 1, "I" }
    };

    if (n <= 0)
        return {};

    // The thousands in one go: a stored value far out of range must not take quadratic time.
    auto text = juce::String::repeatedString ("M", n / 1000);
    n %= 1000;

    for (const auto& [value, letters] : table)
    {
        while (n >= value)
        {
            text << letters;
            n -= value;
        }
    }

    return text;
}

int SteppedParameter::fromRoman (const juce::String& text)
{
    auto letterValue = [] (juce::juce_wchar c)
    {
        switch (juce::CharacterFunctions::toUpperCase (c))
        {
            case 'I':
                return 1;
            case 'V':
                return 5;
            case 'X':
                return 10;
            case 'L':
                return 50;
            case 'C':
                return 100;
            case 'D':
                return 500;
            case 'M':
                return 1000;
            default:
                throw std::invalid_argument ("bad roman format");
        }
    };

    juce::int64 total = 0;
    const int length = text.length();

    for (int i = 0; i < length; ++i)
    {
        const int v = letterValue (text[i]);

        if (i + 1 < length && letterValue (text[i + 1]) > v)
            total -= v;
        else
            total += v;
    }

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), total);
}
