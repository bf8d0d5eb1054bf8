/*
 * Checks the owning list together with its items, its undo history and the trash that deleted
 * items go to. Most cases come from a table: each runs one action on a fresh list "abcd" and
 * compares the final order, the trash, the logged events and whether an undo step is left. The
 * tests after it cover what a string of names can't show: who deletes an item, moves whose target
 * list or item is gone, asynchronous change messages, selection, the add and clear buttons, and
 * row painting.
 */
#include "ListTestSupport.h"

#include "framework/model/HistorySource.h"
#include "framework/model/MoveListItem.h"

#include "support/MessageLoopFixture.h"

using namespace vrakt::test;

namespace
{
// Makes one item per letter, front to back, and answers null once the letters are used up: "xy"
// gives x, then y, then nothing.
struct LetterFactory final : public ListItemFactory
{
    std::unique_ptr<ListItem> createListItem (const juce::XmlElement*) override
    {
        if (letters.isEmpty())
            return nullptr;

        auto item = std::make_unique<LoggingItem> (letters.substring (0, 1), log);
        letters = letters.substring (1);
        return item;
    }

    juce::String letters;
    juce::StringArray* log = nullptr;
};

/** A list "abcd" with a history; the log collects the list's ("") and the trash's ("t") listener
    calls and the items' hooks. */
struct ListFixture
{
    // The listeners are added after the fill, so the four insertions stay out of the log and each
    // scenario starts with an empty one.
    ListFixture()
    {
        fill (list, "abcd", &log);
        list.addListListener (&listListener);
        history.getTrashList().addListListener (&trashListener);
        factory.log = &log;
        list.setItemFactory (&factory);
    }

    // Searches the list first and then the trash, so an item can still be found after its
    // deletion. An unknown name throws, which fails the test instead of handing out a null
    // reference.
    ListItem& item (const char* name)
    {
        for (auto* i : list.getAllItems())
            if (i->getName() == name)
                return *i;

        for (auto* i : history.getTrashList().getAllItems())
            if (i->getName() == name)
                return *i;

        throw std::runtime_error ("no such item");
    }

