#pragma once

#include "modules/analyser/gui/ChannelSwitcherGUI.h"

/** A stereo analyser's switch row: mid, side, left and right, no "all". */
class StereoAnalyzerChannelSwitcherGUI final : public ChannelSwitcherGUI
{
public:
    explicit StereoAnalyzerChannelSwitcherGUI (ChannelSwitches* switches);
    ~StereoAnalyzerChannelSwitcherGUI() override;

private:
    juce::WeakReference<ChannelSwitches> switches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoAnalyzerChannelSwitcherGUI)
};
