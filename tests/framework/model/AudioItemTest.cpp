/*
 * Checks a single audio item through its life: its XML and presets, duplicating, deleting and
 * restoring, locking, replacement by a drop, preparation for playback and the news its clients
 * get. An item outside a list can be written and read, but duplicating it without a target or
 * dropping on it does nothing. Most tests therefore put items into the fixture's list. Undoable
 * steps move items between that list and the history's trash, so pointers to a deleted item stay
 * valid while the trash holds it.
 */
#include "AudioItemTestSupport.h"

#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "support/XmlAttributes.h"

#include <gtest/gtest.h>

using vrakt::test::attributeNames;
using vrakt::test::TestItem;
using vrakt::test::TestList;

namespace
{
/** An item element as a tagged item of the browser would carry it. */
SimpleTaggedItem taggedItemElement (const juce::String& name, const juce::String& type = "audioitem")
{
    // The text holds all the attributes, so the source item may end with this function.
    TestItem source (name);
    auto element = source.createXmlElement();
    source.writeAttributes (*element, 0);
    return SimpleTaggedItem (element->toString(), type, name);
}

struct AudioItemTest : public ::testing::Test
{
    VraktHistory history;
    TestList list;
};
} // namespace

TEST_F (AudioItemTest, WritesItsElementAndReadsItBack)
{
    TestItem item ("A");
    // The XML name goes in front of the tag: "x" and "audioitem" give "xaudioitem". A reader needs
    // the same name to find the element again, which is why other gets it below.
    item.setXmlName ("x");
    item.setMuted (true);

    juce::XmlElement parent ("parent");
    item.writeXmlElement (parent, 0);

    auto* e = parent.getChildByName ("xaudioitem");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (attributeNames (*e), (juce::StringArray { "type", "id", "muted", "soloed", "name" }));
    EXPECT_EQ (e->getStringAttribute ("type"), "audioitem");
    EXPECT_EQ (e->getStringAttribute ("id"), item.getId().toString());
    EXPECT_EQ (e->getStringAttribute ("muted"), "1");
    EXPECT_EQ (e->getStringAttribute ("soloed"), "0");

    TestItem other ("B");
    other.setXmlName ("x");
    other.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (other.getId(), item.getId());
    EXPECT_EQ (other.getName(), "A");
    EXPECT_TRUE (other.isMuted());
    EXPECT_FALSE (other.isSoloed());
    EXPECT_EQ (other.getLoadState(), XmlAble::idleLoadState);

    // An element without "id" keeps the id; a parent without the element changes nothing.
    const auto id = other.getId();
    juce::XmlElement noId ("audioitem");
    noId.setAttribute ("name", "C");
    TestItem plain ("plain");
    const auto plainId = plain.getId();
    // readAttributes takes the item's own element, whereas readXmlElement takes the parent and
    // looks for the child itself.
    plain.readAttributes (noId, 0, nullptr);
    EXPECT_EQ (plain.getId(), plainId);
    EXPECT_EQ (plain.getName(), "C");

    other.readXmlElement (juce::XmlElement ("empty"), 0, nullptr);
    EXPECT_EQ (other.getId(), id);
    EXPECT_EQ (other.getName(), "A");
}

TEST_F (AudioItemTest, PresetsHoldTheItemsAttributes)
{
    TestItem item ("A");
    item.setSoloed (true);
    const auto preset = item.createPreset (nullptr, 1);

    EXPECT_EQ (preset->getTagName(), "audioitem");
    EXPECT_EQ (preset->getStringAttribute ("type"), "audioitem");
    EXPECT_EQ (preset->getStringAttribute ("name"), "A");
    EXPECT_TRUE (preset->getBoolAttribute ("soloed"));
    EXPECT_EQ (item.getPresetName(), "A");
}

TEST_F (AudioItemTest, DuplicateAppendsACopyWithANewIdThatUndoRemoves)
{
    auto* a = list.add ("A");
    list.add ("B");

    history.startTransaction ("duplicate A");
    // With a null target the copy goes to the end of the item's own list, not next to the
    // original.
    auto* copy = a->duplicate (nullptr, &history);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (list.names(), "A B A copy");
    // A shared id would make a lookup by id ambiguous.
    EXPECT_NE (copy->getId(), a->getId());

    history.startTransaction ("duplicate copy");
    copy->duplicate (&list, &history);
    EXPECT_EQ (list.names(), "A B A copy A copy copy");

    // Each duplicate has its own transaction, so two undos are needed, the last copy going first.
    history.undo();
    history.undo();
    EXPECT_EQ (list.names(), "A B");
    // The undone copy is not deleted but waits in the trash.
    EXPECT_EQ (copy->getParentList(), &history.getTrashList());

    TestItem loose ("loose");
    // Neither a target nor a list of its own, so there is nowhere to put a copy and null comes
    // back.
    EXPECT_EQ (loose.duplicate (nullptr, &history), nullptr);
}

