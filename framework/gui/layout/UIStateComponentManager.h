#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps one component's visibility in its UI state ("visible"): read back once, on the first
    parent change under a UIStateSource, and written at every change while it has a size. */
class UIStateComponentManager : public juce::ComponentListener
{
public:
    explicit UIStateComponentManager (juce::Component* component);
    ~UIStateComponentManager() override;

    void componentVisibilityChanged (juce::Component& c) override;
    void componentParentHierarchyChanged (juce::Component& c) override;

    bool isRestored() const { return restored; }

private:
    juce::Component::SafePointer<juce::Component> component;
    bool restored = false;

    JUCE_DECLARE_NON_COPYABLE (UIStateComponentManager)
};
