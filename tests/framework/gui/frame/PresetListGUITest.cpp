/*
 * Drives the preset bar with simulated mouse gestures and checks what reaches the product's level,
 * its preset list and the undo history. The fixture owns a frame with a one-parameter product, and
 * a host component above the bar through which the bar finds history and lock. A typical test
 * writes preset files or takes snapshots, shows the bar, queues the answers the scripted dialogs
 * are to give, clicks, and reads the three back. An answer has to be queued before the click that
 * opens its dialog, and messages have to be pumped after a click, because the bar is brought up to
 * date by posted messages.
 */
#include "tests/framework/gui/GuiTestSupport.h"
#include "tests/framework/gui/ParameterTestSupport.h"

#include "framework/frame/SimpleProduct.h"
#include "framework/gui/dnd/AudioDragAndDropContainer.h"
#include "framework/gui/frame/PresetListGUI.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/SimpleParameter.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

using vrakt::test::pumpMessagesUntil;
using vrakt::test::pumpPendingMessages;

namespace
{
const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

/** A product with a preset list and one host parameter, "level", that its presets carry. */
class BarProduct final : public SimpleProduct<Preset>
{
public:
    explicit BarProduct (VraktFrame* frame)
        : SimpleProduct<Preset> (frame, "BarProduct")
    {
        // Members are initialised before the constructor body runs, so the address handed over
        // here is that of a finished parameter, although it is declared further down.
        frame->getPluginParameters().addParameter (&level, {});
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    // The start value of 0.5 is what tests compare with to prove that a refused preset changed
    // nothing, so no test preset should carry it.
    SimpleParameter level { "level", 0.0, 1.0, 0.5 };
};

/** What the frame editor is to the bar: the history, the lock and the drag container above it. */
struct Host final : public juce::Component,
                    public AudioDragAndDropContainer,
                    public HistorySource,
                    public LockSource
{
    explicit Host (VraktFrame& f)
        : frame (f)
    {
    }

    // Hands out the frame's own history, so a step recorded through the bar is the one that the
    // tests read and undo through the fixture.
    VraktHistory* getHistory() override { return frame.getHistory(); }
    juce::CriticalSection& getLock() override { return frame.getLock(); }

    VraktFrame& frame;
};

class PresetListGUITest : public vrakt::test::GuiTest
{
protected:
    // The bar goes first, while the list and the host it refers to still exist. Messages still
    // queued are then delivered before the members are destroyed, which happens only after this
    // body.
    ~PresetListGUITest() override
    {
        bar.reset();
        pumpPendingMessages();
    }

    PresetListBase& list() { return *product->getPresetList(); }
    VraktHistory& history() { return *frame.getHistory(); }
    juce::File userFolder() const { return folders.getUser().getChildFile ("BarProduct/presets"); }

    /** A preset file of the product's state with the level set to the value, named after the file. */
    juce::File writePreset (const juce::String& name, double level, const juce::String& type = "BarProduct")
    {
        // The level is changed just long enough to be captured and is then put back, without a
        // history, so writing a file leaves neither a new value nor an undo step behind. Writing
        // "b" at 0.8 leaves the product at 0.5.
        const auto before = product->level.getValue();
        product->level.setValue (level, nullptr, {}, true);
        auto preset = product->createPreset (nullptr, 1);
        product->level.setValue (before, nullptr, {}, true);
        // Overwrites the type the product wrote. With "OtherProduct" the file is a well-formed
        // preset in the usual folder that differs from an acceptable one in its type alone.
        preset->setAttribute ("type", type);
        preset->setAttribute ("presetName", name);

        const auto file = userFolder().getChildFile (name + ".xml");
        file.getParentDirectory().createDirectory();
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and does not
        // compile in a function that returns a file.
        EXPECT_TRUE (preset->writeToFile (file, false));
        return file;
    }

    /** The bar inside the host, which is on the desktop so that mouse gestures reach it. */
    PresetListGUI& showBar (int width = 500, int height = 28)
    {
        // A second call within a test replaces the bar: the new one is built first, then the old
        // one is deleted, which also takes it out of the host.
        bar = std::make_unique<PresetListGUI> (&list(), nullptr);
        host.setBounds (0, 0, width, height);
        host.addAndMakeVisible (*bar);
        bar->setBounds (host.getLocalBounds());
        // The host stays on the desktop between calls, so it is added once and later calls only
        // change its size.
        if (! host.isOnDesktop())
            host.addToDesktop (0);

        host.setVisible (true);
        pumpPendingMessages();
        return *bar;
    }

