#include "framework/model/DBParameter.h"

#include <cmath>

DBParameter::DBParameter (const juce::String& parameterName, double minimumDb, double maximumDb, double defaultDb)
    : SimpleParameter (parameterName, minimumDb, maximumDb, defaultDb)
{
    setIconName ("volume");
    setDrawnFromOrigin (true);
    setDisplayOrigin (0.0);
    setModulationAdds (false);
    setBaseAdds (false);

    // The gain feeds filter designs and the audio path directly: documents stay inside the range.
    setClampedOnRead (true);

    // The base constructor's first set could not reach this class's setProcessingValue.
    setValue (defaultDb, nullptr, {}, true);
    setProcessingValue (getValue());
}

void DBParameter::setProcessingValue (double v)
{
    // The audio thread must never see the dB number where it expects the gain.
    const double gain = std::pow (10.0, storeSnapped (v) * 0.05);
    linearGain.store (gain, std::memory_order_relaxed);
    storeProcessingValue ((float) gain);
}

juce::String DBParameter::getValueText (const Parameter& p) const
{
    return juce::String (p.getValue(), 2) + "db";
}

double DBParameter::getValueFromText (const Parameter&, const juce::String& text) const
{
    return text.getDoubleValue();
}
