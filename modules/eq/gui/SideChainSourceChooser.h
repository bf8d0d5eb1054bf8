#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQSceneBand;

/** Where a dynamic band takes its key signal from: another EQ's name, "external" or "-", and on a
    release the menu that changes it (no undo step: the choice lives in the band). */
class SideChainSourceChooser : public juce::Label,
                               public juce::ChangeListener
{
public:
    explicit SideChainSourceChooser (EQSceneBand* band);
    ~SideChainSourceChooser() override;

    enum MenuIds
    {
        noneId = 1000,
        externalId = 1001
    };

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::WeakReference<EQSceneBand> band;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SideChainSourceChooser)
};