    // Sends the gesture through the host's native peer rather than calling the button directly, so
    // visibility, enablement and position of the button count as they do for a real click.
    void click (juce::Button& button, juce::ModifierKeys mods = left)
    {
        vrakt::test::PeerMouse mouse (host);
        mouse.click (button, mods);

        // The list passes the history's change messages on with one of its own.
        pumpPendingMessages();
        // The bar may hear of a change only through the message that the list posts while the
        // first round is delivered, so a single round could leave the bar out of date.
        pumpPendingMessages();
    }

    /** The snapshot numbers in the strip, from the left. */
    juce::StringArray stripNumbers()
    {
        // The order of the children is not the order on screen: the button "1" is the last child
        // but stands leftmost. Sorting a copy by x gives what the user sees and leaves the strip
        // itself alone.
        std::vector<juce::Component*> buttons;

        for (auto* child : bar->getSnapshotList().getChildren())
            buttons.push_back (child);

        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b)
                   { return a->getX() < b->getX(); });

        juce::StringArray numbers;

        for (auto* b : buttons)
            numbers.add (static_cast<juce::Button*> (b)->getButtonText());

        return numbers;
    }

    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScriptedDialogService dialogs;
    VraktFrame frame;
    // Takes the address of the frame, as the host below does, so both have to stay declared after
    // it.
    BarProduct* product = new BarProduct (&frame);
    Host host { frame };
    std::unique_ptr<PresetListGUI> bar;
};
} // namespace

TEST_F (PresetListGUITest, LoadingAFileIsOneStepThatUndoTakesBack)
{
    const auto b = writePreset ("b", 0.8);
    auto& shown = showBar();
    // Set without a history, so 0.3 is the state before the load but no step of its own. The undo
    // below has to land on 0.3, and not on the initial 0.5.
    product->level.setValue (0.3, nullptr, {}, true);

    dialogs.fileAnswers.push_back ({ b });
    click (shown.getLoadButton());

    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "open preset");
    EXPECT_EQ (dialogs.questions[0].message, "") << "any file may be chosen; its type is checked after";
    EXPECT_EQ (product->level.getValue(), 0.8);
    EXPECT_EQ (list().getLastFile(), b);
    EXPECT_EQ (history().getUndoDescription(), "change preset");

    // One undo takes back both the level and the remembered file, which becomes the empty file
    // again because nothing had been loaded before.
    history().undo();
    EXPECT_EQ (product->level.getValue(), 0.3);
    EXPECT_EQ (list().getLastFile(), juce::File());
}

TEST_F (PresetListGUITest, APresetOfAnotherProductThroughLoadIsRefusedWithAnAlert)
{
    const auto other = writePreset ("other", 0.9, "OtherProduct");
    auto& shown = showBar();

    dialogs.fileAnswers.push_back ({ other });
    click (shown.getLoadButton());

    EXPECT_EQ (product->level.getValue(), 0.5);
    EXPECT_EQ (list().getCurrentPreset(), nullptr);
    EXPECT_FALSE (history().canUndo());
    // The first question is the file chooser, the second the alert. The size is asserted before
    // the second is read, as a missing alert would otherwise index past the end.
    ASSERT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (dialogs.questions[1].kind, "message");
    EXPECT_TRUE (dialogs.questions[1].message.contains ("other.xml"));
}