    VraktHistory history;
    SimpleOwnedList list;
    juce::StringArray log;
    LoggingListener listListener { log, "" };
    LoggingListener trashListener { log, "t" };
    LetterFactory factory;
};

struct ListScenario
{
    const char* name;
    std::function<void (ListFixture&)> act;
    const char* order;
    const char* trash;
    // Compared as one string, so the order of the events counts as much as their presence.
    const char* events; // space-separated; null: not checked
    bool recorded; // whether an undo step is left
};

std::ostream& operator<< (std::ostream& os, const ListScenario& s) { return os << s.name; }

class ListScenarioTest : public ::testing::TestWithParam<ListScenario>
{
};

// Event strings read from left to right: "-b t+b" means that b left the list and then entered the
// trash, and "about:", "will:" and "trashed:" are the item's own hooks. Moving up wraps from the
// first place to the end, but moving down from the last place does not wrap. For moveToList, an
// index equal to the present one is a no-op, while -1 removes the item and appends it even if it
// was last already: b in "abcd" gives "acdb".
const ListScenario listScenarios[] = {
    { "MoveUpOnTheFirstGoesToTheEnd", [] (ListFixture& f)
      { f.item ("a").moveUpWithUndo (&f.history); },
      "bcda",
      "",
      "-a +a",
      true },
    { "MoveUpInTheMiddle", [] (ListFixture& f)
      { f.item ("c").moveUpWithUndo (&f.history); },
      "acbd",
      "",
      "-c +c",
      true },
    { "MoveDownOnTheLastKeepsTheOrderButRecords", [] (ListFixture& f)
      { f.item ("d").moveDownWithUndo (&f.history); },
      "abcd",
      "",
      "-d +d",
      true },
    { "MoveDownInTheMiddle", [] (ListFixture& f)
      { f.item ("b").moveDownWithUndo (&f.history); },
      "acbd",
      "",
      "-b +b",
      true },
    { "MoveWithoutHistoryIsNotRecorded", [] (ListFixture& f)
      { f.item ("b").moveUpWithUndo (nullptr); },
      "abcd",
      "",
      "",
      false },
    { "MoveToTheOwnIndexDoesNothing", [] (ListFixture& f)
      { f.item ("b").moveToList (&f.list, 1, nullptr); },
      "abcd",
      "",
      "",
      false },
    { "IndexMinusOneAlwaysMoves", [] (ListFixture& f)
      { f.item ("d").moveToList (&f.list, -1, nullptr); },
      "abcd",
      "",
      "-d +d",
      false },
    { "IndexMinusOneMovesToTheEnd", [] (ListFixture& f)
      { f.item ("b").moveToList (&f.list, -1, nullptr); },
      "acdb",
      "",
      "-b +b",
      false },
    { "DeletePutsTheItemInTheTrash", [] (ListFixture& f)
      { f.item ("b").removeWithUndo (&f.history); },
      "acd",
      "b",
      "about:b will:b -b t+b trashed:b",
      true },
    { "DeleteWithoutHistoryDoesNothing", [] (ListFixture& f)
      { f.item ("b").removeWithUndo (nullptr); },
      "abcd",
      "",
      "",
      false },
    { "UndoingADeleteRestoresTheIndexAndTrashesOnce", [] (ListFixture& f)
      {
         // The undo adds only "t-b +b" to the log: b returns to index 1 and no hook is called on
         // the way back.
         f.item ("b").removeWithUndo (&f.history);
         f.history.undo(); },
      "abcd",
      "",
      "about:b will:b -b t+b trashed:b t-b +b",
      false },
    { "RedoingADeleteTrashesAgain", [] (ListFixture& f)
      {
         f.item ("b").removeWithUndo (&f.history);
         f.history.undo();
         // Redo calls the trashed hook again, but not the two hooks that announced the deletion
         // the first time.
         f.history.redo(); },
      "acd",
      "b",
      "about:b will:b -b t+b trashed:b t-b +b -b t+b trashed:b",
      true },
    { "AddIsAMoveFromNowhere", [] (ListFixture& f)
      {
         f.factory.letters = "e";
         // The new item has no list to leave, so there is no "-e" before "+e".
         f.list.addNewItem (&f.history); },
      "abcde",
      "",
      "will:e +e",
      true },
    { "UndoingAnAddPutsTheItemInTheTrash", [] (ListFixture& f)
      {
         f.factory.letters = "e";
         f.list.addNewItem (&f.history);
         // The item came from nowhere, yet undo does not delete it: it goes to the trash, with its
         // hook called.
         f.history.undo(); },
      "abcd",
      "e",
      "will:e +e -e t+e trashed:e",
      false },
    { "ClearSkipsUnremovableItemsWalkingBackwards", [] (ListFixture& f)
      {
         static_cast<LoggingItem&> (f.item ("c")).removable = false;
         // The walk goes d, c, b, a and passes over c, so the trash receives "dba", the reverse of
         // the list order.
         f.list.clearWithUndo (&f.history); },
      "c",
      "dba",
      "about:d will:d -d t+d trashed:d about:b will:b -b t+b trashed:b about:a will:a -a t+a trashed:a",
      true },
    { "UndoingAClearRestoresTheOrder", [] (ListFixture& f)
      {
         // All four moves share one transaction, so a single undo takes them all back. They are
         // undone last first: a returns to 0, b to 1, c to 2 and d to 3, each into a list that is
         // already long enough.
         f.history.startTransaction ("clear list");
         f.list.clearWithUndo (&f.history);
         f.history.undo(); },
      "abcd",
      "",
      nullptr,
      false },
    { "ClearWithoutHistoryDeletesAtOnce", [] (ListFixture& f)
      {
         static_cast<LoggingItem&> (f.item ("b")).removable = false;
         // With no history nothing passes through the trash and no hook is called; the list's
         // listener just sees the three removals.
         f.list.clearWithUndo (nullptr); },
      "b",
      "",
      "-d -c -a",
      false },
    { "MoveAllKeepsTheOrder", [] (ListFixture& f)
      { f.list.moveAllItemsTo (&f.history.getTrashList(), nullptr); },
      "",
      "abcd",
      "-a t+a trashed:a -b t+b trashed:b -c t+c trashed:c -d t+d trashed:d",
      false },
};

TEST_P (ListScenarioTest, LeavesTheExpectedListsAndEvents)
{
    const auto& scenario = GetParam();
    ListFixture f;

    scenario.act (f);

    EXPECT_EQ (namesOf (f.list), scenario.order);
    EXPECT_EQ (namesOf (f.history.getTrashList()), scenario.trash);
    // An undone step no longer counts here, as it can only be redone.
    EXPECT_EQ (f.history.canUndo(), scenario.recorded);

    if (scenario.events != nullptr)
    {
        EXPECT_EQ (f.log.joinIntoString (" "), scenario.events);
    }

    // Whatever the scenario did, each item must name the list that holds it as its parent; a move
    // that updates only one side fails here.
    for (auto* item : f.list.getAllItems())
        EXPECT_EQ (item->getParentList(), &f.list);

    for (auto* item : f.history.getTrashList().getAllItems())
        EXPECT_EQ (item->getParentList(), &f.history.getTrashList());
}

INSTANTIATE_TEST_SUITE_P (List, ListScenarioTest, ::testing::ValuesIn (listScenarios), CaseName());
} // namespace

