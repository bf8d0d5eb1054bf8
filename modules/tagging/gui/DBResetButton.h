#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Ostrima;

/** The settings row "create DB": names a catalogue file to create or open and switches to it, one
    undoable step "change db". A file that cannot be opened is refused before anything is recorded. */
class DBResetButton final : public juce::ButtonPropertyComponent
{
public:
    explicit DBResetButton (Ostrima* model);
    ~DBResetButton() override;

    juce::String getButtonText() const override { return "create DB"; }
    void buttonClicked() override;

private:
    juce::WeakReference<Ostrima> model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DBResetButton)
};
