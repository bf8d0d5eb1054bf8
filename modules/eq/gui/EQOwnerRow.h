#pragma once

#include "framework/gui/layout/UIController.h"

class EQScenesChildren;
class EQScenesInstanceReference;
class List;

/** The EQ window's top row: the row of the EQ's own reference, and at its right end the toggles
    that show or hide the window's references pane and band list. These are the EQ toolbar's two
    toggles; an editor that shows the EQ window without that toolbar still reaches both rows here.
    A state or preset read replaces the EQ's own reference: the row then shows the new one. */
class EQOwnerRow final : public juce::Component, private juce::ChangeListener
{
public:
    explicit EQOwnerRow (EQScenesChildren& children);
    ~EQOwnerRow() override;

    juce::Component& getReferenceRow() noexcept { return *referenceRow; }
    UIControllButton& getReferencesToggle() noexcept { return referencesToggle; }
    UIControllButton& getBandListToggle() noexcept { return bandListToggle; }

    /** The toggles stand one over the other in a column half the row's height wide. */
    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showOwnerReference();

    juce::WeakReference<List> children;
    juce::WeakReference<EQScenesInstanceReference> shown;
    std::unique_ptr<juce::Component> referenceRow;
    UIControllButton referencesToggle { "ReferencesList", false, "references" };
    UIControllButton bandListToggle { "BandList", false, "eqlist" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQOwnerRow)
};
