/*
 * Matches stored elements to their kind by the same name that picks the icon.
 */
#include "framework/fx/MultiFXChainElementFactory.h"

#include "framework/model/IconProvider.h"

MultiFXChainElementFactory::MultiFXChainElementFactory (const juce::String& factoryName)
    : name (factoryName)
{
}

MultiFXChainElementFactory::~MultiFXChainElementFactory() = default;

bool MultiFXChainElementFactory::canCreateFrom (const juce::XmlElement& element) const
{
    // Case counts here, unlike in the icon lookup: a factory named "Eq" rejects "eq".
    return element.getStringAttribute ("typename") == name;
}

juce::String MultiFXChainElementFactory::getIconName() const
{
    const auto id = name.toLowerCase();
    return IconProvider::hasIconFor (id) ? id : juce::String ("fx");
}
