#pragma once

#include "framework/gui/layout/UIController.h"

/** The EQ window's top row: the row of the EQ's own reference, and at its right end the toggles
    that show or hide the window's references pane and band list. These are the EQ toolbar's two
    toggles; an editor that shows the EQ window without that toolbar still reaches both rows here. */
class EQOwnerRow final : public juce::Component
{
public:
    explicit EQOwnerRow (std::unique_ptr<juce::Component> referenceRow);
    ~EQOwnerRow() override;

    juce::Component& getReferenceRow() noexcept { return *referenceRow; }
    UIControllButton& getReferencesToggle() noexcept { return referencesToggle; }
    UIControllButton& getBandListToggle() noexcept { return bandListToggle; }

    /** The toggles stand one over the other in a column half the row's height wide. */
    void resized() override;

private:
    std::unique_ptr<juce::Component> referenceRow;
    UIControllButton referencesToggle { "ReferencesList", false, "references" };
    UIControllButton bandListToggle { "BandList", false, "eqlist" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQOwnerRow)
};