TEST (ListTest, DeleteUndoClearLeavesTheItemAliveInItsList)
{
    ListFixture f;
    // Weak references turn null when an item is deleted, so the test can ask about b after the
    // history is cleared.
    juce::WeakReference<ListItem> b (&f.item ("b"));
    juce::WeakReference<ListItem> c (&f.item ("c"));

    f.history.startTransaction ("delete");
    b->removeWithUndo (&f.history);
    // A transaction of its own, so that the undo below brings back c and leaves b in the trash.
    f.history.startTransaction ("delete");
    c->removeWithUndo (&f.history);
    f.history.undo();
    // Drops the events of the setup, so that the check for an empty log concerns clearHistory
    // alone.
    f.log.clear();

    f.history.clearHistory();

    // The history still knew c from the undone delete, but c is back in its list and must survive
    // the clearing.
    ASSERT_NE (c.get(), nullptr);
    EXPECT_EQ (c->getParentList(), &f.list);
    EXPECT_EQ (b.get(), nullptr) << "what stayed in the trash is deleted";
    EXPECT_EQ (namesOf (f.list), "acd");
    EXPECT_EQ (f.history.getTrashList().size(), 0);
    EXPECT_TRUE (f.log.isEmpty()) << "clearing tells no listener";
    EXPECT_FALSE (f.history.canUndo());
}

TEST (ListTest, DestroyingTheHistoryDeletesTheTrash)
{
    SimpleOwnedList list;
    fill (list, "ab");
    juce::WeakReference<ListItem> a (list.getItem (0));

    {
        // The inner block ends the history before the list, so the trash has to delete a on its
        // own.
        VraktHistory history;
        a->removeWithUndo (&history);
    }

    EXPECT_EQ (a.get(), nullptr);
    EXPECT_EQ (namesOf (list), "b");
}

TEST (ListTest, InsertingAnItemAlreadyPresentStillNotifies)
{
    SimpleOwnedList list;
    fill (list, "ab");
    juce::StringArray log;
    LoggingListener listener (log, "");
    list.addListListener (&listener);

    // a is at index 0 and stays there, since inserting an item the list already has doesn't move
    // it. The listener still hears "+a", with no "-a" before it.
    list.insertItem (list.getItem (0), 1);

    EXPECT_EQ (namesOf (list), "ab");
    EXPECT_EQ (log.joinIntoString (" "), "+a");
}

