/*
 * Drives MultiFXChain, an ordered list of effect elements, through joining and leaving, muting,
 * parameter pooling, XML state, presets, drag and drop and the making of new elements. The fixture
 * registers a factory named "fx", makes elements with it and moves them into a chain, and most
 * order checks compare the element names joined by spaces. Round trips write one chain to XML and
 * read it into a second one while the same factory is still registered. Change notifications
 * travel through the message loop, so those tests have to pump it before they look at a count.
 */
#include "FxTestSupport.h"

#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/VraktHistory.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/XmlAttributes.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
void setValue (Parameter& p, double v) { p.setValue (v, nullptr, {}, true); }

struct ChainTest : public MessageLoopTest
{
    // Ownership passes from the released pointer to the list, and index -1 appends. The returned
    // pointer is a plain observer, valid while the element stays in a living chain.
    ParameterisedElement* add (const juce::String& name, MultiFXChain& into)
    {
        auto* element = makeElement (factory, name).release();
        element->moveToList (&into, -1, nullptr);
        return element;
    }

    ParameterisedElement* add (const juce::String& name) { return add (name, chain); }

    static juce::String names (const MultiFXChain& c)
    {
        juce::StringArray n;
        for (auto* e : c.getTypedItems())
            n.add (e->getName());
        return n.joinIntoString (" ");
    }

    juce::String activeNames()
    {
        // Held until the return, so code taking the same lock cannot change the active list in the
        // middle of the loop.
        const juce::ScopedLock sl (chain.getLock());
        juce::StringArray n;
        for (auto* e : chain.getActiveItems())
            n.add (e->getName());
        return n.joinIntoString (" ");
    }

    /** A drag of the element begun with the given mouse flags, recorded into the history. */
    HalvornTreeItemDragAndDropComponent* drag (MultiFXChainElement* element, juce::ModifierKeys begun = {})
    {
        // Starting from a cleared instance keeps elements of an earlier gesture out of this one:
        // after drag (a), a drop of drag (b) concerns B alone.
        auto* d = HalvornTreeItemDragAndDropComponent::getClearedInstance();
        d->addDraggedItem (element);
        d->setSourceHistory (&history);
        d->setDragModifiers (begun);
        return d;
    }

    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the drag component lets go
        // of the elements and the history while they still exist.
        HalvornTreeItemDragAndDropComponent::getClearedInstance();
        MessageLoopTest::TearDown();
    }

    // Declaration order matters twice. The factory reference is bound from factories, which must
    // be built first, and destruction runs backwards, so the chain and its elements go before the
    // history and the factories they came from.
    ScopedElementFactories factories;
    TestElementFactory& factory = factories.add ("fx");
    VraktHistory history;
    MultiFXChain chain;
};

// Offers no sources because the tests only ask whether this very object has been handed on.
struct NoSources final : public ModulationSourceProvider
{
    juce::Array<ModulationSource*> getModulationSources() override { return {}; }
};
} // namespace

TEST_F (ChainTest, MutingTheMiddleOfThreeLeavesTheFirstAndTheThirdActive)
{
    add ("A");
    auto* b = add ("B");
    add ("C");
    EXPECT_EQ (activeNames(), "A B C");

    // The active list is read straight after the call with no pumping, so muting has to take
    // effect synchronously. Unmuting must put B back between its neighbours, not at the end.
    b->setMuted (true);
    EXPECT_EQ (activeNames(), "A C");
    b->setMuted (false);
    EXPECT_EQ (activeNames(), "A B C");
}

TEST_F (ChainTest, AJoiningElementIsLinkedPreparedAndGivenTwoChannels)
{
    NoSources provider;
    chain.addProvider (&provider);
    // Prepared while still empty, so the sample rate expected below can reach the element only
    // through its joining.
    chain.prepareItems (512, 48000.0);

    auto element = makeElement (factory, "A");
    element->addModulationTarget (element->first);
    // Starts at four channels so that the two expected later must have been set by the chain. The
    // parameter made a modulation target above shows that providers reach targets as well as the
    // element.
    element->setChannelCounts (4, 4);
    auto* joined = element.release();
    joined->moveToList (&chain, -1, nullptr);

    EXPECT_EQ (joined->getOwnerChain(), &chain);
    EXPECT_EQ (joined->getSampleRate(), 48000.0);
    EXPECT_EQ (joined->getNumInputChannels(), 2);
    EXPECT_EQ (joined->getNumOutputChannels(), 2);
    EXPECT_TRUE (joined->getProviders().contains (&provider));
    EXPECT_TRUE (joined->first->getProviders().contains (&provider));

    chain.releaseItems();
    EXPECT_EQ (joined->getStateFrames().getSize(), 0);
    chain.prepareItems (512, 48000.0);
    EXPECT_EQ (joined->getStateFrames().getSize(), 2);
}

