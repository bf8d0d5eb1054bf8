/*
 * Defines the registry's single instance and finds one kind of factory in it by dynamic type.
 */
#include "framework/fx/MultiFXChainElemtentManager.h"

JUCE_IMPLEMENT_SINGLETON (MultiFXChainElemtentManager)

MultiFXChainElemtentManager::~MultiFXChainElemtentManager()
{
    // Resets the singleton pointer, which would otherwise dangle after deletion.
    clearSingletonInstance();
}

MultiFXSubChain::Factory* MultiFXChainElemtentManager::findSubChainFactory() const
{
    const auto& all = getFactories();

    for (int i = all.size(); --i >= 0;)
        if (auto* factory = dynamic_cast<MultiFXSubChain::Factory*> (all.getUnchecked (i)))
            return factory;

    return nullptr;
}
