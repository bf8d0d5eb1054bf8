#pragma once

#include "framework/gui/widgets/NamableObjectLabel.h"
#include "modules/analyser/AnalyserReference.h"

/** The row of one reference entry: the name of the analyser it stands for, renamed on one click
    while that analyser lives, dimmed once it is gone. */
class AnalyserReferenceGUI : public juce::Component, private juce::ChangeListener
{
public:
    explicit AnalyserReferenceGUI (AnalyserReference* reference);
    ~AnalyserReferenceGUI() override;

    /** The label over the full width, one icon high. */
    void resized() override;

    AnalyserReference* getReference() const { return reference.get(); }
    juce::Label& getNameLabel() noexcept { return nameLabel; }

    /** Whether the name can be edited: only while the entry's analyser lives. */
    bool isLive() const;

private:
    /** The label takes the entry's name first, then the row sets how it edits. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void updateEditing();

    juce::WeakReference<AnalyserReference> reference;
    // The label hears the entry through the row, so the row has the last word on its editing.
    juce::ChangeBroadcaster nameChanges;
    NamableObjectLabel nameLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserReferenceGUI)
};
