#include "modules/eq/FennoxSettings.h"

#include "modules/analyser/AnalyzerList.h"

FennoxSettings::FennoxSettings()
{
    // No analyser view registers under the empty name, so every instance starts as the first.
    instanceName.setName ("instance-" + juce::String (AnalyzerList::getForName ({})->getNumAnalysers() + 1), false);
}

FennoxSettings::~FennoxSettings() = default;

void FennoxSettings::writeAttributes (juce::XmlElement& element, int flags) const
{
    element.setAttribute ("name", instanceName.getName());
    analyserSettings.writeAttributes (element, flags);
}

void FennoxSettings::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    instanceName.setName (element.getStringAttribute ("name", instanceName.getName()), false);
    analyserSettings.readAttributes (element, flags, history);
}
