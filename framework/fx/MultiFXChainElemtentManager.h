#pragma once

#include "framework/fx/MultiFXSubChain.h"
#include "framework/model/XmlAbleFactoryManager.h"

/** The process-wide registry of the element factories, through which chains offer their creation
    menu and rebuild their elements from XML. Deleted at shutdown. */
class MultiFXChainElemtentManager final : public XmlAbleFactoryManagerT<MultiFXChainElement>
{
public:
    ~MultiFXChainElemtentManager() override;

    // getInstance: created on first use under the singleton's lock; made again after shutdown.
    JUCE_DECLARE_SINGLETON (MultiFXChainElemtentManager, false)

    /** The last registered sub-chain factory, or null (there is none in this system). */
    MultiFXSubChain::Factory* findSubChainFactory() const;

private:
    MultiFXChainElemtentManager() = default;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFXChainElemtentManager)
};
