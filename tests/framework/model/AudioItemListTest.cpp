/*
 * Checks an audio item list as a whole: reading and writing its XML, choosing and adding items,
 * mute and solo, drops, and lookup by id. Most tests change the list and compare its names, in
 * list order, and its active names, which leave out items that are silenced or not processed.
 * Where a history is passed, a transaction is started or the drop starts its own, replaced or
 * deleted items go to the history's trash, and undo brings them back from there. Drops read their
 * items, modifiers and history from the shared drag component, which has to be filled first.
 */
#include "AudioItemTestSupport.h"

#include "support/ScriptedDialogService.h"

#include <gtest/gtest.h>

using vrakt::test::TestItem;
using vrakt::test::TestList;
using vrakt::test::UnprocessedItem;

namespace
{
// A default juce::Uuid is a new random one, so two elements made without an id never stand for the
// same item.
std::unique_ptr<juce::XmlElement> itemElement (const juce::String& name, const juce::Uuid& id = {})
{
    auto e = std::make_unique<juce::XmlElement> ("audioitem");
    e->setAttribute ("type", "audioitem");
    e->setAttribute ("id", id.toString());
    e->setAttribute ("name", name);
    return e;
}

/** A list element holding A, a "selecteditems" entry for index 1, then B. */
juce::XmlElement listElementWithSelection()
{
    juce::XmlElement e ("audioitemlist");
    // release() because an XmlElement owns and deletes its children.
    e.addChildElement (itemElement ("A").release());
    auto* selected = e.createNewChildElement ("selecteditems");
    // The value counts items, not child elements: B is the third child but item 1.
    selected->createNewChildElement ("entry")->setAttribute ("value", 1);
    e.addChildElement (itemElement ("B").release());
    return e;
}

// The list is declared last and so destroyed before the history.
struct AudioItemListTest : public ::testing::Test
{
    VraktHistory history;
    TestList list;
};
} // namespace

TEST_F (AudioItemListTest, ReadsItemsInOrderAndTheSelectionOnlyWithFlagsZero)
{
    const auto e = listElementWithSelection();

    list.readAttributes (e, 0, nullptr);
    EXPECT_EQ (list.names(), "A B");
    ASSERT_EQ (list.getSelection().getNumSelected(), 1);
    EXPECT_EQ (list.getFirstSelectedItem(), list.getAudioItem (1));

    // The second read replaces the items instead of adding to them, and the old selection goes
    // with the old items. With flags other than 0 here, the "selecteditems" entry is passed over.
    list.readAttributes (e, 4, nullptr);
    EXPECT_EQ (list.names(), "A B");
    EXPECT_EQ (list.getSelection().getNumSelected(), 0);
}

TEST_F (AudioItemListTest, WritesEveryItemAndReadsTheListBack)
{
    list.add ("A")->setMuted (true);
    list.add ("B");

    juce::XmlElement parent ("state");
    list.writeXmlElement (parent, 0);
    auto* e = parent.getChildByName ("audioitemlist");
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getStringAttribute ("type"), "audioitemlist");
    EXPECT_EQ (e->getNumChildElements(), 2);

    TestList copy;
    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (copy.getId(), list.getId());
    EXPECT_EQ (copy.names(), "A B");
    EXPECT_TRUE (copy.getAudioItem (0)->isMuted());
    EXPECT_EQ (copy.getAudioItem (1)->getId(), list.getAudioItem (1)->getId());
    // The mute read from the element also reaches the copy's mute and solo state, which leaves A
    // out.
    EXPECT_EQ (copy.activeNames(), "B");
}

TEST_F (AudioItemListTest, AReadWithAHistoryTrashesTheOldItemsAndUndoes)
{
    list.add ("old1");
    list.add ("old2");

    history.startTransaction ("load");
    list.readAttributes (listElementWithSelection(), 0, &history);
    EXPECT_EQ (list.names(), "A B");
    // With a history the old items are kept in the trash rather than deleted; undo needs them
    // there.
    EXPECT_EQ (history.getTrashList().size(), 2);

    history.undo();
    EXPECT_EQ (list.names(), "old1 old2");
    EXPECT_EQ (history.getTrashList().size(), 2); // now the items read
    EXPECT_EQ (list.activeNames(), "old1 old2");
}