TEST_F (PresetListGUITest, NextStopsAtTheLastFileAndTheNameDimsWhenTheStateLeavesIt)
{
    writePreset ("a", 0.1);
    writePreset ("b", 0.2);
    const auto files = list().getAllPresetFiles();
    ASSERT_EQ (files.size(), 2);
    // The test does not rely on the order in which the list returns its files. The expected level
    // is found from the file at the index, so it holds whether "a" or "b" comes first.
    const auto levelOf = [&] (int index)
    { return files[index] == userFolder().getChildFile ("a.xml") ? 0.1 : 0.2; };

    auto& shown = showBar();
    list().applyPresetFile (files[0], nullptr, 1);
    pumpPendingMessages();

    // The first file is loaded, so there is nothing before it and the previous button is dimmed.
    // The comparison needs a tolerance because a component stores its alpha in eight bits: 0.3 of
    // 255 is 76.5, so it reads back as roughly 0.298 or 0.302, while 1.0 comes back exactly.
    EXPECT_NEAR (shown.getPreviousButton().getAlpha(), 0.3f, 0.01f);
    EXPECT_EQ (shown.getNextButton().getAlpha(), 1.0f);

    click (shown.getNextButton());
    EXPECT_EQ (list().getLastFile(), files[1]);
    EXPECT_EQ (product->level.getValue(), levelOf (1));
    EXPECT_EQ (shown.getPresetNameButton().getButtonText(), files[1].getFileNameWithoutExtension());
    EXPECT_EQ (shown.getPresetNameButton().getAlpha(), 1.0f);
    EXPECT_NEAR (shown.getNextButton().getAlpha(), 0.3f, 0.01f);
    EXPECT_FALSE (shown.getNextButton().isEnabled());

    // A click on the greyed button reaches nothing.
    const auto steps = history().getNumActionsInCurrentTransaction();
    click (shown.getNextButton());
    EXPECT_EQ (list().getLastFile(), files[1]);
    // The last file alone would not show a repeated load of the same preset. An unchanged count of
    // actions shows that no such load was recorded either.
    EXPECT_EQ (history().getNumActionsInCurrentTransaction(), steps);

    // An edit recorded in the history makes the state differ from the file.
    history().startTransaction ("change level");
    product->level.setValue (0.7, &history(), "change level", true);
    // Half alpha means that a file is loaded but the state has moved away from it. It may take
    // several rounds of messages to get there, so the test waits for the value instead of pumping
    // a fixed number of times.
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return std::abs (shown.getPresetNameButton().getAlpha() - 0.5f) < 0.01f; }));

    // The edit did not change which file counts as the last one, so previous steps from files[1]
    // to files[0] and does not first return to the unedited files[1].
    click (shown.getPreviousButton());
    EXPECT_EQ (list().getLastFile(), files[0]);
    EXPECT_EQ (product->level.getValue(), levelOf (0));
}

TEST_F (PresetListGUITest, ASavedPresetListsInTheMenu)
{
    auto& shown = showBar();
    const auto target = userFolder().getChildFile ("mine.xml");
    // Answers the save chooser. The file does not exist yet, so its presence after the click
    // proves that the save wrote it.
    dialogs.fileAnswers.push_back ({ target });

    click (shown.getSaveButton());
    ASSERT_TRUE (target.existsAsFile());
    EXPECT_EQ (shown.getPresetNameButton().getButtonText(), "mine");

    click (shown.getPresetNameButton());
    // The save chooser was the first question and the menu is the second, while menuPlaces has an
    // entry for the menu only. No menu answer is queued, so opening it loads nothing.
    ASSERT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (dialogs.questions[1].kind, "menu");
    EXPECT_TRUE (dialogs.questions[1].menuItems.contains ("mine"));
    ASSERT_EQ (dialogs.menuPlaces.size(), 1u);
    EXPECT_EQ (dialogs.menuPlaces[0].first, &shown.getPresetNameButton()) << "opens under its box";
    EXPECT_EQ (dialogs.menuPlaces[0].second, shown.getPresetNameButton().getWidth());
}

