/*
 * Exercises the frame's commands at three levels: the function that fills in names and keys, the
 * base target that hands a command to the component above it, and the editor that performs them.
 * The fixture builds a frame, gives it a product and has the frame create the editor; tests then
 * query commands with infoOf and run them with perform, without going through key presses. Dialogs
 * get scripted answers and files land in temporary folders, so results are read from the product,
 * the history, the recorded questions and the disk. Where a result arrives by message, the queue
 * is pumped before it is checked.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/frame/VraktCommandTarget.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/model/SimpleParameter.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <set>
#include <thread>

using vrakt::test::pumpPendingMessages;

namespace
{
using Info = juce::ApplicationCommandInfo;
using Invocation = juce::ApplicationCommandTarget::InvocationInfo;

constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// With no key or with several, an invalid KeyPress comes back, so comparing with a real key fails
// for an extra shortcut as well as for a missing one.
juce::KeyPress onlyKeyOf (const Info& info)
{
    return info.defaultKeypresses.size() == 1 ? info.defaultKeypresses[0] : juce::KeyPress();
}

/** A target of its own that records what reaches it. */
struct RecordingTarget : public juce::Component,
                         public VraktCommandTarget
{
    bool perform (const InvocationInfo& info) override
    {
        // Answering true tells the caller that the command was handled, which ends its way up the
        // chain here.
        performed.add (info.commandID);
        return true;
    }

    juce::Array<juce::CommandID> performed;
};
} // namespace

