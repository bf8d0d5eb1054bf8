#include "framework/model/Preset.h"

Preset::Preset (const juce::XmlElement& element)
    : juce::XmlElement (element)
{
}

Preset::~Preset()
{
    masterReference.clear();
}

juce::String Preset::getName() const
{
    if (hasAttribute ("presetName"))
        return getStringAttribute ("presetName");

    return getStringAttribute ("name");
}

void Preset::setName (const juce::String& name)
{
    setAttribute ("name", name);
}
