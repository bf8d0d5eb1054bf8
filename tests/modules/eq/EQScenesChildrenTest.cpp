/*
 * Checks the list of references that each EQ keeps to the EQs of its group: membership, focus,
 * colours, mix presets, saved state and drag and drop. Tests create EQs through add, which pumps
 * the message loop because the lists follow such changes by messages; a check made before the pump
 * could see the old list. The EQs live in the fixture's vector, and destroying one leaves its
 * reference in the other lists, unresolved, until a purge.
 */
#include "modules/eq/EQScenesChildren.h"
#include "EQTestSupport.h"
#include "modules/eq/EQInstanceList.h"
#include "support/CapturingLogger.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

using namespace eqtest;
using vrakt::test::pumpPendingMessages;

namespace
{
// Looks the reference up by id and then compares the instance it resolves to, so a missing
// reference and a detached one both give false.
bool refersTo (EQScenesChildren& list, EQScenes& eq)
{
    auto* r = list.findReferenceById (eq.getId());
    return r != nullptr && r->getReferencedInstance() == &eq;
}

class EQScenesChildrenTest : public vrakt::test::MessageLoopTest
{
protected:
    void TearDown() override
    {
        // The EQs go while the message loop fixture is still set up, hence before the base class
        // tears it down.
        eqs.clear();
        MessageLoopTest::TearDown();
    }

    EQScenes& add (int group)
    {
        // The vector holds pointers, so a returned reference stays valid when later calls make the
        // vector grow. It ends when that EQ is erased or popped.
        eqs.push_back (makeInGroup (group));
        pumpPendingMessages();
        return *eqs.back();
    }