TEST (FrameCommands, TheTableGivesNamesCategoriesAndControlKeys)
{
    struct Case
    {
        juce::CommandID id;
        const char* name;
        const char* description;
        const char* category;
        int key, modifiers;
    };

    // Command 11 has ctrl+y, the key the editor gives to redo (10). The two do not meet there,
    // because 11 is not among the commands the editor offers.
    const Case cases[] = {
        { 3, "remove", "removes the currently selected items", "edit", juce::KeyPress::deleteKey, 0 },
        { 4, "select all", "selects all items in current editor", "edit", 'a', ctrl },
        { 5, "save", "saves content of selected editor", "file", 's', ctrl },
        { 6, "save as", "saves content of selected editor, always prompting for file", "file", 's', ctrl | shift },
        { 7, "new", "blanks the currently selected editor", "file", 'n', ctrl },
        { 8, "open", "loads content for selected editor from file", "file", 'o', ctrl },
        { 11, "group", "group selected items", "edit", 'y', ctrl },
        { 12, "quit", "quit", "file", 'q', ctrl },
        { 13, "preferences", "edit preferences", "file", 'p', ctrl },
        { 14, "toggle playback", "toggles play / pause", "transport", juce::KeyPress::spaceKey, 0 },
        { 15, "toggle fullscreen", "toggles fusslcreen", "view", juce::KeyPress::F11Key, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        Info info (c.id);
        fillFrameCommandInfo (c.id, info);
        EXPECT_EQ (info.shortName, c.name);
        EXPECT_EQ (info.description, c.description);
        EXPECT_EQ (info.categoryName, c.category);
        // Zero flags mean an enabled command. Disabling depends on state, so it is left to the
        // target that offers the command.
        EXPECT_EQ (info.flags, 0);
        // The last argument is the text character. Zero makes juce::KeyPress compare by key code
        // and modifiers alone.
        EXPECT_EQ (onlyKeyOf (info), juce::KeyPress (c.key, juce::ModifierKeys (c.modifiers), 0));
    }

    // Ids without an entry must leave the info as it came, which the preset name shows. 9 and 10
    // are undo and redo: the editor names them itself, after the current history step.
    for (const juce::CommandID untouched : { 9, 10, 16, 200 })
    {
        Info info (untouched);
        info.shortName = "kept";
        fillFrameCommandInfo (untouched, info);
        EXPECT_EQ (info.shortName, "kept");
        EXPECT_TRUE (info.defaultKeypresses.isEmpty());
    }
}

TEST (VraktCommandTargetTest, WithoutAParentNothingIsActiveOrPassedOn)
{
    RecordingTarget alone;
    // Command 5 is an ordinary known id, so the disabled flag here comes from the missing parent
    // and not from the id.
    Info info (5);
    alone.getCommandInfo (5, info);
    EXPECT_NE (info.flags & Info::isDisabled, 0);
    EXPECT_EQ (alone.getNextCommandTarget(), nullptr);
    EXPECT_FALSE (alone.performOnNextTarget (Invocation (5)));

    // Inside a parent target, both go up.
    RecordingTarget parent, child;
    // The next target follows from the component tree, so adding the child is all the wiring
    // needed. Command 11 then skips the child's own perform and is recorded by the parent.
    parent.addChildComponent (child);
    EXPECT_EQ (child.getNextCommandTarget(), &parent);
    EXPECT_TRUE (child.performOnNextTarget (Invocation (11)));
    EXPECT_EQ (parent.performed, juce::Array<juce::CommandID> ({ 11 }));
}

namespace
{
/** A product with one attribute of its own, so a saved state can be read back. */
class CommandProduct final : public Product
{
    VRAKT_XMLABLE (CommandProduct)

    explicit CommandProduct (VraktFrame* frame)
        : Product (frame, "CommandProduct")
    {
        // The body runs after the members are initialised, so level is complete when its address
        // is handed over. The frame must not be null here.
        frame->getPluginParameters().addParameter (&level, {});
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Counts calls, so tests can tell a command that resets the product (7) from one that leaves
    // it alone (12).
    void reset() override { ++resets; }

    void writeAttributes (juce::XmlElement& element, int flags) const override
    {
        Product::writeAttributes (element, flags);
        element.setAttribute ("colour", colour);
    }

    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override
    {
        Product::readAttributes (element, flags, history);
        // The current value serves as the default, so an element without the attribute leaves
        // colour as it was.
        colour = element.getStringAttribute ("colour", colour);
    }

    SimpleParameter level { "level", 0.0, 1.0, 0.5 };
    juce::String colour = "red";
    int resets = 0;
};

/** An action that answers whether another thread could take the frame lock while it ran. */
struct LockProbe final : public juce::UndoableAction
{
    explicit LockProbe (juce::CriticalSection& l)
        : lock (l)
    {
    }

    bool perform() override { return probe(); }
    bool undo() override { return probe(); }

    bool probe()
    {
        // A juce::CriticalSection is re-entrant: tryEnter on the thread that already holds it
        // would succeed and prove nothing. Hence a second thread, joined before returning so that
        // its result is visible to the test.
        std::thread other ([this]
                           {
                               if (lock.tryEnter())
                               {
                                   // Set but not cleared here, so a test has to clear it before
                                   // the call it wants to measure.
                                   free = true;
                                   lock.exit();
                               } });
        other.join();
        // Reports success whatever the probe found. A false answer would tell the undo manager
        // that the step failed, and it would not keep it.
        return true;
    }

    juce::CriticalSection& lock;
    // Static, because the history owns the actions and may have deleted them by the time a test
    // reads the result.
    static inline bool free = false;
};

// Member order matters: the folders and the dialog service exist before the frame is built and
// outlive it, and the product needs the frame in its constructor.
class FrameEditorCommandsTest : public vrakt::test::GuiTest
{
protected:
    FrameEditorCommandsTest()
    {
        // Made in the constructor body, when the product member already exists, so the editor
        // finds it in the frame. The caller owns what createEditor returns.
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
    }

    ~FrameEditorCommandsTest() override
    {
        // The editor goes first, and the messages its teardown may have posted are delivered while
        // the frame, the dialogs and the folders are still there.
        editor.reset();
        pumpPendingMessages();
    }

    // Starts from a blank info each time, so the answer reflects the history at the moment of the
    // call and nothing from an earlier query.
    Info infoOf (juce::CommandID id)
    {
        Info info (id);
        editor->getCommandInfo (id, info);
        return info;
    }

    // Calls the editor directly, past the command manager, so a command flagged as disabled is
    // performed too.
    bool perform (juce::CommandID id) { return editor->perform (Invocation (id)); }

    juce::File target() const { return folders.getUser().getChildFile ("state.xml"); }

    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    VraktFrame frame;
    CommandProduct* product = new CommandProduct (&frame);
    std::unique_ptr<VraktFrameGUI> editor;
};
} // namespace

TEST_F (FrameEditorCommandsTest, TheEditorOffersItsCommandsWithKeysNoTwoOfThemShare)
{
    ASSERT_NE (editor, nullptr);
    juce::Array<juce::CommandID> ids;
    editor->getAllCommands (ids);
    // Array equality includes the order: open (8) comes before new (7).
    EXPECT_EQ (ids, juce::Array<juce::CommandID> ({ 5, 6, 8, 7, 9, 10, 12, 13, 15 }));

    EXPECT_EQ (onlyKeyOf (infoOf (5)), juce::KeyPress ('s', juce::ModifierKeys (ctrl), 0));
    EXPECT_EQ (onlyKeyOf (infoOf (6)), juce::KeyPress ('s', juce::ModifierKeys (ctrl | shift), 0));
    EXPECT_EQ (onlyKeyOf (infoOf (9)), juce::KeyPress ('z', juce::ModifierKeys (ctrl), 0));
    EXPECT_EQ (onlyKeyOf (infoOf (10)), juce::KeyPress ('y', juce::ModifierKeys (ctrl), 0));

    // They are registered with the frame, and the window's keys find each by its own key.
    std::set<juce::String> keys;

    for (auto id : ids)
    {
        SCOPED_TRACE (id);
        ASSERT_NE (frame.getCommandForID (id), nullptr);
        const auto key = onlyKeyOf (infoOf (id));
        // insert reports false in its second member when the text is already in the set. The
        // description stands in for the key, because KeyPress has no ordering that a std::set
        // could use.
        EXPECT_TRUE (keys.insert (key.getTextDescription()).second) << key.getTextDescription() << " is taken twice";
        EXPECT_EQ (frame.getKeyMappings()->findCommandForKeyPress (key), id);
    }
}

TEST_F (FrameEditorCommandsTest, UndoAndRedoNameTheStepAndRunUnderTheFrameLock)
{
    auto undo = infoOf (9);
    EXPECT_EQ (undo.shortName, "undo: ");
    EXPECT_EQ (undo.description, "undo: ");
    EXPECT_EQ (undo.categoryName, "edit");
    EXPECT_NE (undo.flags & Info::isDisabled, 0) << "nothing to undo";

    auto& history = *frame.getHistory();
    // The transaction name is what appears after "undo: " and, once the step is undone, after
    // "redo: ".
    history.startTransaction ("drag band");
    history.perform (new LockProbe (frame.getLock()));

    undo = infoOf (9);
    EXPECT_EQ (undo.shortName, "undo: drag band");
    EXPECT_EQ (undo.flags & Info::isDisabled, 0);
    EXPECT_NE (infoOf (10).flags & Info::isDisabled, 0);

    // Recording the step ran the probe as well, so the flag may already be set. Clearing it makes
    // the next check speak of the undo alone.
    LockProbe::free = false;
    EXPECT_TRUE (perform (9));
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (LockProbe::free) << "undo holds the lock the audio block takes";
    EXPECT_EQ (infoOf (10).shortName, "redo: drag band");

    EXPECT_TRUE (perform (10));
    EXPECT_TRUE (history.canUndo());
    // The flag was not cleared after the undo, so false here covers both directions.
    EXPECT_FALSE (LockProbe::free);
}

TEST_F (FrameEditorCommandsTest, CommandsThatDoNothingAnswerTrueAndFullscreenTogglesTheFlag)
{
    for (const juce::CommandID id : { 6, 8, 13 })
    {
        EXPECT_TRUE (perform (id));
        EXPECT_TRUE (dialogs.questions.empty());
    }

    EXPECT_EQ (product->resets, 0);

    // A juce::ChangeBroadcaster merges sends that are still pending. Pumping after each toggle
    // keeps the two notices apart, so the count reaches 2.
    vrakt::test::ChangeCounter changes (frame);
    const auto before = frame.getEditorFlag();
    EXPECT_TRUE (perform (15));
    pumpPendingMessages();
    EXPECT_NE (frame.getEditorFlag(), before);
    EXPECT_TRUE (perform (15));
    pumpPendingMessages();
    EXPECT_EQ (frame.getEditorFlag(), before);
    EXPECT_EQ (changes.count, 2);

    // Ids the editor does not answer go up to the next target: there is none.
    EXPECT_FALSE (perform (11));
    EXPECT_FALSE (perform (14));
}

TEST_F (FrameEditorCommandsTest, NewResetsAndQuitStaysInactiveInsideAHost)
{
    auto& history = *frame.getHistory();
    // Gives the history a step, so that its being emptied by the next command can be seen.
    history.startTransaction ("drag band");
    history.perform (new LockProbe (frame.getLock()));

    EXPECT_TRUE (perform (7));
    EXPECT_EQ (product->resets, 1);
    EXPECT_FALSE (history.canUndo());

    // Not a standalone: quit neither resets the product nor stops the message loop.
    history.startTransaction ("drag band");
    // Command 7 emptied the history, so a new step is needed to show that quit leaves it alone.
    history.perform (new LockProbe (frame.getLock()));
    const auto quit = infoOf (12);
    EXPECT_EQ (quit.shortName, "quit");
    EXPECT_NE (quit.flags & Info::isDisabled, 0);
    // Reached in spite of the disabled flag, since perform is called directly: the command counts
    // as handled but changes nothing.
    EXPECT_TRUE (perform (12));
    EXPECT_EQ (product->resets, 1);
    EXPECT_TRUE (history.canUndo());
    EXPECT_FALSE (juce::MessageManager::getInstance()->hasStopMessageBeenSent());
}

TEST_F (FrameEditorCommandsTest, SaveWritesTheProductInsideAnElementNamedAfterItThatReadsBack)
{
    // Differs from the default "red", so reading "blue" back in a new product proves that the
    // value came from the file.
    product->colour = "blue";
    // The answer has to be queued before the command runs, because the dialog takes it during
    // perform.
    dialogs.fileAnswers.push_back ({ target() });
    EXPECT_TRUE (perform (5));

    // One question means that a successful save shows no message afterwards.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "files");
    EXPECT_EQ (dialogs.questions[0].title, "save");
    EXPECT_EQ (dialogs.questions[0].message, "*.xml");

    const auto text = target().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.contains ("<!DOCTYPE"));

    const auto root = juce::parseXML (target());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "CommandProduct");
    // The root carries the product's name and wraps one child, the element the product writes for
    // itself.
    ASSERT_EQ (root->getNumChildElements(), 1);

    VraktFrame other;
    auto* reader = new CommandProduct (&other);
    EXPECT_EQ (root->getChildElement (0)->getTagName(), product->getTagName());
    // The reader gets the wrapping root as it was parsed, so a saved file can be read back without
    // unwrapping it first. It belongs to a second frame and starts with colour "red".
    reader->readXmlElement (*root, 0, nullptr);
    EXPECT_EQ (reader->colour, "blue");
}

