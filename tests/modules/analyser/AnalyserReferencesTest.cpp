/*
 * Checks a list of references to analysers: its entries, their channel switches, saving and
 * restoring, and how entries are matched by id with a shared registry. The fixture registers three
 * analysers and keeps a fourth, late, for tests where an analyser turns up afterwards. Reactions
 * to registry changes arrive as messages, so tests pump the message loop before they look at
 * entries that depend on them. Channel choices are compared as strings of five digits, one for
 * each switch, which makes a wrong or extra choice visible at once.
 */
#include "modules/analyser/AnalyserReferences.h"
#include "modules/analyser/AnalyzerClient.h"
#include "modules/analyser/StereoAnalyzer.h"
#include "modules/analyser/StereoAnalyzerReference.h"

#include "framework/model/ModifierKeysSource.h"
#include "framework/model/VraktHistory.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Reaches the switches, which need the concrete type. Pass only entries that are
// StereoAnalyzerReference objects, such as the ones a StereoAnalyzer creates.
StereoAnalyzerReference& stereo (AnalyserReference* r)
{
    auto* s = dynamic_cast<StereoAnalyzerReference*> (r);
    EXPECT_NE (s, nullptr);
    return *s;
}

/** left, right, mid, side, all of a reference's own switches. */
juce::String chosen (AnalyserReference* r)
{
    juce::String text;

    // The digits follow the order of getSwitches(), so "side" alone reads "00010" and "mid" alone
    // "00100".
    for (auto* s : stereo (r).getSwitchParameters().getSwitches())
        text << (s->isOn() ? "1" : "0");

    return text;
}

/** What the reference row's "add" does. */
AnalyserReference* addReferenceTo (AnalyserReferences& list, Analyser& analyser)
{
    auto* entry = analyser.createReference();
    // The entry gets its analyser and its list before it is moved in, so it is complete by the
    // time the list takes it. Index -1 appends: the first added entry is found at index 1, behind
    // the master, and the next at 2.
    entry->setAnalyser (&analyser);
    entry->setReferenceList (&list);
    entry->moveToList (&list, -1, nullptr);
    return entry;
}

// Turns one channel on as a user would with the given keys held, then delivers the messages this
// causes, so callers can check other entries straight away.
void choose (AnalyserReference* r, const juce::String& channel, juce::ModifierKeys keys = {})
{
    // The override lasts until the function returns, so it also covers the pumping below: a
    // handler that runs from a message still sees the same keys. With the default argument no key
    // counts as held.
    const ModifierKeysSource::ScopedOverride held (keys);
    stereo (r).getSwitchParameters().getSwitch (channel)->setValue (1.0, nullptr, {}, true);
    vrakt::test::pumpPendingMessages();
}
} // namespace

class AnalyserReferencesTest : public vrakt::test::MessageLoopTest
{
protected:
    AnalyserReferencesTest()
    {
        for (auto* a : { &a1, &a2, &a3 })
            registry.addAnalyser (a);

        a1.setName ("one");
        a2.setName ("two");
        a3.setName ("three");
    }

    // Declaration order matters. The settings must exist before the analysers that refer to them,
    // and the registry comes last so that it is destroyed before the analysers it lists.
    vrakt::test::TempMakerFolders folders;
    AnalyserSettings settings;
    StereoAnalyzer a1 { settings }, a2 { settings }, a3 { settings }, late { settings };
    AnalyzerList registry;
};

TEST_F (AnalyserReferencesTest, AFreshListHoldsItsMasterEntryWithNothingChosen)
{
    AnalyserReferences refs (&a1, &registry);

    ASSERT_EQ (refs.getNumReferences(), 1);
    auto* master = refs.getMasterReference();
    ASSERT_EQ (refs.getReference (0), master);
    EXPECT_EQ (master->getAnalyser(), &a1);
    EXPECT_TRUE (master->isMaster());
    EXPECT_EQ (master->getName(), "one");
    EXPECT_EQ (master->getAnalyserId(), a1.getId().toString());
    EXPECT_EQ (chosen (master), "00000");
    EXPECT_TRUE (stereo (master).getSwitchParameters().radioMode.isOn());
    EXPECT_TRUE (master->getCurves().isEmpty());

    // Radio: one channel at a time, and its curve is drawn from the entry's own renderer.
    choose (master, "side");
    // "side" was on just before. Without radio mode the two choices would add up to "00110".
    choose (master, "mid");
    EXPECT_EQ (chosen (master), "00100");
    juce::OwnedArray<AnalyzerClient> curves;
    // getCurves() hands over raw pointers. The owned array takes them and deletes them when the
    // test ends.
    curves.addArray (master->getCurves());
    ASSERT_EQ (curves.size(), 1);
    ASSERT_NE (curves[0], nullptr);
    // The type equals the place of mid, counted from 0, in left, right, mid, side, all.
    EXPECT_EQ (curves[0]->getType(), 2);
    EXPECT_TRUE (curves[0]->hasCurve());

    // Renaming the entry renames the analyser.
    master->setName ("renamed");
    EXPECT_EQ (a1.getName(), "renamed");
}

