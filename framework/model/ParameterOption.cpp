#include "framework/model/ParameterOption.h"

ParameterOption::ParameterOption (const juce::String& optionName, Listener* l, void* d, double v)
    : value (v)
    , data (d)
    , listener (l)
{
    setName (optionName, false);
}

ParameterOption::ParameterOption (const juce::String& optionName, const juce::String& icon, double v)
    : iconName (icon)
    , value (v)
{
    setName (optionName, false);
}

ParameterOption::~ParameterOption() = default;
