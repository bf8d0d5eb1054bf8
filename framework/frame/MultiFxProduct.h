#pragma once

#include "framework/frame/Product.h"

class MultiFXChainElement;

/** A product whose sound is one effect-chain element: its toolbar is built from its frame and that
    element. */
class MultiFxProduct : public Product
{
public:
    using Product::Product;

    /** The element the product's sound is; null once it is gone. */
    virtual MultiFXChainElement* getElement() = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFxProduct)
};