TEST_F (AudioItemListTest, ALockedItemIsReadIntoNotDuplicated)
{
    auto* locked = list.add ("locked");
    locked->getLockParameter().setValue (1.0, nullptr, {}, true);
    list.add ("free");

    juce::XmlElement state ("state");
    list.writeXmlElement (state, 0);
    // The first child of state is the list's element, and its first child is the locked item. The
    // new name shows whether a read reaches the kept object.
    state.getChildElement (0)->getChildElement (0)->setAttribute ("name", "renamed");

    // Several reloads, because a duplicated locked item would add one more name each time.
    for (int reload = 0; reload < 3; ++reload)
        list.readXmlElement (state, 0, nullptr);

    EXPECT_EQ (list.names(), "renamed free");
    // Still the same object, so pointers to a locked item survive a reload.
    EXPECT_EQ (list.getAudioItem (0), locked);

    // Read with a history, the change of the kept item is undone with the rest.
    state.getChildElement (0)->getChildElement (0)->setAttribute ("name", "again");
    history.startTransaction ("load");
    list.readXmlElement (state, 0, &history);
    EXPECT_EQ (list.names(), "again free");
    history.undo();
    EXPECT_EQ (list.names(), "renamed free");
}

TEST_F (AudioItemListTest, ChooseItemOffersTheItemsLastFirst)
{
    auto* a = list.add ("A");
    list.add ("B");
    auto* c = list.add ("C");

    vrakt::test::ScriptedDialogService dialogs;
    // One answer is used up by each call. 0 is a dismissed menu, 1 makes a new item, 2 stands for
    // none, and an item has its index plus 3: C at index 2 is 3 + 2 = 5. These numbers do not
    // follow the order in which the menu shows its entries.
    dialogs.menuAnswers = { 0, 2, 3 + 2, 1 };

    // Dismissing returns the item passed in, while choosing none returns null, so a caller can
    // tell the two apart as long as it passed an item.
    EXPECT_EQ (list.chooseItem (a), a); // dismissed
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, (juce::StringArray { "C", "B", "A", "none", "new" }));

    EXPECT_EQ (list.chooseItem (a), nullptr);
    EXPECT_EQ (list.chooseItem (nullptr), c);

    auto* made = list.chooseItem (nullptr);
    EXPECT_EQ (made, list.getAudioItem (3));
    EXPECT_EQ (list.names(), "A B C new");
}

TEST_F (AudioItemListTest, AddNewItemSelectsItAloneOrRollsBack)
{
    // Selected beforehand, so that the single selection below proves A was deselected.
    list.add ("A")->select (true);

    history.startTransaction ("add item");
    auto* made = dynamic_cast<TestItem*> (list.addNewItem (&history));
    ASSERT_NE (made, nullptr);
    EXPECT_TRUE (made->created);
    EXPECT_EQ (list.getSelection().getNumSelected(), 1);
    EXPECT_TRUE (made->isSelected());

    list.makesItems = false;
    history.startTransaction ("add nothing");
    // B joins the transaction that addNewItem finds open. When no item can be made, that whole
    // transaction is undone, so B vanishes too, while the item from the earlier transaction stays.
    list.add ("B", &history);
    EXPECT_EQ (list.addNewItem (&history), nullptr);
    EXPECT_EQ (list.names(), "A new"); // the open transaction was rolled back
}

TEST_F (AudioItemListTest, ActiveItemsFollowMuteSoloMembershipAndProcessing)
{
    list.add ("A");
    auto* b = list.add ("B");
    auto* c = list.add ("C");
    (new UnprocessedItem ("U"))->moveToList (&list, -1, nullptr);
    // U is in the list but never among the active items, as it is not processed.
    EXPECT_EQ (list.activeNames(), "A B C");

    b->setSoloed (true);
    EXPECT_EQ (list.activeNames(), "B");
    b->setMuted (true); // muting the only soloed item keeps it
    EXPECT_EQ (list.activeNames(), "B");
    b->setSoloed (false);
    // With the solo gone, the mute set on B meanwhile takes effect.
    EXPECT_EQ (list.activeNames(), "A C");

    c->select (true);
    // Passing false adds A to the selection and does not deselect it: the mute that follows
    // silences both A and C.
    list.getAudioItem (0)->select (false);
    list.setMutedForSelection (true);
    EXPECT_EQ (list.activeNames(), "");
    list.setSoloedForSelection (true);
    // Solo wins over mute, so A and C are heard although both are still muted. B is muted and not
    // soloed.
    EXPECT_EQ (list.activeNames(), "A C");

    history.startTransaction ("delete");
    // The item moves to the trash and stays alive, so c may still be used below.
    c->removeWithUndo (&history);
    EXPECT_EQ (list.activeNames(), "A");
    EXPECT_FALSE (c->isSelected());
    EXPECT_EQ (c->getMuteSoloSet(), nullptr);

    history.undo(); // back in the set, still soloed
    EXPECT_EQ (list.getMuteSoloSet().getItems().getLast(), c);
    EXPECT_TRUE (c->isAudible());
}

