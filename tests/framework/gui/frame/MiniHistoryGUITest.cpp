/*
 * Checks the small undo and redo widget: how its buttons follow the history, how it lays them out,
 * how its commands click them and how clearing asks first. A recorded step adds one to value when
 * performed and takes one away when undone, so value shows which way the history moved. Clicks and
 * history notices arrive as messages, so tests pump before they look. A step given a lock also
 * probes it from a second thread, which shows whether undo and redo ran under the lock of the
 * component above the widget.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/frame/MiniHistoryGUI.h"
#include "framework/model/ListItem.h"
#include "framework/model/LockSource.h"
#include "framework/model/VraktHistory.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"

#include <thread>

using vrakt::test::pumpPendingMessages;

namespace
{
/** Counts its steps, and whether another thread could take the lock while it ran. */
struct Step final : public juce::UndoableAction
{
    // Without a lock the step just counts and starts no thread.
    Step (int& v, juce::CriticalSection* l = nullptr)
        : value (v)
        , lock (l)
    {
    }

    bool perform() override { return change (1); }
    bool undo() override { return change (-1); }
    // What the undo manager counts against its storage limit. A few steps of 10 units stay far
    // below the default.
    int getSizeInUnits() override { return 10; }

    bool change (int delta)
    {
        if (lock != nullptr)
        {
            // Needs a thread of its own, because the lock is re-entrant and would let the holding
            // thread in again. Joining first makes the result visible to the test.
            std::thread other ([this]
                               {
                                   if (lock->tryEnter())
                                   {
                                       lockWasFree = true;
                                       lock->exit();
                                   } });
            other.join();
        }

        value += delta;
        return true;
    }

    int& value;
    juce::CriticalSection* lock;
    // Shared by the steps and readable after the history has deleted them. It stays true once set,
    // so clear it before the call to be measured.
    static inline bool lockWasFree = false;
};

/** An item that can wait in the trash. */
struct TrashedItem final : public ListItem,
                           public SimpleNamableObject
{
};

/** The lock the widget finds above itself. */
struct LockHost final : public juce::Component,
                        public LockSource
{
    juce::CriticalSection& getLock() override { return lock; }
    juce::CriticalSection lock;
};

class MiniHistoryGUITest : public vrakt::test::GuiTest
{
protected:
    ~MiniHistoryGUITest() override { pumpPendingMessages(); }

    // Opens a transaction for each call, so one undo takes back exactly one recorded step. The
    // history owns the new Step, and the pump lets the buttons catch up before the caller checks
    // them.
    void record (const juce::String& name, juce::CriticalSection* lock = nullptr)
    {
        history.startTransaction (name);
        history.perform (new Step (value, lock));
        pumpPendingMessages();
    }

    // Declared before the history, so it outlives the steps that hold a reference to it.
    int value = 0;
    VraktHistory history;
};
} // namespace

TEST_F (MiniHistoryGUITest, TheButtonsFollowTheHistoryAndUndoAndRedoHoldTheLockAbove)
{
    LockHost host;
    MiniHistoryGUI widget (&history);
    // The widget finds the lock through its parents, so it has to be inside the host before a
    // button is clicked.
    host.addAndMakeVisible (widget);

    auto& undo = widget.getUndoButton();
    auto& redo = widget.getRedoButton();
    EXPECT_EQ (undo.getComponentID(), "UndoButton");
    EXPECT_EQ (redo.getComponentID(), "RedoButton");
    EXPECT_EQ (undo.getIconId(), "leftComic");
    EXPECT_EQ (redo.getIconId(), "rightComic");
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_EQ (undo.getTooltip(), "undo: ");

    record ("drag band", &host.lock);
    EXPECT_TRUE (undo.isEnabled());
    EXPECT_EQ (undo.getButtonText(), "undo: drag band");
    EXPECT_EQ (undo.getTooltip(), "undo: drag band");
    EXPECT_FALSE (redo.isEnabled());
    EXPECT_EQ (redo.getTooltip(), "redo: ");

    // Recording ran the probe too and may have set the flag. It is cleared once, so the checks
    // after undo and after redo both count from here.
    Step::lockWasFree = false;
    undo.triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (value, 0);
    EXPECT_FALSE (Step::lockWasFree) << "undo runs under the lock found above the widget";
    EXPECT_FALSE (undo.isEnabled());
    EXPECT_EQ (undo.getTooltip(), "undo: ");
    EXPECT_TRUE (redo.isEnabled());
    EXPECT_EQ (redo.getTooltip(), "redo: drag band");

    redo.triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (value, 1);
    EXPECT_FALSE (Step::lockWasFree);
}

