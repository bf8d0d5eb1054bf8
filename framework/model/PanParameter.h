#pragma once

#include "framework/model/SimpleParameter.h"

/** A stereo position from -1 (left) to 1 (right), centred by default. */
class PanParameter : public SimpleParameter
{
public:
    explicit PanParameter (const juce::String& name);
};
