#include "framework/model/PropertySource.h"

void PropertySource::addToPanel (juce::PropertyPanel& panel)
{
    auto components = getPropertyComponents();

    if (components.isEmpty())
        return;

    for (auto* component : components)
    {
        component->setPreferredHeight (20);
        component->setOpaque (false);
        component->setColour (juce::PropertyComponent::labelTextColourId, juce::Colours::white);

        for (auto* child : component->getChildren())
            child->setOpaque (false);
    }

    panel.addSection (getPropertySectionName(), components, true);
}
