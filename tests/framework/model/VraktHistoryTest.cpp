/*
 * Tests how undoable edits find their history, how much that history keeps, and how actions behave
 * when carried out, undone and redone. HistorySource walks up the component tree to a history; an
 * action handed to perform is carried out whether or not one is found, and a found history then
 * owns it. Later tests cover the storage limits, work put off until the render lock is free, and
 * an action that switches an object between two XML states.
 */
#include "ListTestSupport.h"

#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"
#include "framework/model/XmlAbleUndoableAction.h"

#include <thread>

using namespace vrakt::test;

namespace
{
/** Stands in for an editor or popup that hands out a history (or none). */
struct Source final : public juce::Component, public HistorySource
{
    explicit Source (VraktHistory* h)
        : history (h)
    {
    }
    VraktHistory* getHistory() override { return history; }
    VraktHistory* history;
};

/** Counts how often it is carried out and whether it still exists. */
struct CountingAction final : public juce::UndoableAction
{
    // Both references must outlive the action, since its destructor still writes the flag.
    CountingAction (int& performedCount, bool& aliveFlag)
        : performed (performedCount)
        , alive (aliveFlag)
    {
        alive = true;
    }
    ~CountingAction() override { alive = false; }

    bool perform() override { return ++performed > 0; }
    bool undo() override { return true; }

    int& performed;
    bool& alive;
};

// outer (with a history) > middle (source or plain) > inner (source or plain) > leaf
struct LookupCase
{
    const char* name;
    bool middleIsSource;
    bool middleHasHistory;
    bool innerIsSource;
    bool expectsHistory;
};

std::ostream& operator<< (std::ostream& os, const LookupCase& c) { return os << c.name; }

// Read each row as: middle is a source, middle has a history, inner is a source, a history is
// expected. In the second row the middle source answers null and the search stops there, although
// outer has a history; in the last row the null source is the start itself, so it is passed over
// and outer's history is found.
const LookupCase lookupCases[] = {
    { "NearestSourceWithHistory", true, true, false, true },
    { "NearestSourceWithoutHistoryShadowsTheOneAbove", true, false, false, false },
    { "PlainParentsAreWalkedThrough", false, false, false, true },
    { "TheComponentItselfIsNotAsked", false, false, true, true },
};

class HistoryLookupTest : public ::testing::TestWithParam<LookupCase>
{
protected:
    // Before the histories, which keep the action that reports into them until they go.
    int performed = 0;
    bool alive = false;
    VraktHistory outerHistory, middleHistory;
};

TEST_P (HistoryLookupTest, FindsTheNearestSourceAboveTheComponent)
{
    const auto& c = GetParam();
    Source outer (&outerHistory);
    Source middleSource (c.middleHasHistory ? &middleHistory : nullptr);
    juce::Component middlePlain;
    juce::Component& middle = c.middleIsSource ? static_cast<juce::Component&> (middleSource) : middlePlain;
    Source innerSource (nullptr); // the component searched from: a source without history
    juce::Component innerPlain;
    juce::Component& inner = c.innerIsSource ? static_cast<juce::Component&> (innerSource) : innerPlain;
    outer.addChildComponent (middle);
    middle.addChildComponent (inner);

    auto* expected = ! c.expectsHistory ? nullptr : (c.middleIsSource ? &middleHistory : &outerHistory);
    EXPECT_EQ (HistorySource::findHistory (&inner), expected);

    // The search result comes back, and the transaction opened here is the one the action below
    // joins, which is why the description reads "named" at the end.
    EXPECT_EQ (HistorySource::beginTransaction ("named", &inner), expected);

    // Perform takes the raw pointer over: with no history it carries the action out, deletes it
    // and answers false.
    EXPECT_EQ (HistorySource::perform (new CountingAction (performed, alive), &inner), expected != nullptr);
    EXPECT_EQ (performed, 1) << "with or without a history the action is carried out";
    EXPECT_EQ (alive, expected != nullptr) << "only a history keeps the action";

    if (expected != nullptr)
    {
        EXPECT_EQ (expected->getUndoDescription(), "named");
    }
}

INSTANTIATE_TEST_SUITE_P (HistorySource, HistoryLookupTest, ::testing::ValuesIn (lookupCases), CaseName());
} // namespace

TEST (VraktHistoryTest, WithoutAnyComponentThereIsNoHistory)
{
    juce::Component alone;
    EXPECT_EQ (HistorySource::findHistory (nullptr), nullptr);
    EXPECT_EQ (HistorySource::findHistory (&alone), nullptr);
    EXPECT_EQ (HistorySource::beginTransaction ("x", &alone), nullptr);

    int performed = 0;
    bool alive = false;
    EXPECT_FALSE (HistorySource::perform (new CountingAction (performed, alive), nullptr));
    EXPECT_EQ (performed, 1);
    EXPECT_FALSE (alive);
}

TEST (VraktHistoryTest, KeepsThirtyThousandUnitsOfTenUnitActions)
{
    VraktHistory history;
    SimpleOwnedList list;
    fill (list, "ab");

    // 3100 swaps at 10 units each ask for 31000 units; the limit of 30000 drops the oldest 100
    // transactions and leaves 3000 to undo.
    for (int i = 0; i < 3100; ++i)
    {
        history.startTransaction ("swap");
        list.getItem (0)->moveDownWithUndo (&history);
    }

    EXPECT_EQ (history.getNumberOfUnitsTakenUpByStoredCommands(), 30000);

    // undo() answers false once nothing is left, so the loop counts the stored transactions.
    int undone = 0;
    while (history.undo())
        ++undone;

    EXPECT_EQ (undone, 3000);
}

