#pragma once

#include "framework/model/ParameterList.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The plain editor of any parameter source: one toolbar slider per parameter in equal rows, the
    last parameter on top. It rebuilds on each change message of whatever it is registered with;
    it subscribes to nothing itself. The source must outlive it (ParameterSource has no weak
    reference to watch). */
class ParameterSourceGUI : public juce::Component,
                           public juce::ChangeListener
{
public:
    explicit ParameterSourceGUI (ParameterSource* source);
    ~ParameterSourceGUI() override;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getNumSliders() const { return sliders.size(); }
    juce::Component* getSlider (int index) const { return sliders[index]; }

private:
    void rebuild();

    juce::OwnedArray<juce::Component> sliders;
    ParameterSource* source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSourceGUI)
};