TEST_F (PresetListGUITest, SnapshotsShowOldestFirstInTheStripAndNewestFirstInTheMenu)
{
    auto& shown = showBar();

    for (int i = 0; i < 3; ++i)
        click (shown.getSnapshotButton());

    ASSERT_EQ (list().getNumSnapshots(), 3);
    EXPECT_EQ (stripNumbers(), juce::StringArray ({ "1", "2", "3" }));

    // The right button opens the menu: its answer 0 dismisses it.
    click (shown.getSnapshotButton(), right);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    const auto items = dialogs.questions[0].menuItems;
    // Three snapshots and the closing "clear" make four items. The strip reads 1, 2, 3 for the
    // same snapshots that the menu lists as 3, 2, 1.
    ASSERT_EQ (items.size(), 4);
    EXPECT_TRUE (items[0].startsWith ("3. "));
    EXPECT_TRUE (items[1].startsWith ("2. "));
    EXPECT_TRUE (items[2].startsWith ("1. "));
    EXPECT_EQ (items[3], "clear");
    EXPECT_EQ (list().getNumSnapshots(), 3) << "a right click takes no snapshot";

    // Alt on the strip's 2 deletes the second; the rest are numbered afresh.
    const auto second = list().getSnapshot (2)->getStringAttribute ("time");
    {
        // Alt is given twice: here for code that asks for the current modifiers, and in the click
        // for code that reads the mouse event. The enclosing braces end the override before the
        // right click further down.
        const ModifierKeysSource::ScopedOverride alt (juce::ModifierKeys::altModifier);
        juce::Button* two = nullptr;

        // Looks the button up by its text, since the child order differs from the order on screen.
        // The cast is unchecked and relies on the strip having only buttons as children.
        for (auto* child : shown.getSnapshotList().getChildren())
            if (static_cast<juce::Button*> (child)->getButtonText() == "2")
                two = static_cast<juce::Button*> (child);

        ASSERT_NE (two, nullptr);
        click (*two, left.withFlags (juce::ModifierKeys::altModifier));
    }

    ASSERT_EQ (list().getNumSnapshots(), 2);
    // The entry read at index 2 before the deletion is found at index 1 after it, so the one
    // removed lay before it and the list closed the gap.
    EXPECT_EQ (list().getSnapshot (1)->getStringAttribute ("time"), second);
    EXPECT_EQ (stripNumbers(), juce::StringArray ({ "1", "2" }));

    // The answer is an item's id and not its position: 10000 picks "clear", although that is the
    // fourth item or earlier.
    dialogs.menuAnswers.push_back (10000);
    click (shown.getSnapshotButton(), right);
    EXPECT_EQ (list().getNumSnapshots(), 0);
    EXPECT_TRUE (stripNumbers().isEmpty());
}

TEST_F (PresetListGUITest, ANumberInTheStripLoadsItsSnapshotAsOneStep)
{
    auto& shown = showBar();
    // Snapshot 1 holds 0.2 and snapshot 2 holds 0.9, while the current state becomes 0.4, which is
    // in neither. Each value read later therefore tells where it came from.
    product->level.setValue (0.2, nullptr, {}, true);
    click (shown.getSnapshotButton());
    product->level.setValue (0.9, nullptr, {}, true);
    click (shown.getSnapshotButton());
    product->level.setValue (0.4, nullptr, {}, true);

    // The last child is the oldest snapshot. Its text is asserted before the click, so a change in
    // the child order fails here and not as a puzzling wrong level.
    auto* one = shown.getSnapshotList().getChildren().getLast();
    ASSERT_NE (one, nullptr);
    ASSERT_EQ (static_cast<juce::Button*> (one)->getButtonText(), "1");
    click (*static_cast<juce::Button*> (one));

    EXPECT_EQ (product->level.getValue(), 0.2);
    EXPECT_EQ (history().getUndoDescription(), "load snapshot");
    history().undo();
    EXPECT_EQ (product->level.getValue(), 0.4);

    // From the menu, the newest first: its first item is snapshot 2.
    dialogs.menuAnswers.push_back (2);
    click (shown.getSnapshotButton(), right);
    // Snapshot 1 would give 0.2 and a dismissed menu would leave 0.4, so 0.9 can only come from
    // snapshot 2.
    EXPECT_EQ (product->level.getValue(), 0.9);
}

