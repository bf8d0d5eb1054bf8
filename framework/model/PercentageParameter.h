#pragma once

#include "framework/model/SimpleParameter.h"

/** A fraction shown and typed as a percentage. Note the order: default first, then the range. */
class PercentageParameter : public SimpleParameter
{
public:
    PercentageParameter (const juce::String& name, double defaultValue, double minimum, double maximum);

    juce::String getValueText (const Parameter& p) const override;
    double getValueFromText (const Parameter& p, const juce::String& text) const override;
};
