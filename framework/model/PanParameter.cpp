#include "framework/model/PanParameter.h"

PanParameter::PanParameter (const juce::String& parameterName)
    : SimpleParameter (parameterName, -1.0, 1.0, 0.0)
{
    setIconName ("pan");
    setDrawnFromOrigin (true);
    setDisplayOrigin (0.0);
    setDisplayRange (-2.0f, 2.0f);
}
