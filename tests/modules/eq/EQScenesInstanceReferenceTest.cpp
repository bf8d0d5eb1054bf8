/*
 * Checks how an object kept by one EQ follows another EQ found by its id: which instance it
 * resolves to, and how name, colour and state pass between the two. Two EQs in one reference group
 * give the resolved case; moving one to another group, detaching from it or destroying it ends the
 * link. Change messages are delivered asynchronously, so the tests pump the message loop before
 * they check what a message brings, and check results that must hold at once without a pump.
 */
#include "EQTestSupport.h"
#include "framework/fx/MultiFXChain.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScenesChildren.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

using namespace eqtest;
using vrakt::test::ChangeCounter;
using vrakt::test::pumpPendingMessages;

namespace
{
// Reads the switches in channel order and counts any value other than 0.0 as on, so a whole set
// can be compared in one expectation.
juce::Array<bool> switchesOf (EQScenesInstanceReference& r)
{
    juce::Array<bool> on;

    for (int i = 0; i < EQScenesInstanceReference::numChannels; ++i)
        on.add (r.getChannel (i).getEnabledSwitch().getValue() != 0.0);

    return on;
}

class EQScenesInstanceReferenceTest : public vrakt::test::MessageLoopTest
{
};

TEST_F (EQScenesInstanceReferenceTest, AnUnregisteredOwnerRefersToItselfAndItsCurvesReadItsPostAnalyser)
{
    MultiFXChain chain;
    EQScenes eq (false);
    eq.setOwnerChain (&chain);
    // With a factor of 1 the frames given to processOversampled are at the host rate, which is why
    // the test sine and the bin frequency below use hostRate and not the oversampled rate.
    eq.prepareForFrames (hostRate, 1, 1024);

    auto& children = *eq.getChildren();
    children.refresh();
    EXPECT_EQ (children.size(), 0);
    EXPECT_EQ (children.getFocusedInstance(), &eq);

    // Even an id no instance has resolves to the owner.
    EQScenesInstanceReference stray (juce::Uuid(), &eq);
    EXPECT_TRUE (stray.refersToOwner());

    auto* r = children.getOrAddOwnerReference();
    ASSERT_NE (r, nullptr);
    EXPECT_EQ (children.size(), 1);
    EXPECT_EQ (children.getOrAddOwnerReference(), r);
    EXPECT_TRUE (r->refersToOwner());
    EXPECT_EQ (r->getInstanceName(), eq.getName());
    EXPECT_EQ (r->getPreRenderer().getAnalyzer(), &eq.getPreView().getAnalyser());
    EXPECT_EQ (r->getPostRenderer().getAnalyzer(), &eq.getPostView().getAnalyser());

    const juce::Array<bool> onlyPostMid { false, false, false, false, false, true, false, false };
    EXPECT_EQ (switchesOf (*r), onlyPostMid);
    EXPECT_EQ (r->getChannel (5).getEnabledSwitch().getName(), "enabledmidpost");
    EXPECT_EQ (r->getAnalyserMode(), 1);
    EXPECT_EQ (r->getCurveMode(), 1);
    ASSERT_EQ (r->getGraphClients().size(), 8);
    EXPECT_EQ (r->getGraphClients()[5], &r->getChannel (5));

    SSE2Buffer block (1024);
    const int total = (1 << 14) + 4096;

    for (int done = 0; done < total; done += 1024)
    {
        // Counting from done + i keeps the sine's phase continuous across blocks; a restart in
        // each block would smear the peak.
        for (int i = 0; i < 1024; ++i)
            block[i] = TwoLane (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (done + i) / hostRate));

        eq.processOversampled (block);
    }

    auto& renderer = r->getPostRenderer();
    renderer.framesArrived();
    const auto& spectrum = renderer.getSpectrum();
    ASSERT_GT (spectrum.getNumChannels(), 2);
    const int n = spectrum.getNumSamples();
    // Starting at bin 1 keeps bin 0, at 0 Hz, from winning, and the strict comparison keeps the
    // lowest bin on a tie.
    int best = 1;

    for (int k = 1; k <= n / 2; ++k)
        if (spectrum.getSample (2, k) > spectrum.getSample (2, best))
            best = k;

    // The peak falls on a whole bin, so one bin width is allowed: with n = 16384 that would be
    // 2.69 Hz, and bin 372 at 1001.3 Hz would pass.
    EXPECT_NEAR (best * hostRate / n, 1000.0, hostRate / n);
}