TEST_F (AnalyserReferencesTest, AStateReadOnAHostThreadWaitsForTheMessageThreadAndKeepsEveryChoice)
{
    // A host restores on a thread of its own while a registry message is pending: synced beside the
    // read, that message would read states into entries the read deletes.
    AnalyserReferences refs (&a1, &registry);
    choose (refs.getMasterReference(), "mid");
    choose (addReferenceTo (refs, a2), "side");
    juce::XmlElement state ("state");
    refs.writeReferences (state);
    // Registering late after the state was written leaves a registry message waiting when the host
    // thread starts to read.
    registry.addAnalyser (&late);

    // Each entry the read removes or makes is seen from the host's thread: the message thread must
    // be held then.
    struct HeldWatch final : ListListener
    {
        void itemAdded (List*, ListItem*) override { note(); }
        void itemRemoved (List*, ListItem*) override { note(); }

        void note()
        {
            ++seen;

            // This is true on the message thread itself and on a thread that holds the message
            // manager's lock, so only a callback on the host's thread without the lock is counted.
            if (! juce::MessageManager::getInstance()->currentThreadHasLockedMessageManager())
                ++unheld;
        }

        // Atomic, because the callbacks run on the host's thread while the totals are read on the
        // test's.
        std::atomic<int> seen { 0 }, unheld { 0 };
    } watch;

    // Added only after the entries were set up, so that the counts cover the read and not the
    // preparation.
    refs.addListListener (&watch);
    std::atomic<bool> read { false };
    std::thread host ([&]
                      {
                          refs.readReferences (state);
                          read = true; });

    // The message loop has to keep running here. Joining at once would block the very thread the
    // read is waiting for, and neither would go on.
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return read.load(); }));
    host.join();
    // The watch is destroyed before refs, so it must be taken off the list first.
    refs.removeListListener (&watch);
    // At least one callback must have come, or the zero checked next would prove nothing.
    EXPECT_GT (watch.seen.load(), 0);
    EXPECT_EQ (watch.unheld.load(), 0) << "the read changed entries while the message thread ran on";
    // Lets a registry message that is still waiting run first, so the checks below also show that
    // it leaves the restored entries alone.
    vrakt::test::pumpPendingMessages();

    ASSERT_EQ (refs.getNumReferences(), 2);
    EXPECT_EQ (chosen (refs.getMasterReference()), "00100");
    EXPECT_EQ (refs.getReference (1)->getAnalyser(), &a2);
    EXPECT_EQ (chosen (refs.getReference (1)), "00010");

    juce::XmlElement again ("state");
    refs.writeReferences (again);
    // With false, the order of the attributes has to match too.
    EXPECT_TRUE (again.isEquivalentTo (&state, false));
}