// Checks the whole row pixel by pixel: five square buttons as wide as the bar is high, a strip
// with one square per snapshot, and the name taking what is left.
TEST_F (PresetListGUITest, TheRowAndTheNarrowRule)
{
    struct Case
    {
        int width, snapshots;
        int stripWidth;
    };

    // The widths 221 and 220 are the two sides of the limit. At 221 one snapshot still gets its 28
    // pixels; at 220 the strip has no width, even with two snapshots.
    for (const auto& c : { Case { 500, 2, 56 }, Case { 221, 1, 28 }, Case { 220, 2, 0 }, Case { 180, 1, 0 } })
    {
        SCOPED_TRACE (c.width);
        // The list belongs to the product and outlives each bar, so snapshots of the previous case
        // would otherwise add to this one and widen the strip.
        list().clearSnapshots();

        for (int i = 0; i < c.snapshots; ++i)
            list().takeSnapshot();

        auto& shown = showBar (c.width, 28);
        // At width 500 with two snapshots the name gets 500 - 56 - 140 = 304. Next then starts at
        // 360, save at 388, the strip at 416 and the snapshot button at 472, which ends exactly at
        // 500.
        const auto name = c.width - c.stripWidth - 5 * 28;

        EXPECT_EQ (shown.getLoadButton().getBounds(), juce::Rectangle<int> (0, 0, 28, 28));
        EXPECT_EQ (shown.getPreviousButton().getBounds(), juce::Rectangle<int> (28, 0, 28, 28));
        EXPECT_EQ (shown.getPresetNameButton().getBounds(), juce::Rectangle<int> (56, 0, name, 28));
        EXPECT_EQ (shown.getNextButton().getBounds(), juce::Rectangle<int> (56 + name, 0, 28, 28));
        EXPECT_EQ (shown.getSaveButton().getBounds(), juce::Rectangle<int> (84 + name, 0, 28, 28));
        // A hidden strip keeps its place with width 0. At 220 the name is 80 wide, so the strip
        // and the snapshot button both start at 192.
        EXPECT_EQ (shown.getSnapshotList().getBounds(), juce::Rectangle<int> (112 + name, 0, c.stripWidth, 28));
        EXPECT_EQ (shown.getSnapshotButton().getBounds(), juce::Rectangle<int> (112 + name + c.stripWidth, 0, 28, 28));
    }
}

TEST_F (PresetListGUITest, TheBarGrowsItsStripWhenASnapshotIsTaken)
{
    auto& shown = showBar (500, 28);
    EXPECT_EQ (shown.getSnapshotList().getWidth(), 0);

    click (shown.getSnapshotButton());
    EXPECT_EQ (shown.getSnapshotList().getWidth(), 28);
    // The strip's 28 pixels come out of the name, which shrinks from 360 to 332, so the snapshot
    // button stays at the right edge.
    EXPECT_EQ (shown.getPresetNameButton().getWidth(), 500 - 28 - 5 * 28);
    EXPECT_EQ (shown.getSnapshotButton().getRight(), 500);
}

TEST_F (PresetListGUITest, WithoutAPresetSourceThereIsNoSaveAndNoSnapshot)
{
    // The empty third argument means no preset source. The list is declared before the bar that
    // points to it, so it is destroyed after it.
    PresetList<Preset> sourceless ("Loose", "loose", {});
    PresetListGUI looseBar (&sourceless, nullptr);
    looseBar.setSize (400, 28);

    EXPECT_FALSE (looseBar.getSaveButton().isVisible());
    EXPECT_FALSE (looseBar.getSnapshotButton().isVisible());
    // Only load, previous and next take room here, as the hidden buttons leave no gap: 400 - 84 =
    // 316 for the name.
    EXPECT_EQ (looseBar.getPresetNameButton().getBounds(), juce::Rectangle<int> (56, 0, 400 - 3 * 28, 28));
    EXPECT_EQ (looseBar.getPresetNameButton().getButtonText(), "(select Loose preset)");
}

