#pragma once

#include "tests/framework/gui/lists/ListViewTestSupport.h"

#include "framework/fx/EQbandFactory.h"
#include "framework/fx/MultiFXChain.h"
#include "framework/fx/MultiFXChainElemtentManager.h"
#include "framework/fx/Saturation.h"
#include "framework/gui/chains/MultiFXChainElemtGUI.h"
#include "framework/gui/lists/ListCompViewPort.h"

namespace vrakt::test
{
struct SaturationFactory final : public MultiFXChainElementFactory
{
    SaturationFactory()
        : MultiFXChainElementFactory ("saturation")
    {
    }

    std::unique_ptr<XmlAbleFactoryProduct> createNewProduct (const juce::XmlElement*) override { return std::make_unique<Saturation>(); }
};

/** The factories of real elements, registered with the process-wide manager for one test. */
struct RealElementFactories
{
    RealElementFactories()
    {
        auto* manager = MultiFXChainElemtentManager::getInstance();
        manager->addFactory (std::make_unique<EQbandFactory> ("EQ band"));
        manager->addFactory (std::make_unique<SaturationFactory>());
    }

    ~RealElementFactories() { MultiFXChainElemtentManager::deleteInstance(); }

    /** An element of the named factory, made as for reading so that no band asks for its type. */
    static MultiFXChainElement* make (const juce::String& factoryName, const juce::String& name)
    {
        const juce::XmlElement state ("multifxchainelement");

        for (auto* factory : MultiFXChainElemtentManager::getInstance()->getFactories())
            if (factory->getName() == factoryName)
            {
                auto* element = dynamic_cast<MultiFXChainElement*> (factory->createProduct (&state).release());
                element->setName (name);
                return element;
            }

        return nullptr;
    }
};

/** The names of a chain's elements in order, joined by blanks. */
inline juce::String elementNames (const MultiFXChain& chain)
{
    juce::StringArray names;

    for (auto* e : chain.getTypedItems())
        names.add (e->getName());

    return names.joinIntoString (" ");
}

/** A chain of an EQ band, a saturation and another EQ band, shown in a list view of an open frame
    editor through the editor layer's own chain rows. */
class ChainRowsTest : public ListViewTest
{
protected:
    ChainRowsTest()
    {
        fill (chain, { { "EQ band", "EQ1" }, { "saturation", "SAT" }, { "EQ band", "EQ2" } });
        view = std::make_unique<ListCompViewPort> (&chain, 0);
        place (*view, { 0, 0, 300, 200 });
        pumpPendingMessages();
    }

    ~ChainRowsTest() override
    {
        view.reset();
        HalvornTreeItemDragAndDropComponent::getClearedInstance();
    }

    static void fill (MultiFXChain& target, std::initializer_list<std::pair<const char*, const char*>> elements)
    {
        for (const auto& [factory, name] : elements)
            RealElementFactories::make (factory, name)->moveToList (&target, -1, nullptr);
    }

    MultiFXChainElemtGUI& rowOf (ListCompViewPort& v, MultiFXChain& c, int index)
    {
        auto* r = dynamic_cast<MultiFXChainElemtGUI*> (v.getListComp()->getRowFor (c.getItem (index)));
        jassert (r != nullptr);
        return *r;
    }

    MultiFXChainElemtGUI& row (int index) { return rowOf (*view, chain, index); }

    /** A drag by the peer mouse from the name of one row to a point in another component. */
    void dragOnto (juce::Component& from, juce::Component& onto, juce::Point<int> local, juce::ModifierKeys mods = Mouse::left)
    {
        const auto start = centreOf (from);
        const auto end = at (onto, local);
        peerMouse->time += 1000;
        peerMouse->event (start, {});
        peerMouse->event (start, mods);
        peerMouse->event (start + juce::Point<int> (0, 3), mods);
        peerMouse->event (end, mods);
        peerMouse->event (end + juce::Point<int> (1, 0), mods);
        peerMouse->event (end + juce::Point<int> (1, 0), {});

        // The drag image goes on the container's timer; the next drag starts once it is gone.
        auto* container = dynamic_cast<juce::DragAndDropContainer*> (editor.get());
        EXPECT_TRUE (pumpMessagesUntil ([container]
                                        { return ! container->isDragAndDropActive(); }));
    }

    /** A point in the upper ("drop before") or lower ("drop after") half of a row's name. */
    static juce::Point<int> inHalf (MultiFXChainElemtGUI& r, bool after) { return { r.getWidth() / 2, after ? r.getHeight() - 3 : 3 }; }

    RealElementFactories factories;
    MultiFXChain chain;
    std::unique_ptr<ListCompViewPort> view;
};
} // namespace vrakt::test