TEST_F (AnalyserReferencesTest, SavedEntriesComeBackWithTheirChoices)
{
    juce::XmlElement parent ("parent");
    {
        AnalyserReferences refs (&a1, &registry);
        refs.setXmlName ("pre");
        choose (refs.getMasterReference(), "mid");
        choose (addReferenceTo (refs, a2), "side");
        choose (addReferenceTo (refs, a3), "left");
        refs.writeXmlElement (parent, 0);
    }

    auto* element = parent.getChildByName ("preanalyserreferences");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "analyserreferences");
    ASSERT_EQ (element->getNumChildElements(), 3);

    // Only the master is written with 1. The default of -1 used below makes a missing attribute
    // fail for the other entries as well.
    const std::pair<Analyser*, int> written[] = { { &a1, 1 }, { &a2, 0 }, { &a3, 0 } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (element->getChildElement (i)->getTagName(), "ref");
        EXPECT_EQ (element->getChildElement (i)->getStringAttribute ("id"), written[i].first->getId().toString());
        EXPECT_EQ (element->getChildElement (i)->getIntAttribute ("master", -1), written[i].second);
        EXPECT_NE (element->getChildElement (i)->getChildByName ("refchannelswitches"), nullptr);
    }

    AnalyserReferences restored (&a1, &registry);
    restored.setXmlName ("pre");
    restored.readXmlElement (parent, 0, nullptr);

    // Three and not four: the saved master is read into the master entry the new list already has,
    // instead of becoming a second one.
    ASSERT_EQ (restored.getNumReferences(), 3);
    EXPECT_EQ (restored.getReference (0), restored.getMasterReference());
    EXPECT_EQ (chosen (restored.getMasterReference()), "00100");
    EXPECT_EQ (restored.getReference (1)->getAnalyser(), &a2);
    EXPECT_EQ (chosen (restored.getReference (1)), "00010");
    EXPECT_EQ (restored.getReference (2)->getAnalyser(), &a3);
    EXPECT_EQ (chosen (restored.getReference (2)), "10000");
}

TEST_F (AnalyserReferencesTest, AnUnknownReferenceIsKeptAndRestoredWhenItsAnalyserRegisters)
{
    // A default Uuid is random, so no registered analyser has this id yet.
    const juce::Uuid absent;
    // One entry with an unknown but valid id and a chosen right channel, then two that share the
    // id "dup". The attribute n tells those two apart and shows that stored elements are kept
    // whole.
    auto element = juce::parseXML ("<analyserreferences type=\"analyserreferences\">"
                                   "<ref id=\""
                                   + absent.toString()
                                   + "\" master=\"0\"><refchannelswitches type=\"channelswitches\">"
                                     "<parameter name=\"refright\" value=\"1\"/></refchannelswitches></ref>"
                                     "<ref id=\"dup\" master=\"0\" n=\"1\"/><ref id=\"dup\" master=\"0\" n=\"2\"/></analyserreferences>");
    juce::XmlElement parent ("parent");
    // The parent deletes its children, so it gets a copy. The original is still needed for the
    // comparison below.
    parent.addChildElement (new juce::XmlElement (*element));

    AnalyserReferences refs (&a1, &registry);
    refs.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (refs.getNumReferences(), 1);

    // Saved again: the master's, then the kept ones from the last to the first, duplicates and all.
    juce::XmlElement saved ("parent");
    refs.writeXmlElement (saved, 0);
    auto* written = saved.getChildByName ("analyserreferences");
    ASSERT_EQ (written->getNumChildElements(), 4);
    EXPECT_EQ (written->getChildElement (1)->getIntAttribute ("n"), 2);
    EXPECT_EQ (written->getChildElement (2)->getIntAttribute ("n"), 1);
    EXPECT_TRUE (written->getChildElement (3)->isEquivalentTo (element->getChildElement (0), false));

    // Read once more from what was saved, then the analyser turns up.
    refs.readXmlElement (saved, 0, nullptr);
    // The id is set before registering, since the kept entry is matched by it. The two "dup"
    // entries still match nobody, so the list grows from one to two.
    late.setId (absent);
    registry.addAnalyser (&late);
    vrakt::test::pumpPendingMessages();

    ASSERT_EQ (refs.getNumReferences(), 2);
    EXPECT_EQ (refs.getReference (1)->getAnalyser(), &late);
    EXPECT_EQ (chosen (refs.getReference (1)), "01000");
    registry.removeAnalyser (&late);
}