    std::vector<std::unique_ptr<EQScenes>> eqs;
};

TEST_F (EQScenesChildrenTest, GroupsKeepApartUntilOneMovesAndRemovedInstancesStayUntilThePurge)
{
    auto& a = add (1);
    auto& b = add (2);
    auto& listA = *a.getChildren();
    auto& listB = *b.getChildren();

    EXPECT_TRUE (refersTo (listA, a));
    EXPECT_FALSE (refersTo (listA, b));
    EXPECT_FALSE (refersTo (listB, a));

    // Moving b from group 2 to group 1 must show in both lists, not just in the list of the
    // instance that moved.
    b.getReferenceGroupParameter().setValue (1, nullptr, {}, true);
    pumpPendingMessages();
    EXPECT_TRUE (refersTo (listA, b));
    EXPECT_TRUE (refersTo (listB, a));
    EXPECT_EQ (listA.getReferencesInGroup().size(), 2);

    // A closing instance writes no undo step: its reference stays, detached and unresolved.
    VraktHistory history;
    auto* referenceToB = listA.findReferenceById (b.getId());
    listA.getFocusSet().selectOnly (referenceToB);
    pumpPendingMessages();
    EXPECT_EQ (listA.getFocusedInstance(), &b);

    // This destroys b, and with it listB. From here on the test may use listA and referenceToB,
    // but neither b nor listB.
    eqs.pop_back();
    pumpPendingMessages();
    EXPECT_EQ (listA.size(), 2);
    EXPECT_EQ (referenceToB->getReferencedInstance(), nullptr);
    // With the focused instance gone, the focus falls back to the list's owner.
    EXPECT_EQ (listA.getFocusedInstance(), &a);
    EXPECT_FALSE (history.canUndo());

    // The purge is one transaction: a single undo brings the second reference back and leaves
    // nothing more to undo.
    history.beginNewTransaction ("purge items");
    listA.purgeUnresolvedReferences (&history);
    EXPECT_EQ (listA.size(), 1);
    EXPECT_TRUE (refersTo (listA, a));
    ASSERT_TRUE (history.canUndo());
    history.undo();
    EXPECT_EQ (listA.size(), 2);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (EQScenesChildrenTest, ChildrenFamilyAndTheBandReaderOfTheFocusedInstances)
{
    auto& parent = add (1);
    auto& child = add (1);
    auto& sibling = add (1);
    child.setParent (&parent);
    pumpPendingMessages();

    auto& list = *parent.getChildren();
    ASSERT_EQ (list.getChildInstances().size(), 1);
    EXPECT_EQ (list.getChildInstances()[0], &child);
    EXPECT_EQ (list.getChildReferences().size(), 1);
    // parent, sibling (same null parent) and child.
    EXPECT_EQ (list.getFamilyReferences().size(), 3);

    addBand (parent, 0, 100.0, 0.6);
    addBand (child, 0, 200.0, 0.6);
    addBand (child, 0, 300.0, 0.6);
    addBand (sibling, 0, 400.0, 0.6);

    // Nothing focused: the owner's own bands.
    EXPECT_EQ (list.getBandReader().size(), 1);

    list.getFocusSet().selectOnly (list.findReferenceById (child.getId()));
    list.getFocusSet().addToSelection (list.findReferenceById (sibling.getId()));
    pumpPendingMessages();
    // The child's two bands and the sibling's one make 3; the parent's own band drops out once
    // something is focused. The focused instance is the one added to the focus last.
    EXPECT_EQ (list.getBandReader().size(), 3);
    EXPECT_EQ (list.getFocusedInstance(), &sibling);

    // A band added to a focused scene becomes the reader's only selected item.
    auto* added = addBand (child, 0, 500.0, 0.6);
    EXPECT_EQ (list.getBandReader().getSelection().getNumSelected(), 1);
    EXPECT_TRUE (list.getBandReader().getSelection().isSelected (added));
}

TEST_F (EQScenesChildrenTest, BandColoursFollowTheSelectionsAndTheFilterIgnoresCase)
{
    auto& a = add (1);
    auto& b = add (1);
    b.setNameIfChanged ("Kick Bus");
    pumpPendingMessages();
    auto& list = *a.getChildren();
    list.refresh();

    // With nothing selected the channel decides: 2 gives channel colour 2, and -1 gives channel
    // colour 4.
    EXPECT_EQ (a.getBandColour (2, &b), ChannelSwitches::getChannelColour (2));
    EXPECT_EQ (a.getBandColour (-1, &b), ChannelSwitches::getChannelColour (4));

    auto* rb = list.findReferenceById (b.getId());

    // Selecting b's reference in either set switches its bands to the instance's colour. The cast
    // gives both pointers one type, which the braced list needs.
    for (auto* selection : { (juce::SelectedItemSet<EQScenesInstanceReference*>*) &list.getSelectionSet(), &list.getFocusSet() })
    {
        selection->selectOnly (rb);
        EXPECT_EQ (a.getBandColour (2, &b), b.getColour());
        selection->deselectAll();
    }

    // The selected reference is b's, yet a band of a takes a's instance colour as well, not the
    // colour of channel 0.
    list.getSelection().selectOnly (rb);
    EXPECT_EQ (a.getBandColour (0, &a), a.getColour());
    list.getSelection().deselectAll();

    auto& filter = list.getFilter();
    // No filter text is set yet, so the reference passes. Afterwards "kick" must still match "Kick
    // Bus" and reject the other instance.
    EXPECT_TRUE (filter.accepts (rb));
    filter.setFilterText ("kick");
    EXPECT_TRUE (filter.accepts (rb));
    EXPECT_FALSE (filter.accepts (list.findReferenceById (a.getId())));
}

TEST_F (EQScenesChildrenTest, MixPresetsGoThroughAFileToSelectedUnlockedInstancesAndKeepAbsentOnes)
{
    vrakt::test::TempMakerFolders folders;
    auto& a = add (1);
    auto& b = add (1);
    auto& c = add (1);
    auto& list = *a.getChildren();
    list.refresh();
    ASSERT_EQ (list.size(), 3);

    for (auto* eq : { &a, &b, &c })
        addBand (*eq, 0, 1000.0, 0.8);

    const auto file = folders.getUser().getChildFile ("mix.xml");
    ASSERT_TRUE (list.createPreset (&list.getMixPresets(), 1)->writeToFile (file, false));

    // The file holds one band for each EQ. Emptying the scenes first means that a size of 1 below
    // proves the preset was applied, and 0 that the instance was left alone.
    for (auto* eq : { &a, &b, &c })
        eq->getScene().removeAllBands (nullptr);

    // One reference selected: only its instance changes.
    list.getSelectionSet().selectOnly (list.findReferenceById (b.getId()));
    EXPECT_TRUE (list.getMixPresets().applyPresetFile (file, nullptr, 1));
    EXPECT_EQ (a.getScene().size(), 0);
    EXPECT_EQ (b.getScene().size(), 1);
    EXPECT_EQ (c.getScene().size(), 0);

    // Nothing selected: every instance but the locked one.
    list.getSelectionSet().deselectAll();
    // b still has its band from the first apply, so it is emptied again; otherwise its size of 1
    // would prove nothing about the second one.
    b.getScene().removeAllBands (nullptr);
    c.getLockParameter().setValue (1.0, nullptr, {}, true);
    EXPECT_TRUE (list.getMixPresets().applyPresetFile (file, nullptr, 1));
    EXPECT_EQ (a.getScene().size(), 1);
    EXPECT_EQ (b.getScene().size(), 1);
    EXPECT_EQ (c.getScene().size(), 0);

    // An absent instance's entry keeps its state, so saving again loses nothing.
    const auto idOfB = b.getId().toString();
    eqs.erase (eqs.begin() + 1);
    pumpPendingMessages();
    const auto again = list.createPreset (&list.getMixPresets(), 1);
    const juce::XmlElement* entryOfB = nullptr;

    for (auto* entry : again->getChildWithTagNameIterator ("state"))
        if (entry->getStringAttribute ("id") == idOfB)
            entryOfB = entry;

    // These two stop the test before a null entry or an entry without content is dereferenced. The
    // saved state counts as kept when it still contains the scene element.
    ASSERT_NE (entryOfB, nullptr);
    ASSERT_NE (entryOfB->getFirstChildElement(), nullptr);
    EXPECT_NE (entryOfB->getFirstChildElement()->getChildByName ("eqscene"), nullptr);
}

TEST_F (EQScenesChildrenTest, BadMixPresetFilesAreRefusedWithAMessageAndChangeNothing)
{
    vrakt::test::TempMakerFolders folders;
    auto& a = add (1);
    auto& list = *a.getChildren();
    list.refresh();
    addBand (a, 0, 1000.0, 0.8);
    // Taken while the band exists, so the truncated case is half of a preset that would have
    // changed the scene. The scene is then emptied to make any partial apply visible.
    const auto whole = list.createPreset (&list.getMixPresets(), 1)->toString();
    a.getScene().removeAllBands (nullptr);

    juce::String deep = "<preset type=\"mixpreset\">";

    // 100000 nested elements that are never closed: a parser that recurses without a limit would
    // exhaust the stack here.
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";

    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        { "truncated", whole.substring (0, whole.length() / 2) },
        { "not xml", "\x01\x02 this is no preset" },
        { "foreign type", "<preset type=\"tarnvel\"><state/></preset>" },
        { "deep", deep },
    };

    for (const auto& c : cases)
    {
        const auto file = folders.getUser().getChildFile (juce::String (c.name) + ".xml");
        ASSERT_TRUE (file.replaceWithText (c.text));
        // A new dialog service and logger for each case start their records empty, so exactly one
        // question means one message for this file.
        vrakt::test::ScriptedDialogService dialogs;
        vrakt::test::CapturingLogger log;

        EXPECT_FALSE (list.getMixPresets().applyPresetFile (file, nullptr, 1)) << c.name;
        ASSERT_EQ (dialogs.questions.size(), 1u) << c.name;
        EXPECT_EQ (dialogs.questions[0].kind, "message") << c.name;
        EXPECT_TRUE (log.contains (file.getFileName())) << c.name;
        EXPECT_EQ (a.getScene().size(), 0) << c.name;
    }
}

TEST_F (EQScenesChildrenTest, TheListRoundTripsInsideTheEqsState)
{
    EQScenes eq (false);
    // The owner's reference is created on demand. These EQs are locals that never join a group
    // with others, so one reference is all the restored list should hold.
    auto* own = eq.getChildren()->getOrAddOwnerReference();
    own->setCurveMode (0);
    own->getChannel (1).getEnabledSwitch().setValue (1.0, nullptr, {}, true);

    juce::XmlElement state ("state");
    eq.writeXmlElement (state, 0);

    EQScenes restored (false);
    restored.readXmlElement (state, 0, nullptr);
    auto& list = *restored.getChildren();
    ASSERT_EQ (list.size(), 1);
    auto* r = list.getTypedItems()[0];
    // The reference was written by another EQ object, so it must resolve to the EQ that read it.
    EXPECT_TRUE (r->refersToOwner());
    EXPECT_EQ (r->getCurveMode(), 0);
    EXPECT_NE (r->getChannel (1).getEnabledSwitch().getValue(), 0.0);
}
} // namespace