TEST (VraktHistoryTest, KeepsAtLeastThirtyTransactions)
{
    VraktHistory history;
    SimpleOwnedList list;
    fill (list, "ab");

    // 40 transactions of 200 swaps make 80000 units. The newest 30 are kept although their 60000
    // units exceed the 30000 limit, so the minimum number of transactions outranks the unit limit.
    for (int t = 0; t < 40; ++t)
    {
        history.startTransaction ("many swaps");

        for (int i = 0; i < 200; ++i)
            list.getItem (0)->moveDownWithUndo (&history);
    }

    EXPECT_EQ (history.getNumberOfUnitsTakenUpByStoredCommands(), 30 * 200 * 10);

    int undone = 0;
    while (history.undo())
        ++undone;

    EXPECT_EQ (undone, 30);
}

TEST (VraktHistoryTest, UsesTheLockItIsGiven)
{
    juce::CriticalSection frameLock;
    VraktHistory given (&frameLock), own;

    EXPECT_EQ (&given.getLock(), &frameLock);
    EXPECT_NE (&own.getLock(), &frameLock);
}

namespace
{
/** Leaves heavy work for after the edit, as a band's redesign does, and notes whether the render lock
    was free for the audio thread when that work ran. */
struct DeferringAction final : public juce::UndoableAction
{
    DeferringAction (juce::CriticalSection& renderLock, int& runsWithLockFree)
        : lock (renderLock)
        , freeRuns (runsWithLockFree)
    {
    }

    bool perform() override { return defer(); }
    bool undo() override { return defer(); }

    bool defer()
    {
        LockSource::runAfterEdit (this, [this]
                                  {
                                      bool free = false;
                                      // The lock is tried from another thread because a
                                      // CriticalSection is re-entrant: on the thread that holds
                                      // it, tryEnter would succeed and prove nothing. The join
                                      // makes the result ready to read.
                                      std::thread audio ([&]
                                                         {
                                                             free = lock.tryEnter();
                                                             if (free)
                                                                 lock.exit();
                                                         });
                                      audio.join();
                                      freeRuns += free ? 1 : 0; });
        return true;
    }

    juce::CriticalSection& lock;
    int& freeRuns;
};
} // namespace

TEST (VraktHistoryTest, WorkAnUndoOrRedoLeavesForLaterRunsOnceTheRenderLockIsFree)
{
    juce::CriticalSection renderLock;
    VraktHistory history;
    int runsWithLockFree = 0;

    history.perform (new DeferringAction (renderLock, runsWithLockFree), "edit");
    ASSERT_EQ (runsWithLockFree, 1);

    // The undo itself runs with renderLock held, but the work it leaves must wait for the release.
    // Run too early, its tryEnter would fail and the count would stay at 1.
    ASSERT_TRUE (history.undoUnder (renderLock));
    EXPECT_EQ (runsWithLockFree, 2);
    ASSERT_TRUE (history.redoUnder (renderLock));
    EXPECT_EQ (runsWithLockFree, 3);
}

namespace
{
struct Knob final : public XmlAble
{
    VRAKT_XMLABLE (Knob)

    void writeAttributes (juce::XmlElement& e, int flags) const override
    {
        XmlAble::writeAttributes (e, flags);
        e.setAttribute ("value", value);
    }

    void readAttributes (const juce::XmlElement& e, int flags, VraktHistory* h) override
    {
        XmlAble::readAttributes (e, flags, h);
        // An absent attribute keeps the present value.
        value = e.getIntAttribute ("value", value);
        lastFlags = flags;
    }

    int value = 1;
    int lastFlags = -1;
};
} // namespace

TEST (XmlAbleUndoableActionTest, SwitchesBetweenTheRecordedAndTheNewState)
{
    VraktHistory history;
    Knob knob;
    juce::XmlElement newState ("knob");
    newState.setAttribute ("value", 5);

    // The action can reach both states: 5 from newState and the knob's own 1, which undo restores.
    // The 4 is passed on as the flags of the read, as lastFlags shows.
    auto* action = new XmlAbleUndoableAction (&knob, &newState, 4);
    EXPECT_EQ (knob.value, 1) << "making the action changes nothing";

    ASSERT_TRUE (history.perform (action));
    EXPECT_EQ (knob.value, 5);
    EXPECT_EQ (knob.lastFlags, 4);

    history.undo();
    EXPECT_EQ (knob.value, 1);
    history.redo();
    EXPECT_EQ (knob.value, 5);
}

TEST (XmlAbleUndoableActionTest, AnswersFalseOnceTheObjectIsGone)
{
    auto knob = std::make_unique<Knob>();
    juce::XmlElement newState ("knob");
    XmlAbleUndoableAction action (knob.get(), &newState, 0);
    // The action outlives its knob here, as one kept in a history can. Both calls must notice this
    // and answer false instead of writing to a deleted object.
    knob.reset();

    EXPECT_FALSE (action.perform());
    EXPECT_FALSE (action.undo());
}