TEST (ListTest, ListenersAreToldLastAddedFirst)
{
    SimpleOwnedList list;
    juce::StringArray log;
    LoggingListener first (log, "1"), second (log, "2");
    list.addListListener (&first);
    list.addListListener (&second);

    fill (list, "a");
    // Takes ownership before the item leaves its list, because an item without a parent list has
    // nobody else to delete it.
    std::unique_ptr<ListItem> a (list.getItem (0));
    a->moveToList (nullptr, -1, nullptr);

    EXPECT_EQ (log.joinIntoString (" "), "2+a 1+a 2-a 1-a");
    EXPECT_EQ (a->getParentList(), nullptr);
    EXPECT_EQ (list.size(), 0);
}

class ListChangeTest : public MessageLoopTest
{
};

TEST_F (ListChangeTest, InsertAndRemoveSendChangeMessagesEvenWhenNothingChanged)
{
    SimpleOwnedList list;
    fill (list, "a");
    ChangeCounter counter (list);
    // Delivers whatever the setup left pending before the count is reset, so that the counts 1 and
    // 2 below belong to the two calls under test.
    pumpPendingMessages();
    counter.count = 0;

    list.insertItem (list.getItem (0), 0);
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return counter.count == 1; }));

    LoggingItem stranger ("x");
    // The item was never in the list, so nothing is removed, but the message is sent all the same.
    list.removeItem (&stranger);
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return counter.count == 2; }));
    EXPECT_EQ (namesOf (list), "a");
}

TEST (ListTest, IndexOfAnItemElsewhereIsMinusOne)
{
    SimpleOwnedList list, other;
    fill (list, "ab");
    fill (other, "c");

    EXPECT_EQ (list.indexOf (other.getItem (0)), -1);
    EXPECT_EQ (list.indexOf (nullptr), -1);
    EXPECT_EQ (list.getItem (2), nullptr);
    EXPECT_EQ (list.getItem (-1), nullptr);
    EXPECT_EQ (other.getItem (0)->getIndexInList(), 0);
}

TEST (ListTest, NeighboursWrapAroundButItemAfterDoesNot)
{
    SimpleOwnedList list, single;
    fill (list, "abc");
    fill (single, "s");
    auto* a = list.getItem (0);
    auto* c = list.getItem (2);
    auto* s = single.getItem (0);
    LoggingItem loose ("x");

    // In "abc" the next item after c is a, and the previous one before a is c. getItemAfter stops
    // at the end with null instead, a lone item is its own neighbour, and an item without a list
    // has none.
    EXPECT_EQ (c->getNextItem(), a);
    EXPECT_EQ (a->getPreviousItem(), c);
    EXPECT_EQ (a->getItemAfter(), list.getItem (1));
    EXPECT_EQ (c->getItemAfter(), nullptr);
    EXPECT_EQ (s->getNextItem(), s);
    EXPECT_EQ (s->getPreviousItem(), s);
    EXPECT_EQ (loose.getNextItem(), nullptr);
    EXPECT_EQ (loose.getPreviousItem(), nullptr);
    EXPECT_LT (ListItem::compareListPositions (a, c), 0);
}

TEST (ListTest, SelectionIsTheParentListsAndClearingEmptiesIt)
{
    SimpleOwnedList list;
    fill (list, "ab");
    auto* a = list.getItem (0);
    LoggingItem loose ("x");

    list.getSelection().addToSelection (a);
    EXPECT_TRUE (a->isSelected());
    EXPECT_FALSE (list.getItem (1)->isSelected());
    EXPECT_FALSE (loose.isSelected());

    // Keeps a in the list through the clearing. Otherwise it would be deleted and the pointer
    // could not be used in the check below.
    static_cast<LoggingItem*> (a)->removable = false;
    list.clearWithUndo (nullptr);
    EXPECT_FALSE (a->isSelected());
    EXPECT_EQ (namesOf (list), "a");
}

