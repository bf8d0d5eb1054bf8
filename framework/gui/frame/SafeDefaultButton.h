#pragma once

#include "framework/frame/Product.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The settings page's row that saves the current state as the user's default; a click after the
    product has gone does nothing. */
class Product::SafeDefaultButton final : public juce::ButtonPropertyComponent
{
public:
    explicit SafeDefaultButton (Product* product);
    ~SafeDefaultButton() override = default;

    void buttonClicked() override;
    juce::String getButtonText() const override { return "save"; }

    Product* getProduct() const { return product.get(); }

private:
    juce::WeakReference<Product> product;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SafeDefaultButton)
};
