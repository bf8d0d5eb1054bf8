#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An object that offers rows for a property panel. */
class PropertySource
{
public:
    virtual ~PropertySource() = default;

    virtual juce::String getPropertySectionName() const { return "properties"; }

    /** New rows, owned by whoever receives them. */
    virtual juce::Array<juce::PropertyComponent*> getPropertyComponents() { return {}; }

    /** Appends an open section of this object's rows, styled for the dark panel; nothing without rows. */
    virtual void addToPanel (juce::PropertyPanel& panel);
};
