#pragma once

#include "framework/fx/MultiFXChain.h"
#include "framework/fx/MultiFXChainElementFactory.h"
#include "framework/fx/MultiFXChainElemtentManager.h"
#include "framework/model/SimpleParameter.h"

#include <functional>

namespace vrakt::test
{
/** Scales the left lane (a frame's second double) and the right lane by gains of their own, so a
    test sees which input each output carries and whether it went through the processing. */
class ScalingElement : public MultiFXChainElement
{
public:
    explicit ScalingElement (int numStateFrames = 0, const juce::String& elementName = "scale")
        : MultiFXChainElement (numStateFrames, elementName)
    {
    }

    void processOversampled (SSE2Buffer& block, TwoLane* state) override
    {
        lastState = state;
        const TwoLane gains (rightGain, leftGain);

        for (int i = 0; i < block.getSize(); ++i)
            block[i] = block[i] * gains;
    }

    int getLatency() const override { return latency; }

    void oversampledRateChanged (double rate) override { toldRates.add (rate); }

    juce::Array<MultiFXChain*> getNestedChains() const override { return nested; }

    using MultiFXChainElement::addModulationTarget;
    using MultiFXChainElement::attachXmlObject;

    double leftGain = 1.0, rightGain = 1.0;
    int latency = 0;
    TwoLane* lastState = nullptr;
    juce::Array<double> toldRates;
    juce::Array<MultiFXChain*> nested;
};

/** A scaling element with two parameters of its own in its list "parameters". */
class ParameterisedElement final : public ScalingElement
{
public:
    explicit ParameterisedElement (const juce::String& elementName = "fx")
        : ScalingElement (2, elementName)
    {
        getParameterList().addParameter (first = new SimpleParameter ("gain", -10.0, 10.0, 0.0));
        getParameterList().addParameter (second = new SimpleParameter ("amount", 0.0, 1.0, 0.5));
    }

    SimpleParameter* first;
    SimpleParameter* second;
};

/** Makes parameterised elements, under any name. */
class TestElementFactory final : public MultiFXChainElementFactory
{
public:
    explicit TestElementFactory (const juce::String& factoryName)
        : MultiFXChainElementFactory (factoryName)
    {
    }

    std::unique_ptr<XmlAbleFactoryProduct> createNewProduct (const juce::XmlElement*) override
    {
        ++made;
        return std::make_unique<ParameterisedElement>();
    }

    int made = 0;
};

/** Registers a test factory with the process-wide manager and takes the manager down afterwards,
    so that no test sees another's factories. */
struct ScopedElementFactories
{
    ~ScopedElementFactories() { MultiFXChainElemtentManager::deleteInstance(); }

    TestElementFactory& add (const juce::String& name)
    {
        auto factory = std::make_unique<TestElementFactory> (name);
        auto* added = factory.get();
        MultiFXChainElemtentManager::getInstance()->addFactory (std::move (factory));
        return *added;
    }
};

/** A parameterised element made by the factory, as the chain's reading makes them. */
inline std::unique_ptr<ParameterisedElement> makeElement (TestElementFactory& factory, const juce::String& name = "fx")
{
    auto product = factory.createProduct (nullptr);
    auto* element = dynamic_cast<ParameterisedElement*> (product.release());
    element->setName (name);
    return std::unique_ptr<ParameterisedElement> (element);
}
} // namespace vrakt::test
