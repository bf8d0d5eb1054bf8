#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class EQScenes;

/** Shows an EQ's parent by name ("-" for none) and picks another registered EQ, or "none", from a
    menu; the EQs it already depends on are listed but cannot be chosen. */
class ParentChooser final : public juce::Label, public juce::ChangeListener
{
public:
    explicit ParentChooser (EQScenes* instance);
    ~ParentChooser() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::WeakReference<EQScenes> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParentChooser)
};