TEST_F (AudioItemListTest, DroppedItemsAreMovedOrCopied)
{
    TestList other;
    auto* a = other.add ("A");
    list.add ("X");
    list.add ("Y");
    auto* y = list.getAudioItem (1);

    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    // Refills the shared component for each drag. It sets the history as well, so a test that
    // wants none must clear it after this call.
    auto dragItem = [&] (AudioItem* item, juce::ModifierKeys begunWith)
    {
        drag->clear();
        drag->addDraggedItem (item);
        drag->setDragModifiers (begunWith);
        drag->setSourceHistory (&history);
    };

    dragItem (a, {});
    EXPECT_TRUE (list.isInterestedInDrag (drag));
    {
        // Alt counts at the moment of the drop, unlike the modifiers the drag was begun with. The
        // scope ends the override before the next drop.
        const ModifierKeysSource::ScopedOverride alt (juce::ModifierKeys (juce::ModifierKeys::altModifier));
        list.itemsDropped (0, 0, drag);
    }
    EXPECT_EQ (list.names(), "X Y A copy");
    EXPECT_EQ (other.names(), "A");
    EXPECT_EQ (history.getUndoDescription(), "copy");

    // The same drag without Alt now moves A itself, behind the copy made before.
    list.itemsDropped (0, 0, drag);
    EXPECT_EQ (list.names(), "X Y A copy A");
    EXPECT_EQ (other.names(), "");
    EXPECT_EQ (history.getUndoDescription(), "move");

    // A plain drop onto its own list moves an item to the end.
    dragItem (y, {});
    list.itemsDropped (0, 0, drag);
    EXPECT_EQ (list.names(), "X A copy A Y");

    // Begun with the right button or Ctrl, the drop asks; dismissing changes nothing.
    vrakt::test::ScriptedDialogService dialogs;
    // The first drop's menu is dismissed; the second answers 2, the copy entry.
    dialogs.menuAnswers = { 0, 2 };
    dragItem (y, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    list.itemsDropped (0, 0, drag);
    EXPECT_EQ (list.names(), "X A copy A Y");
    EXPECT_EQ (dialogs.questions.back().menuItems, (juce::StringArray { "move", "copy" }));
    dragItem (y, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    list.itemsDropped (0, 0, drag);
    EXPECT_EQ (list.names(), "X A copy A Y Y copy");

    // Without a history the drop still moves, only without undo.
    history.clearUndoHistory();
    dragItem (list.getAudioItem (0), {});
    drag->setSourceHistory (nullptr);
    list.itemsDropped (0, 0, drag);
    EXPECT_EQ (list.names(), "A copy A Y Y copy X");
    // The earlier steps were cleared above, so this shows that the drop itself recorded nothing.
    EXPECT_FALSE (history.canUndo());
}

TEST_F (AudioItemListTest, DroppedPresetsOfTheItemTypeBecomeItems)
{
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedTaggedItem (SimpleTaggedItem (itemElement ("P")->toString(), "audioitem", "P"));
    drag->addDraggedTaggedItem (SimpleTaggedItem ("not xml", "audioitem", "bad"));
    drag->addDraggedTaggedItem (SimpleTaggedItem (juce::String::repeatedString ("<audioitem>", 100000), "audioitem", "deep"));
    // The tag decides, not the content: this is a valid audioitem element under another type and
    // is left out. The two broken ones above have the right tag but cannot be parsed, and they do
    // not keep P from loading.
    drag->addDraggedTaggedItem (SimpleTaggedItem (itemElement ("Q")->toString(), "eqband", "Q"));
    EXPECT_TRUE (list.isInterestedInDrag (drag));

    drag->setSourceHistory (&history);
    list.itemsDropped (0, 0, drag);
    EXPECT_EQ (list.names(), "P");
    EXPECT_EQ (history.getUndoDescription(), "load preset");
    history.undo();
    EXPECT_EQ (list.names(), "");

    // The drag still holds its four entries and can be dropped again.
    drag->setSourceHistory (nullptr);
    list.itemsDropped (0, 0, drag);
    EXPECT_EQ (list.names(), "P");
}

TEST_F (AudioItemListTest, FindsTheLastItemWithAnId)
{
    auto* a = list.add ("A");
    auto* b = list.add ("B");
    // Two items now share one id, and the search returns the later one.
    b->setId (a->getId());
    EXPECT_EQ (list.findItemById (a->getId()), b);
    EXPECT_EQ (list.findItemById (juce::Uuid()), nullptr);

    // Objects that are not items of the list's class are ignored.
    struct Stranger final : public ListItem, public SimpleNamableObject
    {
    };
    Stranger stranger;
    // The stranger lives on the stack and must not end up in a list that owns its items; the size
    // stays 2.
    list.insertItem (&stranger, 0);
    EXPECT_EQ (list.size(), 2);
}
