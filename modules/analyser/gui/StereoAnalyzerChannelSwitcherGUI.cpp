/*
 * Reuses the shared button row without a title and hides "all", so the other four buttons share
 * the full width.
 */
#include "modules/analyser/gui/StereoAnalyzerChannelSwitcherGUI.h"

StereoAnalyzerChannelSwitcherGUI::StereoAnalyzerChannelSwitcherGUI (ChannelSwitches* s)
    : ChannelSwitcherGUI (s, {})
    , switches (s)
{
    all.setVisible (false);
}

StereoAnalyzerChannelSwitcherGUI::~StereoAnalyzerChannelSwitcherGUI() = default;
