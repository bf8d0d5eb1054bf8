#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A click-through container that lays the look's raised bevel over whatever it holds. */
class BevelOverlayComp : public juce::Component
{
public:
    BevelOverlayComp();
    ~BevelOverlayComp() override = default;

    void paintOverChildren (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BevelOverlayComp)
};
