#pragma once

#include "framework/fx/MultiFXChainElementFactory.h"

/** Makes EQ bands; a band made for the user takes its type from the type menu. */
class EQbandFactory : public MultiFXChainElementFactory
{
public:
    explicit EQbandFactory (const juce::String& name);
    ~EQbandFactory() override;

    /** A fresh band (no state to read) asks for its type first. */
    std::unique_ptr<XmlAbleFactoryProduct> createNewProduct (const juce::XmlElement* state) override;

    juce::String getIconName() const override { return "eq"; }
    virtual juce::String getProductTypeName() const { return "EQBand"; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQbandFactory)
};
