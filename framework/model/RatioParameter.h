#pragma once

#include "framework/model/SimpleParameter.h"

/** A compression ratio r stored as 1 - 1/r in 0..1 and shown as "r:1". */
class RatioParameter : public SimpleParameter
{
public:
    RatioParameter (const juce::String& name, double defaultValue);

    juce::String getValueText (const Parameter& p) const override;
    double getValueFromText (const Parameter& p, const juce::String& text) const override;
};