TEST_F (AnalyserReferencesTest, AnalysersRestoredFromOneStateEndWithTheirOwnIds)
{
    AnalyserReferences refs1 (&a1, &registry), refs2 (&a2, &registry);
    // An entry in the second list that points at the first analyser. It must go on showing that
    // analyser's id when the clash is settled.
    auto* a1SeenFrom2 = addReferenceTo (refs2, a1);

    juce::XmlElement state ("state");
    a1.writeXmlElement (state, 0);
    // The second analyser takes over the id in the state, so two registered analysers share one id
    // until the pending message is handled.
    a2.readXmlElement (state, 0, nullptr);
    EXPECT_EQ (a2.getId(), a1.getId());

    vrakt::test::pumpPendingMessages();

    // Only the difference is asked for, not which of the two changed. The entries in both lists
    // must then show the current ids of their analysers.
    EXPECT_NE (a2.getId(), a1.getId());
    EXPECT_EQ (refs1.getMasterReference()->getAnalyserId(), a1.getId().toString());
    EXPECT_EQ (refs2.getMasterReference()->getAnalyserId(), a2.getId().toString());
    EXPECT_EQ (a1SeenFrom2->getAnalyserId(), a1.getId().toString());
    EXPECT_EQ (refs2.findReference (&a1), a1SeenFrom2);

    // Reading an analyser's own state again is no id change: nobody gives way.
    {
        const auto before = a2.getId();
        juce::XmlElement own ("own");
        a2.writeXmlElement (own, 0);
        vrakt::test::ChangeCounter registryChanges (registry);
        a2.readXmlElement (own, 0, nullptr);
        vrakt::test::pumpPendingMessages();
        EXPECT_EQ (a2.getId(), before);
        EXPECT_EQ (registryChanges.count, 0);
    }

    // A newcomer with a taken id is the one that changes.
    const auto id1 = a1.getId();
    // Here the clash is settled inside addAnalyser() itself: the ids are checked without pumping
    // any messages.
    late.setId (id1);
    registry.addAnalyser (&late);
    EXPECT_EQ (a1.getId(), id1);
    EXPECT_NE (late.getId(), id1);
    EXPECT_EQ (registry.getNumAnalysers(), 4);
    // Adding a registered analyser a second time changes nothing, so the count stays at 4.
    registry.addAnalyser (&late);
    EXPECT_EQ (registry.getNumAnalysers(), 4);
    registry.removeAnalyser (&late);
    EXPECT_EQ (registry.indexOf (&late), -1);
}

TEST_F (AnalyserReferencesTest, AltOnTheMasterCopiesItsChoiceToTheOtherEntries)
{
    AnalyserReferences refs (&a1, &registry);
    auto* master = refs.getMasterReference();
    auto* r2 = addReferenceTo (refs, a2);
    auto* r3 = addReferenceTo (refs, a3);
    // Gives this entry a choice of its own, so that the copy is seen to replace it: "00010"
    // becomes "10000".
    choose (r2, "side");

    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
    choose (master, "left", alt);
    EXPECT_EQ (chosen (master), "10000");
    EXPECT_EQ (chosen (r2), "10000");
    EXPECT_EQ (chosen (r3), "10000");

    // Without alt the master changes alone and the others keep "10000".
    choose (master, "right");
    EXPECT_EQ (chosen (master), "01000");
    EXPECT_EQ (chosen (r2), "10000");

    // Alt on another entry copies nothing.
    choose (r3, "mid", alt);
    EXPECT_EQ (chosen (master), "01000");
    EXPECT_EQ (chosen (r2), "10000");
}

TEST_F (AnalyserReferencesTest, WhatTheUserDoesAfterAReadOutlastsLaterRegistryChanges)
{
    AnalyserReferences refs (&a1, &registry);
    choose (refs.getMasterReference(), "mid");
    choose (addReferenceTo (refs, a2), "side");
    choose (addReferenceTo (refs, a3), "left");
    juce::XmlElement state ("state");
    refs.writeReferences (state);
    // After this read the list has had a saved state to work from, which a later registry change
    // could wrongly apply again.
    refs.readReferences (state);
    ASSERT_EQ (refs.getNumReferences(), 3);

    // New choices, and the entry of "three" deleted.
    VraktHistory history;
    choose (refs.getMasterReference(), "left");
    choose (refs.getReference (1), "right");
    // The analyser of this entry stays registered, so its id can still be found. The entry must
    // not return even so.
    refs.getReference (2)->removeWithUndo (&history);
    ASSERT_EQ (refs.getNumReferences(), 2);

    // Another analyser comes and goes: the stored state is not read into the entries again.
    for (const bool registering : { true, false })
    {
        if (registering)
            registry.addAnalyser (&late);
        else
            registry.removeAnalyser (&late);

        vrakt::test::pumpPendingMessages();
        ASSERT_EQ (refs.getNumReferences(), 2) << registering;
        EXPECT_EQ (chosen (refs.getMasterReference()), "10000") << registering;
        EXPECT_EQ (chosen (refs.getReference (1)), "01000") << registering;
    }
}
