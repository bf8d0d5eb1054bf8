#pragma once

#include "framework/gui/chains/MultiFxToolbar.h"
#include "framework/gui/layout/UIController.h"

class EQScenes;

/** Empties the EQ's list selection of references when the references toggle goes off. */
class ReferenceDeselector final : public juce::Button::Listener
{
public:
    explicit ReferenceDeselector (EQScenes* instance);

    void buttonClicked (juce::Button* button) override;

private:
    juce::WeakReference<EQScenes> instance;
};

/** The toolbar of an EQ's editor: the multi-effect toolbar with the EQ's clear button, linear-phase
    switch and the toggles that show the parts of the EQ window. Dry, wet and presets are those of
    the focused instance; while that is another EQ, a frame in its colour marks them. A popup click
    on the references toggle chooses another EQ of the group to show beside this one or to edit. */
class EQToolbar : public MultiFxToolbar
{
public:
    EQToolbar (EQScenes* instance, MultiFXChainElement* element);
    ~EQToolbar() override;

    IconButton& getClearButton() noexcept { return clearButton; }
    UIControllButton& getAnalyserToggle() noexcept { return analyserToggle; }
    UIControllButton& getReferencesToggle() noexcept { return referencesToggle; }
    UIControllButton& getBandListToggle() noexcept { return bandListToggle; }
    UIControllButton& getBandEditorToggle() noexcept { return bandEditorToggle; }
    UIControllButton& getGraphToggle() noexcept { return graphToggle; }
    ToolbarSlider* getPhaseSlider() const noexcept { return phaseSlider.get(); }

    void mouseUp (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void showReferenceMenu();

    IconButton clearButton { "clear", {} };
    UIControllButton analyserToggle { "Analyser", true, "graph" };
    UIControllButton referencesToggle { "ReferencesList", false, "references" };
    UIControllButton bandListToggle { "BandList", false, "eqlist" };
    UIControllButton bandEditorToggle { "SelectedBand", true, "eye" };
    UIControllButton graphToggle { "EQGraph", true, "eqgraph" };
    std::unique_ptr<ToolbarSlider> phaseSlider;
    ReferenceDeselector referenceDeselector;
    UIControllerButtonListener ownerRowController { "EQMasterUI", true };
    juce::WeakReference<EQScenes> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQToolbar)
};
