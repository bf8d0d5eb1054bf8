/*
 * Creates an EQ band and opens its type menu only when no state is given; the contents of a given
 * state go unread here.
 */
#include "framework/fx/EQbandFactory.h"

#include "framework/fx/EQBand.h"

EQbandFactory::EQbandFactory (const juce::String& factoryName)
    : MultiFXChainElementFactory (factoryName)
{
}

EQbandFactory::~EQbandFactory() = default;

std::unique_ptr<XmlAbleFactoryProduct> EQbandFactory::createNewProduct (const juce::XmlElement* state)
{
    auto band = std::make_unique<EQBand>();

    if (state == nullptr)
        band->getTypeParameter().showOptionsMenu (nullptr);

    return band;
}