TEST_F (ChainTest, PoolsTheElementsParametersInListOrder)
{
    auto* a = add ("A");
    // Built without the factory so that its parameter list can be filled before it joins. The
    // total of 3 is the two parameters of A plus b1, which therefore sits at index 2.
    auto* b = new ScalingElement();
    auto* b1 = new SimpleParameter ("b1", 0.0, 1.0, 0.0);
    b->getParameterList().addParameter (b1);
    b->moveToList (&chain, -1, nullptr);

    EXPECT_EQ (chain.getNumParameters(), 3);
    EXPECT_EQ (chain.getParameter (0), a->first);
    EXPECT_EQ (chain.getParameter (1), a->second);
    EXPECT_EQ (chain.getParameter (2), b1);
    // An index past either end gives null, so callers can probe without checking the count first.
    EXPECT_EQ (chain.getParameter (3), nullptr);
    EXPECT_EQ (chain.getParameter (-1), nullptr);
}

TEST_F (ChainTest, ParameterChangesReachTheChainsListenersWhileTheElementIsIn)
{
    ChangeCounter heard (chain.getChangeRelay());
    auto* a = add ("A");
    // Joining itself notifies the listeners. Waiting for that message before the count is reset
    // keeps it from passing for the parameter change.
    ASSERT_TRUE (pumpMessagesUntil ([&heard]
                                    { return heard.count > 0; }));

    heard.count = 0;
    setValue (*a->first, 3.0);
    EXPECT_TRUE (pumpMessagesUntil ([&heard]
                                    { return heard.count > 0; }));

    a->moveToList (nullptr, -1, nullptr);
    // Leaving the chain hands the element back to the caller, and this pointer now frees it. The
    // removal's own messages are pumped before the reset, so the final zero speaks for the
    // parameter change alone.
    std::unique_ptr<ParameterisedElement> removed (a);
    pumpPendingMessages();
    heard.count = 0;
    setValue (*a->first, 4.0);
    pumpPendingMessages();
    EXPECT_EQ (heard.count, 0);
}

//==============================================================================
TEST_F (ChainTest, WritesEachElementInListOrderThenItsOwnAttributes)
{
    auto* a = add ("A");
    auto* b = add ("B");
    auto* c = add ("C");

    juce::XmlElement parent ("state");
    chain.writeXmlElement (parent, 0);
    auto* written = chain.findXmlChild (parent);
    ASSERT_NE (written, nullptr);

    EXPECT_EQ (written->getTagName(), "multifxchain");
    // String arrays compare in order, so a moved attribute fails here just as a missing one does.
    EXPECT_EQ (attributeNames (*written), juce::StringArray ({ "type", "id", "muted", "soloed", "name", "enabled" }));
    EXPECT_EQ (written->getStringAttribute ("type"), "multifxchain");
    EXPECT_EQ (written->getIntAttribute ("enabled"), 1);
    ASSERT_EQ (written->getNumChildElements(), 3);

    int i = 0;
    for (auto* element : { a, b, c })
        EXPECT_EQ (written->getChildElement (i++)->getStringAttribute ("id"), element->getId().toString());
}

TEST_F (ChainTest, EnabledFollowsItsAttributeElseTheOppositeOfMuted)
{
    struct Case
    {
        const char* attributes;
        bool enabled;
    };

    // An explicit enabled attribute wins over muted: muted="1" alone gives false, but adding
    // enabled="1" gives true. With neither present the chain counts as unmuted and so enabled.
    for (const auto& c : { Case { R"(muted="1")", false }, Case { R"(muted="1" enabled="1")", true }, Case { "", true }, Case { R"(enabled="0")", false } })
    {
        MultiFXChain read;
        const auto state = juce::parseXML (juce::String ("<state><multifxchain ") + c.attributes + "/></state>");
        read.readXmlElement (*state, 0, nullptr);
        EXPECT_EQ (read.isEnabled(), c.enabled) << c.attributes;
        EXPECT_EQ (read.isActive(), c.enabled) << c.attributes;
    }
}

