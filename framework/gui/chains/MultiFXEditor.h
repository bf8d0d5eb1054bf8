#pragma once

#include "framework/fx/MultiFXChainElement.h"
#include "framework/gui/widgets/ToolbarSlider.h"

/** The parameter editor of an effect-chain element: a square slider for every parameter, on a grid
    centred in the editor whose cells are a third of the shorter side, at most three icons. Rebuilt on
    each change message of the element. */
class MultiFXEditor : public juce::Component,
                      public juce::ChangeListener
{
public:
    explicit MultiFXEditor (MultiFXChainElement* element);
    ~MultiFXEditor() override;

    int getNumSliders() const { return sliders.size(); }
    ToolbarSlider* getSlider (int index) const { return sliders[index]; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void resized() override;

private:
    juce::OwnedArray<ToolbarSlider> sliders;
    juce::WeakReference<MultiFXChainElement> element;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFXEditor)
};
