#include "framework/model/PresetSource.h"

#include "framework/model/XmlAble.h"

void PresetListListener::presetLoaded (PresetListBase*, const juce::XmlElement& content, VraktHistory* history, int flags)
{
    if (auto* xmlAble = dynamic_cast<XmlAble*> (this))
        xmlAble->readAttributes (content, flags, history);
}
