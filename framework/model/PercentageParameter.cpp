#include "framework/model/PercentageParameter.h"

PercentageParameter::PercentageParameter (const juce::String& parameterName, double defaultFraction, double minimumFraction, double maximumFraction)
    : SimpleParameter (parameterName, minimumFraction, maximumFraction, defaultFraction)
{
    setDrawnFromOrigin (true);
    setDisplayOrigin (0.0);
    setDragStepSize (juce::ModifierKeys(), true, tenthOfRangePerNotch);
}

juce::String PercentageParameter::getValueText (const Parameter& p) const
{
    return juce::String (p.getValue() * 100.0, 2) + "%";
}

double PercentageParameter::getValueFromText (const Parameter& p, const juce::String& text) const
{
    double percent = 0.0;
    return readLeadingNumber (text.removeCharacters ("%"), percent) ? percent * 0.01 : p.getValue();
}
