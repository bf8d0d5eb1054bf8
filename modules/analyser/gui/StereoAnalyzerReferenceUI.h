#pragma once

#include "framework/gui/widgets/IconButton.h"
#include "modules/analyser/StereoAnalyzerReference.h"
#include "modules/analyser/gui/AnalyserReferenceGUI.h"
#include "modules/analyser/gui/StereoAnalyzerChannelSwitcherGUI.h"

/** The row of a stereo analyser's entry: on the master row the switches and "add", which offers the
    registry's other analysers; on every other row the name, the switches and "delete". */
class StereoAnalyzerReference::UI final : public AnalyserReferenceGUI, public juce::Button::Listener
{
public:
    explicit UI (StereoAnalyzerReference* reference);
    ~UI() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    IconButton& getAddButton() noexcept { return addButton; }
    IconButton& getDeleteButton() noexcept { return deleteButton; }
    StereoAnalyzerChannelSwitcherGUI& getSwitcher() noexcept { return switcher; }

private:
    void removeReference();
    void offerAnalysers();

    IconButton deleteButton { "delete", {} };
    IconButton addButton { "add", {} };
    StereoAnalyzerChannelSwitcherGUI switcher;
    const bool master;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UI)
};