TEST_F (ChainTest, AFlagsZeroRoundTripRestoresElementsWithTheirSamplers)
{
    chain.setName ("chain");
    auto* a = add ("A");
    auto* b = add ("B");
    setValue (*a->first, 2.5);
    setValue (b->getDryParameter(), 0.25);
    // The two samplers get different ratios, 3 here and 1 for the offline one, so a mix-up between
    // them on reading would show.
    setValue (b->getRealtimeOverSampler().ratio, 3.0);
    setValue (b->getRealtimeOverSampler().type, 0.0);
    setValue (b->getOfflineOverSampler().sync, 0.0);
    setValue (b->getOfflineOverSampler().ratio, 1.0);
    b->setMuted (true);

    juce::XmlElement parent ("state");
    chain.writeXmlElement (parent, 0);

    MultiFXChain read;
    read.readXmlElement (parent, 0, nullptr);
    ASSERT_EQ (names (read), "A B");

    auto* ra = dynamic_cast<ParameterisedElement*> (read.getTypedItems()[0]);
    auto* rb = dynamic_cast<ParameterisedElement*> (read.getTypedItems()[1]);
    ASSERT_TRUE (ra != nullptr && rb != nullptr);
    EXPECT_EQ (read.getId(), chain.getId());
    EXPECT_EQ (read.getName(), "chain");
    EXPECT_EQ (ra->getId(), a->getId());
    EXPECT_EQ (ra->getFactory(), &factory);
    EXPECT_DOUBLE_EQ (ra->first->getValue(), 2.5);
    EXPECT_DOUBLE_EQ (rb->getDryParameter().getValue(), 0.25);
    EXPECT_EQ (rb->getRealtimeOverSampler().getRatioIndex(), 3);
    EXPECT_EQ (rb->getRealtimeOverSampler().getFilterType(), 0);
    EXPECT_FALSE (rb->getOfflineOverSampler().sync.isOn());
    EXPECT_EQ (rb->getOfflineOverSampler().getRatioIndex(), 1);
    EXPECT_TRUE (rb->isMuted());
    EXPECT_EQ (rb->getOwnerChain(), &read);

    const juce::ScopedLock sl (read.getLock());
    // B was saved muted, so of the two restored elements only A is active.
    EXPECT_EQ (read.getActiveItems().size(), 1);
}

TEST_F (ChainTest, APresetHoldsTheChainsElementAndNeverRenamesIt)
{
    chain.setName ("mine");
    add ("A");
    auto preset = chain.createPreset (nullptr, 1);
    EXPECT_EQ (preset->getTagName(), "multifxchain");
    ASSERT_EQ (preset->getNumChildElements(), 1);
    // The preset's root and its child share one tag: the outer element is the wrapper, the inner
    // one the chain's own state.
    EXPECT_EQ (preset->getChildElement (0)->getTagName(), "multifxchain");

    MultiFXChain other;
    other.setName ("theirs");
    other.setXmlName ("second");
    // The receiver has another XML name than the chain that made the preset, yet must still find
    // the state. Its name stays too, whereas the plain read with flags 0 above does take over the
    // stored name.
    other.presetLoaded (nullptr, *preset, nullptr, 1);
    EXPECT_EQ (other.getName(), "theirs");
    EXPECT_EQ (other.getXmlName(), "second");
    EXPECT_EQ (names (other), "A");
}

//==============================================================================
TEST_F (ChainTest, APlainDropMovesAnElementToTheEndAndAltCopiesIt)
{
    auto* a = add ("A");
    auto* b = add ("B");
    add ("C");

    EXPECT_TRUE (chain.isInterestedInDrag (drag (a)));
    chain.itemsDropped (0, 0, drag (a));
    EXPECT_EQ (names (chain), "B C A");
    EXPECT_EQ (history.getUndoDescription(), "move");

    {
        // The drag began without modifiers, so it is the key held at the moment of the drop that
        // turns the move into a copy.
        ModifierKeysSource::ScopedOverride alt (juce::ModifierKeys (juce::ModifierKeys::altModifier));
        chain.itemsDropped (0, 0, drag (b));
    }
    // "B copy" is a single name containing a space, so the chain holds four elements here, not
    // five.
    EXPECT_EQ (names (chain), "B C A B copy");
    EXPECT_EQ (history.getUndoDescription(), "copy");
    EXPECT_NE (chain.getTypedItems().getLast()->getId(), b->getId());

    // Takes back the copy only; the earlier move is a separate step and stays.
    history.undo();
    EXPECT_EQ (names (chain), "B C A");
}