TEST (ListTest, AddNewItemWithoutAProductRecordsNothing)
{
    VraktHistory history;
    SimpleOwnedList list;
    // Three ways to get no product follow: no factory set, a factory that answers null, and a
    // factory that was destroyed while set.
    EXPECT_EQ (list.addNewItem (&history), nullptr);

    LetterFactory factory; // makes nothing: no letters left
    list.setItemFactory (&factory);
    EXPECT_EQ (list.addNewItem (&history), nullptr);

    {
        LetterFactory gone;
        // With a letter left this factory would produce an item, so the null below shows that the
        // list noticed its end.
        gone.letters = "z";
        list.setItemFactory (&gone);
    }
    EXPECT_EQ (list.addNewItem (&history), nullptr);

    EXPECT_EQ (list.size(), 0);
    EXPECT_FALSE (history.canUndo());
}

namespace
{
/** Stands in for the editor that hands out the history. */
struct HistoryRoot final : public juce::Component, public HistorySource
{
    // May answer null, which the button listeners have to take as working without undo.
    VraktHistory* getHistory() override { return history; }
    VraktHistory* history = nullptr;
};
} // namespace

TEST (ListTest, ButtonsOpenTheirTransactionInTheHistoryAboveThem)
{
    VraktHistory history;
    HistoryRoot root;
    root.history = &history;
    juce::TextButton add, clear;
    // The listeners look for the history upwards from the clicked button, so both buttons must be
    // children of the root.
    root.addAndMakeVisible (add);
    root.addAndMakeVisible (clear);

    SimpleOwnedList list;
    LetterFactory factory;
    factory.letters = "xy";
    list.setItemFactory (&factory);

    list.getAddButtonListener()->buttonClicked (&add);
    EXPECT_EQ (namesOf (list), "x");
    EXPECT_EQ (history.getUndoDescription(), "add item");

    list.getClearButtonListener()->buttonClicked (&clear);
    EXPECT_EQ (namesOf (list), "");
    EXPECT_EQ (history.getUndoDescription(), "clear list");

    // The first undo takes back the clearing and returns x to the list; the second takes back the
    // adding and sends x to the trash.
    history.undo();
    history.undo();
    EXPECT_EQ (namesOf (list), "");
    EXPECT_EQ (namesOf (history.getTrashList()), "x");

    root.history = nullptr; // a source without history: the list works without undo
    list.getAddButtonListener()->buttonClicked (&add);
    EXPECT_EQ (namesOf (list), "y");
}

// Within one transaction a goes from "abcd" over "bacd" to "bcad". The history must keep two
// actions, of 10 units each, rather than merge them, and one undo reverts both.
TEST (ListTest, TwoMovesInOneTransactionAreKeptApart)
{
    ListFixture f;
    f.history.startTransaction ("two moves");
    f.item ("a").moveDownWithUndo (&f.history);
    f.item ("a").moveDownWithUndo (&f.history);

    EXPECT_EQ (namesOf (f.list), "bcad");
    EXPECT_EQ (f.history.getNumActionsInCurrentTransaction(), 2);
    EXPECT_EQ (f.history.getNumberOfUnitsTakenUpByStoredCommands(), 20);

    f.history.undo();
    EXPECT_EQ (namesOf (f.list), "abcd");
}

// A recorded move towards a list that was deleted since must fail and leave the item where it is,
// not take it out of its list and leave it in none.
struct VanishedListCase
{
    const char* name;
    // Chooses which way back leads to the destroyed list: redo of the only move, or undo of the
    // second one.
    bool viaRedo;
};

std::ostream& operator<< (std::ostream& os, const VanishedListCase& c) { return os << c.name; }