TEST_F (MiniHistoryGUITest, SideBySideWhenWideAndRedoOnTopWhenTall)
{
    MiniHistoryGUI widget (&history);

    widget.setSize (60, 28);
    // Wide: the 60 pixels are halved, with undo on the left.
    EXPECT_EQ (widget.getUndoButton().getBounds(), juce::Rectangle<int> (0, 0, 30, 28));
    EXPECT_EQ (widget.getRedoButton().getBounds(), juce::Rectangle<int> (30, 0, 30, 28));

    widget.setSize (28, 60);
    EXPECT_EQ (widget.getRedoButton().getBounds(), juce::Rectangle<int> (0, 0, 28, 30));
    EXPECT_EQ (widget.getUndoButton().getBounds(), juce::Rectangle<int> (0, 30, 28, 30));

    // The clear button gets no room at this size, though code can still trigger it.
    EXPECT_TRUE (widget.getClearButton().getBounds().isEmpty());
}

TEST_F (MiniHistoryGUITest, CommandsClickTheButtonsAndAreAlwaysActive)
{
    MiniHistoryGUI widget (&history);
    EXPECT_EQ (widget.getNextCommandTarget(), nullptr);

    juce::Array<juce::CommandID> ids;
    widget.getAllCommands (ids);
    // These ids are the widget's own; the editor offers undo and redo under 9 and 10.
    EXPECT_EQ (ids, juce::Array<juce::CommandID> ({ 200, 201 }));

    struct Case
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        int key;
    };

    // The key letter is compared in upper case, so it does not matter in which case the widget
    // registers it.
    for (const auto& c : { Case { 200, "undo", "undo last action", 'Z' }, Case { 201, "redo", "redo last action", 'Y' } })
    {
        juce::ApplicationCommandInfo info (c.id);
        widget.getCommandInfo (c.id, info);
        EXPECT_EQ (info.shortName, c.name);
        EXPECT_EQ (info.description, c.description);
        EXPECT_EQ (info.categoryName, "edit");
        EXPECT_EQ (info.flags, 0) << "active even with nothing to undo";
        ASSERT_EQ (info.defaultKeypresses.size(), 1);
        EXPECT_EQ (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) info.defaultKeypresses[0].getKeyCode()), (juce::juce_wchar) c.key);
        EXPECT_EQ (info.defaultKeypresses[0].getModifiers().getRawFlags(), juce::ModifierKeys::ctrlModifier);
    }

    juce::ApplicationCommandInfo other (7);
    // An id the widget does not know leaves the info blank, and perform answers false for it
    // below.
    widget.getCommandInfo (7, other);
    EXPECT_TRUE (other.shortName.isEmpty());

    // Nothing to undo: the click reaches a disabled button, which ignores it.
    EXPECT_TRUE (widget.perform (juce::ApplicationCommandTarget::InvocationInfo (200)));
    pumpPendingMessages();
    EXPECT_EQ (value, 0);
    EXPECT_FALSE (widget.perform (juce::ApplicationCommandTarget::InvocationInfo (7)));

    // Recording brings value to 1. Command 200 takes it back to 0 and command 201 up to 1 again,
    // each after its posted click is delivered.
    record ("drag band");
    EXPECT_TRUE (widget.perform (juce::ApplicationCommandTarget::InvocationInfo (200)));
    pumpPendingMessages();
    EXPECT_EQ (value, 0);
    EXPECT_TRUE (widget.perform (juce::ApplicationCommandTarget::InvocationInfo (201)));
    pumpPendingMessages();
    EXPECT_EQ (value, 1);
}

TEST_F (MiniHistoryGUITest, ClearAsksFirstAndEmptiesHistoryAndTrashOnlyWhenConfirmed)
{
    vrakt::test::ScriptedDialogService dialogs;
    MiniHistoryGUI widget (&history);
    record ("drag band");

    // Step puts nothing into the trash, so an item is added by hand to show that clearing empties
    // both.
    history.getTrashList().insertItem (new TrashedItem(), 0);
    ASSERT_EQ (history.getTrashList().size(), 1);

    // Answers are used up in order: the first click is refused, the second confirmed.
    dialogs.okCancelAnswers = { false, true };
    widget.getClearButton().triggerClick();
    pumpPendingMessages();
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "okCancel");
    EXPECT_EQ (dialogs.questions[0].title, "clear history");
    EXPECT_EQ (dialogs.questions[0].message, "after this you can not undo or redo anything! procceed?");
    EXPECT_TRUE (history.canUndo()) << "cancelled: nothing is cleared";
    EXPECT_EQ (history.getTrashList().size(), 1);

    widget.getClearButton().triggerClick();
    pumpPendingMessages();
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (history.getTrashList().size(), 0);
    EXPECT_FALSE (widget.getUndoButton().isEnabled());
}