TEST_F (FrameEditorCommandsTest, ACancelledSaveWritesNothingAndAFailedOneKeepsWhatWasThereAndSaysSo)
{
    // No file answer is queued, which the scripted service treats as a cancel. The command still
    // counts as handled.
    EXPECT_TRUE (perform (5));
    EXPECT_FALSE (target().exists());
    EXPECT_EQ (dialogs.questions.size(), 1u) << "no alert for a cancel";

    // A folder in the way cannot be replaced by the file: what it holds stays.
    const auto inside = target().getChildFile ("kept.txt");
    // The chosen path is now a folder with something in it, which makes the write fail without
    // depending on access rights.
    target().createDirectory();
    ASSERT_TRUE (inside.replaceWithText ("old"));

    dialogs.fileAnswers.push_back ({ target() });
    EXPECT_TRUE (perform (5));
    EXPECT_TRUE (target().isDirectory());
    EXPECT_EQ (inside.loadFileAsString(), "old");
    // The count runs on from the cancelled save: its file dialog, the second file dialog, then the
    // alert at index 2.
    ASSERT_EQ (dialogs.questions.size(), 3u);
    EXPECT_EQ (dialogs.questions[2].kind, "message");
    EXPECT_EQ (dialogs.questions[2].message, "Couldn't write to the specified file!");

    // No temporary file is left beside the target.
    EXPECT_EQ (target().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 0);
}
