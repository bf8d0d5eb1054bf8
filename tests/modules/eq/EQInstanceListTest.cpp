/*
 * Exercises the shared registry of EQs: unique names, lookup by name and id, the mute and solo
 * set, parent links and the dependencies that follow from them, side-chain queues, and lookups
 * from a second thread. An EQ made as registered joins the registry and leaves it again when it is
 * destroyed. The registry is a singleton that can outlive a test, so a test must not leave an EQ
 * or a listener behind; the first one asserts that it starts empty.
 */
#include "modules/eq/EQInstanceList.h"
#include "EQTestSupport.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace eqtest;
using vrakt::test::ChangeCounter;
using vrakt::test::MessageLoopTest;
using vrakt::test::pumpPendingMessages;

namespace
{
// Logs each callback, and juce::Array keeps duplicates, so repeated notifications for one EQ can
// be counted apart from the size of the list. The pointers are not owned.
struct ListEvents final : public ListListener
{
    void itemAdded (List*, ListItem* item) override { added.add (item); }
    void itemRemoved (List*, ListItem* item) override { removed.add (item); }
    juce::Array<ListItem*> added, removed;
};

class EQInstanceListTest : public MessageLoopTest
{
protected:
    // getInstance() creates the registry if there is none, so this must not be used to test
    // whether one exists.
    EQInstanceList& registry() { return *EQInstanceList::getInstance(); }
};

TEST_F (EQInstanceListTest, RegisteredEqsGetUniqueNamesAndAreFoundFromTheLastRegistered)
{
    ASSERT_EQ (registry().size(), 0);
    EXPECT_EQ (registry().findByName ("EQ"), nullptr);
    // A default-built juce::Uuid is random, not null, so this asks for an id that no EQ has.
    EXPECT_EQ (registry().findById (juce::Uuid()), nullptr);

    // The product's EQ stays out of the registry, and with nothing registered it keeps its name.
    EQScenes unregistered (false);
    EXPECT_EQ (unregistered.getName(), "EQ");
    EXPECT_EQ (unregistered.getMuteSoloItem(), nullptr);
    EXPECT_EQ (registry().size(), 0);

    auto a = makeRegisteredEq();
    auto b = makeRegisteredEq();
    auto c = makeRegisteredEq();
    EXPECT_EQ (a->getName(), "EQ");
    EXPECT_EQ (b->getName(), "EQ1");
    EXPECT_EQ (c->getName(), "EQ2");
    ASSERT_EQ (registry().size(), 3);
    EXPECT_EQ (registry().getItem (2), c.get());
    EXPECT_EQ (registry().findById (b->getId()), b.get());

    // Renaming follows the same rule; asking for its own name keeps it.
    c->setNameIfChanged ("EQ1");
    EXPECT_EQ (c->getName(), "EQ11") << "the digits follow the asked name, no separator";
    b->setNameIfChanged ("EQ1");
    EXPECT_EQ (b->getName(), "EQ1");
    // The registered names are now "EQ", "EQ1" and "EQ11", since c gave up "EQ2" above; that makes
    // "EQ2" the first free one.
    EQScenes late (false);
    EXPECT_EQ (late.getName(), "EQ2") << "an unregistered EQ avoids the registered names too";

    // Names set past the rule: the last registered wins.
    a->setName ("twin", false);
    c->setName ("twin", false);
    EXPECT_EQ (registry().findByName ("twin"), c.get());
    // The lookup is case-sensitive.
    EXPECT_EQ (registry().findByName ("Twin"), nullptr);

    // Every registered EQ has its member in the registry's set; muting one leaves the others audible.
    ASSERT_NE (b->getMuteSoloItem(), nullptr);
    EXPECT_EQ (b->getMuteSoloItem()->getMuteSoloSet(), &registry().getMuteSoloSet());
    EXPECT_EQ (registry().getMuteSoloSet().getItems().size(), 3);
    b->getMuteSoloItem()->setMuted (true);
    EXPECT_FALSE (b->isAudibleInRegistry());
    EXPECT_TRUE (a->isAudibleInRegistry());
    // An EQ without a member in the set counts as audible, whatever is muted there.
    EXPECT_TRUE (unregistered.isAudibleInRegistry());

    b.reset();
    EXPECT_EQ (registry().size(), 2);
    EXPECT_EQ (registry().getMuteSoloSet().getItems().size(), 2);
}

TEST_F (EQInstanceListTest, InsertAndRemoveAlwaysNotifyButHoldAnEqOnce)
{
    EQScenes eq (false);
    ListEvents events;
    registry().addListListener (&events);
    ChangeCounter changes (registry());

    registry().insertItem (&eq, -1);
    // The EQ is already listed and index 5 lies past the end: the size stays 1, yet the listener
    // is called a second time.
    registry().insertItem (&eq, 5);
    EXPECT_EQ (registry().size(), 1);
    EXPECT_EQ (events.added.size(), 2);

    EQScenes stranger (false);
    // Never inserted, but its removal is reported all the same, which makes two removals together
    // with the real one below.
    registry().removeItem (&stranger);
    EXPECT_EQ (registry().size(), 1);
    registry().removeItem (&eq);
    EXPECT_EQ (registry().size(), 0);
    EXPECT_EQ (events.removed.size(), 2);

    // Change messages arrive through the message loop, and JUCE merges those still pending, so
    // only a lower bound can be checked.
    pumpPendingMessages();
    EXPECT_GE (changes.count, 1);
    // The registry outlives this local listener and would otherwise keep a dangling pointer to it.
    registry().removeListListener (&events);
}

TEST_F (EQInstanceListTest, ARegistryThatGoesLetsItsInstancesGoWithoutDeletingThem)
{
    auto eq = makeRegisteredEq();
    // A weak reference turns null when its object is deleted, so it shows whether the registry
    // deleted the EQ on its way out.
    juce::WeakReference<EQScenes> alive (eq.get());

    // The shutdown order: the registry goes first, its instance with its owner afterwards.
    EQInstanceList::deleteInstance();
    ASSERT_EQ (EQInstanceList::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (alive.get(), eq.get());
    // The EQ is destroyed while there is no registry to leave, so its destructor has to cope with
    // that.
    eq.reset();

    // A later call makes a fresh one.
    EXPECT_EQ (registry().size(), 0);
}

TEST_F (EQInstanceListTest, ParentLinks)
{
    auto a = makeRegisteredEq();
    auto b = makeRegisteredEq();
    ChangeCounter changes (registry());

    EXPECT_EQ (b->getParent(), nullptr) << "a new EQ's random parent id matches nothing";
    EXPECT_FALSE (b->getParentId().isNull());

    b->setParent (a.get());
    EXPECT_EQ (b->getParentId(), a->getId());
    EXPECT_EQ (b->getParent(), a.get());
    pumpPendingMessages();
    EXPECT_GE (changes.count, 1);

    b->setParent (nullptr);
    EXPECT_TRUE (b->getParentId().isNull());
    EXPECT_EQ (b->getParent(), nullptr);

    b->setParentId (b->getId());
    EXPECT_EQ (b->getParent(), nullptr) << "never its own parent";

    // The cached parent reads as none once it is gone.
    b->setParent (a.get());
    // Resolves the link while the parent is alive, so that the check after the reset covers a
    // parent that had already been found.
    ASSERT_EQ (b->getParent(), a.get());
    a.reset();
    EXPECT_EQ (b->getParent(), nullptr);
}

TEST_F (EQInstanceListTest, DependenciesAreTheBandsAndTheDescendants)
{
    auto root = makeRegisteredEq();
    auto child = makeRegisteredEq();
    auto grandChild = makeRegisteredEq();
    auto other = makeRegisteredEq();
    auto* band = addBand (*root, 0, 1000, 0.5);
    auto* childBand = addBand (*child, 0, 1000, 0.5);

    // Builds the chain root, child, grandChild. Dependencies run downwards only: a parent depends
    // on its descendants, never a descendant on its parent.
    child->setParent (root.get());
    grandChild->setParent (child.get());

    EXPECT_TRUE (root->dependsOn (band));
    EXPECT_TRUE (band->dependsOn (band));
    EXPECT_TRUE (root->dependsOn (child.get()));
    EXPECT_TRUE (root->dependsOn (grandChild.get()));
    EXPECT_TRUE (root->dependsOn (childBand)) << "through the child's own dependencies";
    EXPECT_FALSE (root->dependsOn (other.get()));
    EXPECT_FALSE (child->dependsOn (root.get()));
    EXPECT_FALSE (grandChild->dependsOn (child.get()));

    const auto direct = root->getDependencies();
    // One band of its own plus child and grandChild make 3. childBand is not listed, as it is
    // reached only by walking on from child.
    ASSERT_EQ (direct.size(), 3);
    EXPECT_EQ (direct[0], band);

    // A band that takes its side chain from another EQ depends on it.
    EXPECT_FALSE (childBand->dependsOn (other.get()));
    childBand->setSideChainSourceName (other->getName());
    EXPECT_TRUE (childBand->dependsOn (other.get()));
    // Found in three steps: root to child, child to childBand, childBand to the EQ named as its
    // side-chain source.
    EXPECT_TRUE (root->dependsOn (other.get()));
}

TEST_F (EQInstanceListTest, EqsLoadedAsEachOthersParentsEndTheWalk)
{
    auto a = makeRegisteredEq();
    auto b = makeRegisteredEq();
    auto c = makeRegisteredEq();
    auto outsider = makeRegisteredEq();

    // A state can say so, though the parent chooser never makes such a loop.
    a->setParent (b.get());
    b->setParent (c.get());
    c->setParent (a.get());

    EXPECT_TRUE (a->dependsOn (b.get()));
    EXPECT_TRUE (a->dependsOn (c.get()));
    // The outsider is never met, so this search has to go round the whole loop and can only return
    // if the walk stops at EQs it has already visited.
    EXPECT_FALSE (a->dependsOn (outsider.get()));
    EXPECT_FALSE (a->getDependencies().contains (a.get()));

    // Two alone: the chooser's test still refuses the closing link from the start.
    c->setParent (nullptr);
    a->setParent (nullptr);
    // Moves b from c to a, which leaves b under a as the only link among the three.
    b->setParent (a.get());
    EXPECT_TRUE (a->dependsOn (b.get())) << "b may not become a's parent";
    EXPECT_FALSE (b->dependsOn (a.get())) << "a may become b's parent";
}

TEST_F (EQInstanceListTest, SideChainQueuesAreClearedAtEveryRateChange)
{
    auto eq = makeRegisteredEq();
    EXPECT_FALSE (eq->hasSideChainBuffer());
    EXPECT_EQ (eq->getSideChainBuffer(), nullptr);

    for (int q : { 0, 1 })
    {
        auto& queue = eq->getSideChainQueue (q);
        auto* block = queue.createBuffer();
        block->setSize (64);
        queue.push (block);
    }

    EXPECT_TRUE (eq->hasSideChainBuffer());
    // The block the EQ hands out is the front of queue 0; what waits in queue 1 shows only in that
    // queue's own count.
    EXPECT_EQ (eq->getSideChainBuffer(), eq->getSideChainQueue (0).getFirst());
    EXPECT_EQ (eq->getSideChainBuffer()->getSize(), 64);

    // Preparing again drops the blocks still waiting in both queues, so none of them is used after
    // the change.
    eq->prepareForFrames (48000.0, factor, 512);
    EXPECT_FALSE (eq->hasSideChainBuffer());
    EXPECT_EQ (eq->getSideChainQueue (1).getNumPending(), 0);
}

TEST_F (EQInstanceListTest, ConcurrentLookupsWhileEqsComeGoAndRename)
{
    auto source = makeRegisteredEq();
    std::atomic<bool> done { false };
    std::atomic<int> lookups { 0 };

    // What a band does on the audio thread: its side-chain source by name, and whether it holds a block.
    std::thread reader ([&]
                        {
                            while (! done.load())
                            {
                                // The pointer must not be dereferenced: the main thread may
                                // destroy that EQ right after the lookup. Only source, which
                                // outlives the thread, is called into.
                                if (auto* found = registry().findByName ("EQ"))
                                    juce::ignoreUnused (found);

                                juce::ignoreUnused (source->hasSideChainBuffer(), registry().findById (source->getId()));
                                ++lookups;
                            } });

    for (int i = 0; i < 10; ++i)
    {
        // Joins the registry here and leaves it at the end of each round, so the list grows and
        // shrinks under the reader.
        auto other = std::make_unique<EQScenes> (true);
        other->setNameIfChanged ("EQ");
        // Renaming to and fro lets the name "EQ" belong to source, to other or to nobody while the
        // reader asks for it.
        source->setNameIfChanged (i % 2 == 0 ? "side" : "EQ");
        source->getSideChainQueue (0).clear();
    }

    // The ten rounds can be over before the reader has even started; waiting for 100 lookups makes
    // sure that it ran before it is told to stop.
    while (lookups.load() < 100)
        std::this_thread::yield();

    done = true;
    // The thread uses this test's locals by reference, so it has to end before they go; destroying
    // a std::thread that is still joinable would also terminate the program.
    reader.join();
    EXPECT_EQ (registry().size(), 1);
}
} // namespace
