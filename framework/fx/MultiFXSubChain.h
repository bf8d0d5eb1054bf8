#pragma once

#include "framework/fx/MultiFXChainElementFactory.h"

/** The kind of element that would hold a nested chain. None can be made: the class only gives the
    kind its name, and its factory stays abstract, so the chain rows' grouping commands find none. */
class MultiFXSubChain final
{
public:
    static const juce::String& getStaticTypeName()
    {
        static const juce::String typeName ("MultiFXSubChain");
        return typeName;
    }

    class Factory;

private:
    MultiFXSubChain() = delete;
};

class MultiFXSubChain::Factory : public MultiFXChainElementFactory
{
public:
    using MultiFXChainElementFactory::MultiFXChainElementFactory;
};