TEST_F (AudioItemTest, DeletingRemembersTheSelectionForARestoreWithHistory)
{
    list.add ("A");
    auto* b = list.add ("B");
    list.add ("C");
    b->select (true);

    history.startTransaction ("delete");
    b->removeWithUndo (&history);
    EXPECT_TRUE (b->wasSelectedWhenTrashed());
    EXPECT_EQ (b->getOwnerList(), &list); // still known from the trash
    // Only A and C remain: a trashed item leaves the mute and solo set, though it still knows its
    // owner list.
    EXPECT_EQ (list.getMuteSoloSet().getItems().size(), 2);
    EXPECT_GE (b->releases, 1);

    // Undo puts it back at its index and leaves the selection alone.
    history.undo();
    EXPECT_EQ (list.names(), "A B C");
    EXPECT_EQ (list.getSelection().getNumSelected(), 0);

    // Moved out of the trash with a history, it comes back as the only selected item.
    b->select (true);
    history.startTransaction ("delete again");
    b->removeWithUndo (&history);
    // Another item is selected in the meantime, so the restore has to replace a selection and not
    // just fill an empty one.
    list.getAudioItem (0)->select (true);
    history.startTransaction ("restore");
    // This takes b out of the trash by a move of its own, not by undo. Having been selected when
    // trashed, it takes the selection over from A.
    b->moveToList (&list, -1, &history);
    EXPECT_EQ (list.getSelection().getNumSelected(), 1);
    EXPECT_TRUE (b->isSelected());
}

TEST_F (AudioItemTest, TheLockParameterKeepsAnItemThroughAClear)
{
    auto* a = list.add ("A");
    list.add ("B");
    a->getLockParameter().setValue (1.0, nullptr, {}, true);
    EXPECT_FALSE (a->isUnlocked());

    // B goes, while the locked A stays in the list.
    list.clearWithUndo (&history);
    EXPECT_EQ (list.names(), "A");

    a->getLockParameter().setValue (0.0, nullptr, {}, true);
    EXPECT_TRUE (a->isUnlocked());
}

TEST_F (AudioItemTest, ReplacedByADropInOneUndoableStep)
{
    auto* a = list.add ("A");
    list.add ("B");
    // Shows after the undo that the very same object came back, not a new item read from a copy.
    juce::WeakReference<AudioItem> old (a);

    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedTaggedItem (taggedItemElement ("dropped", "other"));
    EXPECT_FALSE (a->isInterestedInDrag (drag));

    // The refused entry is still in the component; one entry of the right type beside it is
    // enough.
    drag->addDraggedTaggedItem (taggedItemElement ("dropped"));
    EXPECT_TRUE (a->isInterestedInDrag (drag));
    drag->setSourceHistory (&history);

    a->itemsDropped (0, 0, drag);
    // The new item is added at the end and does not take A's place in front of B.
    EXPECT_EQ (list.names(), "B dropped");
    EXPECT_EQ (history.getUndoDescription(), "replace A");

    // Removing A and adding the new item are one step, so a single undo reverts both and puts A
    // back at index 0.
    history.undo();
    EXPECT_EQ (list.names(), "A B");
    EXPECT_EQ (old.get(), a);
}

TEST_F (AudioItemTest, WithoutAHistoryADropReplacesWithoutUndo)
{
    // Held weakly because the drop deletes this item: without a history no trash keeps it, and the
    // reference turns null.
    juce::WeakReference<AudioItem> old (list.add ("A"));
    list.add ("B");

    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedTaggedItem (taggedItemElement ("dropped"));
    drag->setSourceHistory (nullptr);

    // The item is deleted by a call on itself, so a plain pointer to it must not be used
    // afterwards.
    old->itemsDropped (0, 0, drag);
    EXPECT_EQ (list.names(), "B dropped");
    EXPECT_EQ (old.get(), nullptr);

    // An item outside any list has nothing to be replaced in.
    TestItem loose ("loose");
    loose.itemsDropped (0, 0, drag);
    EXPECT_EQ (loose.getName(), "loose");
}

TEST_F (AudioItemTest, PreparedWithTheListsRateAndBlockSize)
{
    auto* early = list.add ("early");
    EXPECT_EQ (early->preparations, 0); // the list has no rate yet

    // Block size first, then sample rate.
    list.prepareItems (512, 48000.0);
    EXPECT_EQ (early->preparedRate, 48000.0);
    EXPECT_EQ (early->preparedBlock, 512);

    // An item added after the list was prepared is prepared on joining, with the values the list
    // has kept.
    auto* late = list.add ("late");
    EXPECT_EQ (late->preparedRate, 48000.0);
    EXPECT_EQ (late->preparedBlock, 512);

    list.releaseItems();
    EXPECT_EQ (late->releases, 1);
}

TEST_F (AudioItemTest, ClientsHearOfTheTrashAndOfTheItemsEnd)
{
    struct Client final : public AudioItemClient
    {
        void audioItemChanged (AudioItem* changed, VraktHistory* h) override { calls.push_back ({ changed, h }); }
        void audioItemDestroyed() override { destroyed = true; }
        std::vector<std::pair<AudioItem*, VraktHistory*>> calls;
        bool destroyed = false;
    };

    // Declared outside the block so that it outlives the item and can still be told of its end.
    Client client;
    {
        TestItem item ("A");
        item.addClient (&client);
        item.moveToList (&list, -1, nullptr);
        ASSERT_EQ (client.calls.size(), 1u);
        EXPECT_EQ (client.calls[0].first, &item);

        history.startTransaction ("delete");
        item.removeWithUndo (&history);
        // A null item tells the client that its item went to the trash; the history comes along.
        // The cast is needed because make_pair would otherwise deduce nullptr_t.
        EXPECT_EQ (client.calls[1], std::make_pair ((AudioItem*) nullptr, &history));

        history.undo();
        // The item lives on the stack, so it must be out of both the trash and the list, which own
        // what they hold, before the block ends. The undo does the first, this call the second.
        list.removeItem (&item);
    }
    EXPECT_TRUE (client.destroyed);
    // The client's own pointer is reset as well, so it does not dangle.
    EXPECT_EQ (client.getAudioItem(), nullptr);
}