TEST_F (EQScenesInstanceReferenceTest, ResolutionFollowsTheRegistryWithinTheOwnersGroup)
{
    auto owner = makeInGroup (1);
    auto other = makeInGroup (1);
    EQScenesInstanceReference r (other->getId(), owner.get());

    EXPECT_EQ (r.getReferencedInstance(), other.get());
    EXPECT_FALSE (r.refersToOwner());
    EXPECT_EQ (r.getInstanceName(), other->getName());
    EXPECT_EQ (r.getColour(), other->getColour());

    // The name follows the instance's change messages.
    other->setNameIfChanged ("Bass");
    other->sendChangeMessage();
    pumpPendingMessages();
    EXPECT_EQ (r.getInstanceName(), "Bass");

    // Another group: unresolved, with its own colour and the last name seen, no state, state ignored.
    const auto colourBefore = other->getColour();
    // The owner stays in group 1, so the move to group 2 breaks the match. No pump follows, so the
    // lookup must fail at once.
    other->getReferenceGroupParameter().setValue (2, nullptr, {}, true);
    EXPECT_EQ (r.getReferencedInstance(), nullptr);
    EXPECT_EQ (r.getInstanceName(), "Bass");
    EXPECT_EQ (r.createStateElement(), nullptr);
    r.setColour (juce::Colours::orange);
    EXPECT_EQ (r.getColour(), juce::Colours::orange);
    EXPECT_EQ (other->getColour(), colourBefore);

    // Following again after a detach, or the same instance twice, sends one message.
    other->getReferenceGroupParameter().setValue (1, nullptr, {}, true);
    // Attached after the move back to group 1 and read only after the pump, because messages
    // arrive asynchronously.
    ChangeCounter messages (r);
    r.resolve();
    pumpPendingMessages();
    EXPECT_EQ (messages.count, 1);
}

TEST_F (EQScenesInstanceReferenceTest, ColoursPassBothWays)
{
    auto owner = makeInGroup();
    auto other = makeInGroup();
    EQScenesInstanceReference r (other->getId(), owner.get());

    r.setColour (juce::Colours::red);
    EXPECT_EQ (other->getColour(), juce::Colours::red);

    for (int i = 0; i < EQScenesInstanceReference::numChannels; ++i)
        EXPECT_EQ (r.getChannel (i).getColour(), juce::Colours::red) << i;

    // Delivers what the change to red left pending, so that the counter below sees only what the
    // repeated red sends.
    pumpPendingMessages();
    {
        ChangeCounter messages (r);
        r.setColour (juce::Colours::red);
        pumpPendingMessages();
        EXPECT_EQ (messages.count, 0);
    }

    other->setColour (juce::Colours::blue);
    EXPECT_EQ (r.getColour(), juce::Colours::blue);
    EXPECT_EQ (r.getChannel (0).getColour(), juce::Colours::blue);

    // Detached, the instance's colour no longer reaches the channels.
    r.detach();
    other->setColour (juce::Colours::green);
    EXPECT_EQ (r.getChannel (0).getColour(), juce::Colours::blue);
}

TEST_F (EQScenesInstanceReferenceTest, StatesGoToUnlockedInstancesAndAreKeptWhileUnresolved)
{
    auto owner = makeInGroup();
    auto other = makeInGroup();
    EQScenesInstanceReference r (other->getId(), owner.get());
    const auto otherName = other->getName();
    const auto otherId = other->getId();

    addBand (*other, 0, 1000.0, 0.8);
    const auto state = r.createStateElement();
    ASSERT_NE (state, nullptr);
    EXPECT_TRUE (state->hasTagName ("state"));

    // Emptying the scene makes the outcome readable from its size: 0 if the state was ignored, 1
    // if its band came back.
    other->getScene().removeAllBands (nullptr);
    other->getLockParameter().setValue (1.0, nullptr, {}, true);
    r.applyStateElement (*state, nullptr);
    EXPECT_EQ (other->getScene().size(), 0) << "a locked instance ignores the state";

    other->getLockParameter().setValue (0.0, nullptr, {}, true);
    r.applyStateElement (*state, nullptr);
    EXPECT_EQ (other->getScene().size(), 1);
    EXPECT_EQ (other->getName(), otherName);
    EXPECT_EQ (other->getId(), otherId);

    // With the instance destroyed no new state can be made, but the reference still hands out the
    // one it kept. The false below makes the comparison strict about the order of attributes.
    other.reset();
    EXPECT_EQ (r.createStateElement(), nullptr);
    const auto kept = r.getState();
    ASSERT_NE (kept, nullptr);
    EXPECT_TRUE (kept->isEquivalentTo (state.get(), false));
}

TEST_F (EQScenesInstanceReferenceTest, XmlKeepsSwitchesModesAndIdAndDoesNotResolve)
{
    EQScenes owner (false);
    const juce::Uuid id;
    EQScenesInstanceReference r (id, &owner);
    // These three switches and the analyser mode all move away from their defaults, where only
    // channel 5 is on, so a read that changed nothing could not pass.
    r.getChannel (0).getEnabledSwitch().setValue (1.0, nullptr, {}, true);
    r.getChannel (5).getEnabledSwitch().setValue (0.0, nullptr, {}, true);
    r.getChannel (7).getEnabledSwitch().setValue (1.0, nullptr, {}, true);
    r.setAnalyserMode (0);

    juce::XmlElement parent ("parent");
    r.writeXmlElement (parent, 0);
    auto* element = parent.getChildByName ("eqscenesinstancereference");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "eqscenesinstancereference");
    EXPECT_EQ (element->getStringAttribute ("id"), id.toString());
    ASSERT_NE (element->getFirstChildElement(), nullptr);
    EXPECT_EQ (element->getFirstChildElement()->getStringAttribute ("name"), "enabledsidepost");

    EQScenes otherOwner (false);
    // Starts with a random id of its own, so the equal ids below can only come from the XML.
    EQScenesInstanceReference read (juce::Uuid(), &otherOwner);
    read.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (read.getId(), id);
    EXPECT_EQ (switchesOf (read), switchesOf (r));
    EXPECT_EQ (read.getAnalyserMode(), 0);
    EXPECT_EQ (read.getCurveMode(), 1);
}
} // namespace