TEST_F (PresetListGUITest, ADroppedPresetFileOfTheListsTypeLoadsAndOneOfAnotherIsRefused)
{
    const auto b = writePreset ("b", 0.8);
    const auto other = writePreset ("other", 0.9, "OtherProduct");
    auto& shown = showBar();
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();

    drag->addDraggedTaggedItem (SimpleTaggedItem (other.getFullPathName(), "OtherProduct", "other"));
    // The tag alone decides here. The file is not opened, and no dialog appears, which the single
    // question counted further down confirms.
    EXPECT_FALSE (shown.acceptsDrag (drag));

    // Marked with the list's type, but a preset of another product: the list's check refuses it.
    drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    // The drop records its step in the history that the drag carries, so without this line the
    // undo at the end of the test would have nothing to take back.
    drag->setSourceHistory (&history());
    drag->addDraggedTaggedItem (SimpleTaggedItem (other.getFullPathName(), "BarProduct", "other"));
    ASSERT_TRUE (shown.acceptsDrag (drag));
    shown.dropped (10, 10, drag);
    EXPECT_EQ (product->level.getValue(), 0.5);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");

    // The drag component is one shared instance, so it has to be cleared before each drag or the
    // refused item would still be in it.
    drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->setSourceHistory (&history());
    drag->addDraggedTaggedItem (SimpleTaggedItem (b.getFullPathName(), "BarProduct", "b"));
    shown.dropped (10, 10, drag);
    EXPECT_EQ (product->level.getValue(), 0.8);
    // The step is named differently from that of the load button, which records "change preset".
    EXPECT_EQ (history().getUndoDescription(), "load preset");

    history().undo();
    EXPECT_EQ (product->level.getValue(), 0.5);
    // The shared instance outlives this test, and it still refers to the history of a frame that
    // is about to be destroyed.
    drag->clear();
}

TEST_F (PresetListGUITest, TheBarPaintsItsControlsInOneRow)
{
    // The middle one of three is loaded, so that previous and next are both active.
    for (const auto* name : { "a", "b", "c" })
        writePreset (name, 0.1);

    list().applyPresetFile (list().getAllPresetFiles()[1], nullptr, 1);
    // The strip needs at least one snapshot to have any width. With none, the scan below would
    // visit no pixel of it and its brightness would stay at 0.
    list().takeSnapshot();
    list().takeSnapshot();
    auto& shown = showBar (500, 28);

    const auto image = vrakt::test::paintInto (shown);
    vrakt::test::saveCapture (image, "preset-bar-500x28");

    // Every control leaves a mark brighter than the bar's grey: icons, the name and the numbers.
    for (auto* c : std::initializer_list<juce::Component*> { &shown.getLoadButton(), &shown.getPreviousButton(), &shown.getPresetNameButton(), &shown.getNextButton(), &shown.getSaveButton(), &shown.getSnapshotList(), &shown.getSnapshotButton() })
    {
        SCOPED_TRACE (c->getComponentID());
        EXPECT_EQ (c->getY(), 0);
        EXPECT_EQ (c->getHeight(), 28);

        auto brightest = 0.0f;

        for (int x = c->getX(); x < c->getRight(); ++x)
            for (int y = 0; y < 28; ++y)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());

        // A control that painted nothing would show the plain grey of the bar and miss the margin
        // of 0.15. One sufficiently bright pixel is enough, so the shape of an icon may change
        // freely.
        EXPECT_GT (brightest, look.baseColour.getBrightness() + 0.15f);
    }
}

TEST_F (PresetListGUITest, DraggingFromTheNameTakesTheListAlongWithTheHistory)
{
    auto& shown = showBar();
    vrakt::test::PeerMouse mouse (host);
    // Mouse events are given in the host's coordinates, so the centre of the name button is
    // converted from its own.
    const auto from = host.getLocalPoint (&shown.getPresetNameButton(), shown.getPresetNameButton().getLocalBounds().getCentre());

    // The pointer first arrives without a button, is then pressed, and moves 30 pixels while held,
    // which is far enough to count as a drag and not as a click.
    mouse.event (from, {});
    mouse.event (from, left);
    mouse.event (from + juce::Point<int> (30, 0), left);

    EXPECT_TRUE (host.isDragAndDropActive());
    EXPECT_EQ (host.getCurrentDragDescription().toString(), DragDescriptions::source);
    auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();
    EXPECT_EQ (drag->getSourceHistory(), &history());
    EXPECT_TRUE (drag->getDragModifiers().isLeftButtonDown());
    EXPECT_EQ (drag->getNumDraggedObjects(), 1);
    // What is dragged is the list itself and not the file of the current preset; no preset has
    // been loaded at this point.
    EXPECT_EQ (drag->getDraggedTaggedItemSource(), &list());

    // Released over the bar, which does not want a list: nothing is loaded and no menu opens.
    mouse.event (from + juce::Point<int> (30, 0), {});
    // The drag does not have to end within the release event itself, so the test waits until the
    // host reports it as over.
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return ! host.isDragAndDropActive(); }));
    EXPECT_TRUE (dialogs.questions.empty());
    drag->clear();
}
