#include "framework/model/RatioParameter.h"

RatioParameter::RatioParameter (const juce::String& parameterName, double defaultFraction)
    : SimpleParameter (parameterName, 0.0, 1.0, defaultFraction)
{
    setDragStepSize (juce::ModifierKeys(), true, tenthOfRangePerNotch);

    // The audio code divides by 1 - value: documents stay inside the range.
    setClampedOnRead (true);
}

juce::String RatioParameter::getValueText (const Parameter& p) const
{
    return juce::String (1.0 / (1.0 - p.getValue()), 2) + ":1";
}

double RatioParameter::getValueFromText (const Parameter& p, const juce::String& text) const
{
    const auto ratioText = text.containsChar (':') ? text.upToFirstOccurrenceOf (":", false, false) : text;
    double ratio = 0.0;

    // A ratio of 0 gives minus infinity, which setValue clamps to 0.
    return readLeadingNumber (ratioText, ratio) ? 1.0 - 1.0 / ratio : p.getValue();
}
