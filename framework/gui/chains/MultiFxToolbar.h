#pragma once

#include "framework/frame/MultiFxProduct.h"
#include "framework/fx/MultiFXChainElement.h"
#include "framework/gui/frame/FrameToolbar.h"

/** The frame toolbar of a multi-effect product: besides the frame's controls, the element's "dry"
    and "wet" sliders, a slider per toolbar parameter of the element and the element's extra
    component. Made without a product it has no history, power or help slider, and the gear does
    nothing; the sliders are then the given element's. */
class MultiFxToolbar : public FrameToolbar
{
public:
    /** The product's element when there is a product, else the given one. */
    MultiFxToolbar (MultiFxProduct* product, MultiFXChainElement* element);
    ~MultiFxToolbar() override;

    /** The frame toolbar's eight plus one per toolbar parameter. */
    int getMinimumSlots() const override;

    ParameterSlider* getDrySlider() const noexcept { return drySlider.get(); }
    ParameterSlider* getWetSlider() const noexcept { return wetSlider.get(); }
    int getNumParameterSliders() const { return parameterSliders.size(); }
    ToolbarSlider* getParameterSlider (int index) const { return parameterSliders[index]; }
    juce::Component* getExtraComponent() const noexcept { return extraComponent.get(); }
    MultiFxProduct* getProduct() const;

    void resized() override;

private:
    std::unique_ptr<ParameterSlider> drySlider;
    std::unique_ptr<ParameterSlider> wetSlider;
    juce::OwnedArray<ToolbarSlider> parameterSliders;
    std::unique_ptr<juce::Component> extraComponent;
    juce::WeakReference<Product> product;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFxToolbar)
};
