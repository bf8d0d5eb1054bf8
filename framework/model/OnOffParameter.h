#pragma once

#include "framework/model/SimpleParameter.h"

/** A switch with the options "off" (0) and "on" (1). */
class OnOffParameter : public SimpleParameter
{
public:
    OnOffParameter (const juce::String& name, bool on);

    bool isOn() const { return getValue() > 0.0; }
};