namespace
{
// Two drops with one drag component: the first under a held alt key, the second without.
TEST_F (EQScenesChildrenTest, AnAltDropCopiesAReferenceOfTheSameInstanceAndAPlainDropMovesIt)
{
    auto& a = add (1);
    auto& b = add (1);
    auto& from = *a.getChildren();
    auto& to = *b.getChildren();
    auto* dragged = from.findReferenceById (a.getId());
    const int before = to.size();
    VraktHistory history;

    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedItem (dragged);
    drag->setSourceHistory (&history);
    ASSERT_TRUE (to.isInterestedInDrag (drag));
    {
        // The override ends with this inner block, which is what makes the later drop a plain one.
        const ModifierKeysSource::ScopedOverride alt (juce::ModifierKeys (juce::ModifierKeys::altModifier));
        to.itemsDropped (0, 0, drag);
    }
    // The target gains one reference to the same EQ, while the dragged item keeps its place in the
    // source list.
    ASSERT_EQ (to.size(), before + 1);
    EXPECT_EQ (to.getTypedItems().getLast()->getReferencedInstance(), &a);
    EXPECT_GE (from.indexOf (dragged), 0);

    // The component is reused, so the first item must be cleared out, or the second drop would
    // carry both.
    drag->clear();
    drag->addDraggedItem (from.findReferenceById (b.getId()));
    drag->setSourceHistory (&history);
    auto& third = add (1);
    third.getChildren()->itemsDropped (0, 0, drag);
    // A move takes the reference out of the source list, and it still resolves to b in its new
    // list.
    EXPECT_EQ (from.findReferenceById (b.getId()), nullptr);
    EXPECT_EQ (third.getChildren()->findReferenceById (b.getId())->getReferencedInstance(), &b);
    // Drops the item pointer before TearDown destroys the EQs and their lists.
    drag->clear();
}
} // namespace
