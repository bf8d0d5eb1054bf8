#include "framework/model/TargetChannelParameter.h"

TargetChannelParameter::TargetChannelParameter()
    : SimpleParameter ("chan", 0.0, 4.0, 0.0)
{
    setDescription ("channel");

    // The value selects a channel mode, so documents may not move it outside the five.
    setClampedOnRead (true);

    const char* names[] = { "all", "left", "right", "mid", "side" };

    for (int i = 0; i < 5; ++i)
        addOption (new ParameterOption (names[i], juce::String ("c_") + names[i], i));
}