TEST_F (ChainTest, ADragBegunWithTheRightButtonAsksWhetherToMoveOrCopy)
{
    auto* a = add ("A");
    add ("B");
    ScriptedDialogService dialogs;
    // Answers are used up in turn: 2 picks the second entry, "copy", and 0 dismisses the menu.
    dialogs.menuAnswers = { 2, 0 };

    chain.itemsDropped (0, 0, drag (a, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ (names (chain), "A B A copy");
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, juce::StringArray ({ "move", "copy" }));

    // A drag begun with ctrl asks as well. Had it been treated as a plain drop, A would have moved
    // to the end and given "B A copy A".
    chain.itemsDropped (0, 0, drag (a, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (names (chain), "A B A copy"); // dismissed
}

TEST_F (ChainTest, AnElementPassesDropsToItsChainButRefusesItself)
{
    auto* a = add ("A");
    auto* b = add ("B");
    add ("C");

    EXPECT_FALSE (a->isInterestedInDrag (drag (a)));
    EXPECT_TRUE (b->isInterestedInDrag (drag (a)));
    // The drop is handled as if made on the chain itself: A goes to the end rather than next to B.
    b->itemsDropped (0, 0, drag (a));
    EXPECT_EQ (names (chain), "B C A");

    ParameterisedElement loose;
    EXPECT_FALSE (loose.isInterestedInDrag (drag (a))); // in no chain
}

TEST_F (ChainTest, RefusesAnElementThatHoldsTheChain)
{
    auto* a = add ("A");
    MultiFXChain other;
    auto* holder = add ("holder", other);
    // Makes other hold holder, which in turn holds chain. Dropping holder into chain would close a
    // loop in which the chain contains itself, so that direction is refused while dropping A into
    // other is allowed.
    holder->nested.add (&chain);

    EXPECT_FALSE (chain.isInterestedInDrag (drag (holder)));
    EXPECT_TRUE (other.isInterestedInDrag (drag (a)));
    EXPECT_EQ (other.getNestedChains(), juce::Array<MultiFXChain*> ({ &chain }));
    EXPECT_FALSE (chain.isInterestedInDrag (nullptr));
}

//==============================================================================
TEST_F (ChainTest, NewElementsComeFromTheFactoriesOrTheirMenu)
{
    // No factory is registered under "gate", so the result is null rather than some default
    // element.
    EXPECT_EQ (chain.newItem (juce::parseXML (R"(<multifxchainelement typename="gate"/>)").get()), nullptr);
    EXPECT_NE (chain.newItem (juce::parseXML (R"(<multifxchainelement typename="fx"/>)").get()), nullptr);

    ScriptedDialogService dialogs;
    dialogs.menuAnswers = { 2, 0 };
    // Without XML the choice comes from a menu. An element picked there is expected to be pending
    // activation, and the scripted 0 that follows yields null.
    auto picked = chain.newItem (nullptr);
    ASSERT_NE (picked, nullptr);
    EXPECT_TRUE (dynamic_cast<ContextEditorSource*> (picked.get())->isPendingActivation());
    EXPECT_EQ (chain.newItem (nullptr), nullptr); // nothing chosen
}

// The scratch node's way: the EQ is given the chain without joining it.
TEST_F (ChainTest, AnElementGivenTheChainLosesItWhenTheChainGoes)
{
    ParameterisedElement eq;
    auto owner = std::make_unique<MultiFXChain>();
    // Sets the link back to the chain without adding to its list, hence the size of 0. The chain
    // must still know of the element, because its destruction has to clear that link.
    eq.setOwnerChain (owner.get());
    EXPECT_EQ (eq.getOwnerChain(), owner.get());
    EXPECT_EQ (owner->size(), 0);

    owner.reset();
    EXPECT_EQ (eq.getOwnerChain(), nullptr);
}
