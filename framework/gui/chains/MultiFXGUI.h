#pragma once

#include "framework/fx/MultiFXChainElement.h"
#include "framework/gui/widgets/ToolbarSlider.h"

/** The compact panel of an effect-chain element: one square slider per compact parameter (the first
    five), in a row as high as 1.2 icons. Rebuilt on each change message of the element. */
class MultiFXGUI : public juce::Component,
                   public juce::ChangeListener,
                   public juce::Button::Listener
{
public:
    /** The flag is accepted for callers that pass one; it changes nothing. */
    explicit MultiFXGUI (MultiFXChainElement* element, bool unused = false);
    ~MultiFXGUI() override;

    int getNumSliders() const { return sliders.size(); }
    ToolbarSlider* getSlider (int index) const { return sliders[index]; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void parentHierarchyChanged() override {}
    void resized() override;

private:
    juce::OwnedArray<ToolbarSlider> sliders;
    juce::WeakReference<MultiFXChainElement> element;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFXGUI)
};
