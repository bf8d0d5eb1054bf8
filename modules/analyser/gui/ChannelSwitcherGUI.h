#pragma once

#include "framework/gui/widgets/ParameterSlider.h"
#include "modules/analyser/ChannelSwitches.h"

/** A row of channel switch buttons (left, right, side, mid, all) with an optional title above. */
class ChannelSwitcherGUI : public juce::Component
{
public:
    ChannelSwitcherGUI (ChannelSwitches* switches, const juce::String& title);
    ~ChannelSwitcherGUI() override;

    /** A title takes the top half. The buttons share the width, a fifth each with "all" shown,
        else a quarter; the last of the row reaches the right edge. */
    void resized() override;

    /** The button of a channel (ChannelSwitches::Channel). */
    ParameterSlider& getButton (int channel);
    juce::Label& getTitleLabel() noexcept { return titleLabel; }

protected:
    ParameterSlider all, mid, side, left, right;
    juce::Label titleLabel { "title" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelSwitcherGUI)
};
