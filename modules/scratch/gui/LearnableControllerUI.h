#pragma once

#include "framework/gui/look/BevelOverlayComp.h"
#include "modules/scratch/LearnableController.h"

/** One MIDI assignment in the scratch panel's bottom row: its title and number ("C3", "cc1"), a bar
    for the last value received, and a right-click menu to learn the number or pick it. */
class LearnableControllerUI : public juce::ChangeListener,
                              public juce::Component
{
public:
    enum MenuItems
    {
        learnItem = 1000
    };

    LearnableControllerUI (LearnableController* controller, const juce::String& title, bool isNote);
    ~LearnableControllerUI() override;

    /** The text of a number: the note's name with sharps and middle C in octave 3, or "cc" + n. */
    static juce::String getNumberText (int number, bool isNote);

    /** A menu item's text: the note's name, or the controller's name where it has one. */
    static juce::String getItemText (int number, bool isNote);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    juce::Label& getValueLabel() noexcept { return valueLabel; }
    LearnableController* getController() const { return controller.get(); }

private:
    juce::Label titleLabel, valueLabel;
    BevelOverlayComp bevel;
    juce::WeakReference<LearnableController> controller;
    const bool isNote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnableControllerUI)
};