class VanishedListTest : public ::testing::TestWithParam<VanishedListCase>
{
};

TEST_P (VanishedListTest, FailsAndKeepsTheItemWhereItIs)
{
    VraktHistory history;
    SimpleOwnedList stays;
    auto vanishing = std::make_unique<SimpleOwnedList>();
    fill (stays, "ab");
    juce::WeakReference<ListItem> a (stays.getItem (0));

    history.startTransaction ("there");
    a->moveToList (vanishing.get(), -1, &history);

    if (GetParam().viaRedo)
    {
        // there and back: redo would go to the vanished list
        history.undo();
    }
    else
    {
        // there and on: undo of the second move would go back to the vanished list
        history.startTransaction ("on");
        a->moveToList (&stays, 0, &history);
    }

    // By now a is back in the other list on both paths, so the vanishing list is empty and takes
    // no item with it.
    vanishing.reset();
    ASSERT_NE (a.get(), nullptr);
    ASSERT_EQ (a->getParentList(), &stays);

    if (GetParam().viaRedo)
        history.redo();
    else
        history.undo();

    ASSERT_NE (a.get(), nullptr);
    EXPECT_EQ (a->getParentList(), &stays);
    EXPECT_EQ (namesOf (stays), "ab");
}

INSTANTIATE_TEST_SUITE_P (List,
                          VanishedListTest,
                          ::testing::Values (VanishedListCase { "Undo", false }, VanishedListCase { "Redo", true }),
                          CaseName());

TEST (ListTest, APerformedMoveTowardsAVanishedListAnswersFalse)
{
    VraktHistory history;
    SimpleOwnedList stays;
    fill (stays, "a");
    auto vanishing = std::make_unique<SimpleOwnedList>();

    // Built while the target still exists; the action has to notice by itself that the list is
    // gone when it is performed.
    MoveListItem move (stays.getItem (0), vanishing.get(), &history, -1);
    vanishing.reset();

    EXPECT_FALSE (move.perform());
    EXPECT_EQ (namesOf (stays), "a");
    EXPECT_TRUE (move.undo()) << "its own list is still there";
    EXPECT_EQ (namesOf (stays), "a");

    // A null target given from the start means leaving every list, unlike a target that was
    // destroyed later, so this move succeeds.
    MoveListItem leave (stays.getItem (0), nullptr, &history, -1);
    std::unique_ptr<ListItem> a (stays.getItem (0));
    EXPECT_TRUE (leave.perform()) << "leaving every list on purpose is a move";
    EXPECT_EQ (a->getParentList(), nullptr);
}

TEST (ListTest, AMoveOfADeletedItemDoesNothing)
{
    VraktHistory history;
    SimpleOwnedList list;
    fill (list, "ab");
    auto* a = list.getItem (0);

    MoveListItem move (a, &list, &history, -1);
    // removeItem only takes the item out without deleting it, so the test deletes it itself.
    list.removeItem (a);
    delete a;

    EXPECT_FALSE (move.perform());
    EXPECT_FALSE (move.undo());
    EXPECT_EQ (namesOf (list), "b");
}

TEST (ListTest, RowsAreFilledRedWhenSelectedAndUnderlinedInBlack)
{
    SimpleOwnedList list;
    fill (list, "ab");
    EXPECT_EQ (list.getNumRows(), 2);

    for (bool selected : { false, true })
    {
        // Starts out transparent, so a pixel the row doesn't paint stays transparentBlack.
        juce::Image row (juce::Image::ARGB, 8, 4, true);
        juce::Graphics g (row);
        list.paintListBoxItem (0, g, 8, 4, selected);

        EXPECT_EQ (row.getPixelAt (3, 1), selected ? juce::Colours::red : juce::Colours::transparentBlack);
        // The last of the four pixel rows holds the underline, which must stay black over the red
        // of a selected row.
        EXPECT_EQ (row.getPixelAt (3, 3), juce::Colours::black);
    }
}
