/*
 * Drives the editing widgets through their public calls and simulated clicks: stacks that size
 * themselves to their content, the colour button, the file row with its undo steps, and the
 * picture component. Small listeners and receivers record what reaches them. Colour and picture
 * changes are followed by pumping the message queue before anything is checked, while the file row
 * is driven with synchronous notifications. Objects that a widget refers to are declared before
 * it, so they outlive it.
 */
#include "tests/framework/gui/GuiTestSupport.h"
#include "tests/framework/gui/ParameterTestSupport.h"

#include "framework/gui/layout/ContentSizedComponent.h"
#include "framework/gui/widgets/ColorPickerButton.h"
#include "framework/gui/widgets/FilePropertyComp.h"
#include "framework/gui/widgets/ImageComp.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"

using vrakt::test::pumpPendingMessages;

namespace
{
// The destructor runs after the test body's locals are gone but before the base fixture is torn
// down, so messages still queued are delivered while that fixture exists and do not run into the
// next test.
class EditingWidgetsTest : public vrakt::test::GuiTest
{
protected:
    ~EditingWidgetsTest() override { pumpPendingMessages(); }
};

// The caller receives a bare pointer; in these tests a stack takes the component over and deletes
// it.
juce::Component* sized (int w, int h, const juce::String& name)
{
    auto* c = new juce::Component (name);
    c->setSize (w, h);
    return c;
}
} // namespace

//==============================================================================
TEST_F (EditingWidgetsTest, AStackPutsTheLastAddedFirstAndGivesEachAtLeastTheIconSize)
{
    ContentSizedComponent stack (ContentSizedComponent::vertical);
    // Only the width is given; the height of a vertical stack is worked out from its children.
    stack.setSize (50, 0);
    auto* a = sized (50, 30, "A");
    auto* b = sized (50, 10, "B");
    auto* c = sized (50, 40, "C");

    for (auto* child : { a, b, c })
        stack.addContent (child);

    stack.updateSize();
    // B is only 10 high but gets the minimum of 24, so C starts at 0, B at 40 and A at 40 + 24 =
    // 64, for a total of 94.
    EXPECT_EQ (stack.getHeight(), 40 + 24 + 30);
    EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (0, 0, 50, 40));
    EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (0, 40, 50, 24));
    EXPECT_EQ (a->getBounds(), juce::Rectangle<int> (0, 64, 50, 30));
    // The index follows the order of adding, not the position: A has index 0 although it lies
    // lowest.
    EXPECT_EQ (stack.indexOfContent (a), 0);
    EXPECT_EQ (stack.indexOfContent (c), 2);

    juce::Component stranger;
    EXPECT_EQ (stack.indexOfContent (&stranger), -1);

    // A child that grows resizes the stack.
    a->setSize (50, 60);
    // updateSize is not called in between; the child's own resize is enough to make the stack lay
    // itself out again.
    EXPECT_EQ (stack.getHeight(), 40 + 24 + 60);

    // A SafePointer turns null when its component is deleted, so it can be asked after
    // clearContent, when a, b and c themselves dangle.
    juce::Component::SafePointer<juce::Component> watched (b);
    stack.clearContent();
    EXPECT_EQ (watched.getComponent(), nullptr) << "the stack owns and deletes its children";
    EXPECT_EQ (stack.getNumChildComponents(), 0);
    stack.updateSize();
    EXPECT_EQ (stack.getHeight(), 0);
}

TEST_F (EditingWidgetsTest, AHorizontalStackGrowsInWidthAndKeepsItsHeight)
{
    ContentSizedComponent stack (ContentSizedComponent::horizontal);
    stack.setSize (0, 28);
    auto* first = sized (28, 28, "1");
    auto* second = sized (5, 28, "2");
    stack.addContent (first);
    stack.addContent (second);
    stack.updateSize();

    // The 5 wide child is widened to 24 and, being added last, comes first; the other follows at
    // 24, giving 24 + 28 = 52.
    EXPECT_EQ (stack.getBounds(), juce::Rectangle<int> (0, 0, 52, 28));
    EXPECT_EQ (second->getBounds(), juce::Rectangle<int> (0, 0, 24, 28));
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (24, 0, 28, 28));
}

//==============================================================================
namespace
{
struct CountingColourListener final : public ColorListener
{
    void colourChanged (juce::Colour c) override { heard.add (c); }
    juce::Array<juce::Colour> heard;
};

/** A colourable object that counts how often its colour is set. */
struct CountingColourable final : public SimpleColorableObject
{
    void setColour (juce::Colour c) override
    {
        // Counted before forwarding, so a call that sets the colour already held counts as well.
        ++sets;
        SimpleColorableObject::setColour (c);
    }

    int sets = 0;
};
} // namespace

TEST_F (EditingWidgetsTest, ASelectorColourReachesEachListenerOnce)
{
    ColorPickerButton button (juce::Colours::red);
    CountingColourListener one, two;
    button.addColorListener (&one);
    // The same listener is added twice on purpose: it must still hear a change only once.
    button.addColorListener (&one);
    button.addColorListener (&two);
    // Messages left from construction are delivered and forgotten first, so the arrays checked
    // below hold nothing but the change made next.
    pumpPendingMessages();
    one.heard.clear();
    two.heard.clear();

    button.getSelector().setCurrentColour (juce::Colours::green, juce::sendNotification);
    pumpPendingMessages();
    EXPECT_EQ (one.heard, juce::Array<juce::Colour> ({ juce::Colours::green }));
    EXPECT_EQ (two.heard, juce::Array<juce::Colour> ({ juce::Colours::green }));

    auto& selector = button.getSelector();
    EXPECT_EQ (selector.getWidth(), 300);
    EXPECT_EQ (selector.getHeight(), 300);
    EXPECT_EQ (selector.findColour (juce::Slider::thumbColourId), look.accentColour);
}

TEST_F (EditingWidgetsTest, AnObjectsColourChangeComesBackWithoutLooping)
{
    CountingColourable object;
    object.setColour (juce::Colours::blue);
    object.sets = 0;

    ColorPickerButton button (&object);
    // The object is now both the source of the button's colour and a listener to it, which closes
    // the circle this test is about.
    button.addColorListener (&object);
    CountingColourListener listener;
    button.addColorListener (&listener);
    pumpPendingMessages();
    EXPECT_EQ (button.getSelector().getCurrentColour(), juce::Colours::blue);
    listener.heard.clear();
    object.sets = 0;

    // Two rounds: the object's change message, then the selector's answer to it.
    object.setColour (juce::Colours::yellow);
    pumpPendingMessages();
    pumpPendingMessages();
    EXPECT_EQ (button.getSelector().getCurrentColour(), juce::Colours::yellow);
    EXPECT_EQ (listener.heard, juce::Array<juce::Colour> ({ juce::Colours::yellow }));
    EXPECT_EQ (object.sets, 2) << "its own change and the selector's answer, which changes nothing";
    pumpPendingMessages();
    // A further round that leaves the count at 2 shows that the exchange has ended and not merely
    // paused between messages.
    EXPECT_EQ (object.sets, 2);

    // The swatch paints the colour.
    button.setSize (40, 24);
    const auto image = vrakt::test::paintInto (button);
    // Yellow is high in red and green and low in blue; the wide limits leave room for shading over
    // the swatch.
    EXPECT_GT (image.getPixelAt (20, 12).getRed(), 120);
    EXPECT_GT (image.getPixelAt (20, 12).getGreen(), 120);
    EXPECT_LT (image.getPixelAt (20, 12).getBlue(), 80);
}

TEST_F (EditingWidgetsTest, OnlyTheRightButtonOpensTheSelector)
{
    vrakt::test::ScriptedDialogService dialogs;
    ColorPickerButton button (juce::Colours::red);
    button.setBounds (0, 0, 40, 24);
    // Being on the desktop gives the button a native window of its own, and this happens before
    // the mouse helper is built on it.
    button.addToDesktop (0);
    button.setVisible (true);
    vrakt::test::PeerMouse mouse (button);

    mouse.click (button);
    pumpPendingMessages();
    EXPECT_TRUE (dialogs.questions.empty());

    mouse.click (button, juce::ModifierKeys::rightButtonModifier);
    pumpPendingMessages();
    // An assertion rather than an expectation, because the next lines index the first question and
    // would read past the end of an empty list.
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "menu");
    EXPECT_EQ (dialogs.questions[0].menuItems.size(), 1);
}

//==============================================================================
namespace
{
/** Takes only files with the extension "db". */
struct DatabaseFile final : public FileReciever
{
    // The test is separate from setFile, which stores whatever it is given; a refusal therefore
    // depends on the caller asking here first.
    bool isFileAcceptable (const juce::File& f) override { return f.hasFileExtension ("db"); }
    void setFile (const juce::File& f) override { file = f; }
    juce::File getFile() const override { return file; }

    juce::File file;
};

// The row is never handed a history. It is a child of this component, and its steps turn up in
// this history, so it finds it through its parents.
struct HistoryRoot final : public juce::Component,
                           public HistorySource
{
    VraktHistory* getHistory() override { return &history; }
    VraktHistory history;
};
} // namespace

TEST_F (EditingWidgetsTest, AnAcceptedFileIsOneChangeFileStepAndARefusedOneRecordsNothing)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // None of these files is created; the test deals only with paths.
    const auto first = folder.getChildFile ("first.db");
    const auto second = folder.getChildFile ("second.db");
    const auto refused = folder.getChildFile ("notes.txt");

    DatabaseFile receiver;
    receiver.file = first;
    HistoryRoot root;
    FilePropertyComp row ("database", &receiver, true, false, false, "*.db", {}, "(none)");
    root.addAndMakeVisible (row);
    EXPECT_EQ (row.getPreferredHeight(), 25);
    EXPECT_EQ (row.getChooser().getCurrentFile(), first);

    // The synchronous notification has done its work by the time the call returns, so no messages
    // need pumping before the checks.
    row.getChooser().setCurrentFile (refused, false, juce::sendNotificationSync);
    EXPECT_EQ (receiver.file, first);
    EXPECT_FALSE (root.history.canUndo());

    row.getChooser().setCurrentFile (second, false, juce::sendNotificationSync);
    EXPECT_EQ (receiver.file, second);
    EXPECT_EQ (root.history.getUndoDescription(), "change file");
    EXPECT_EQ (root.history.getNumActionsInCurrentTransaction(), 1);

    // Undo and redo are judged by the receiver's file, so both have to pass through it and not
    // just alter the history.
    root.history.undo();
    EXPECT_EQ (receiver.file, first);
    root.history.redo();
    EXPECT_EQ (receiver.file, second);
}

TEST_F (EditingWidgetsTest, AFileChangeWhoseReceiverIsGoneFails)
{
    // Held by pointer so that the receiver can be destroyed while the change that refers to it
    // lives on, as happens when a history outlasts an editor.
    auto receiver = std::make_unique<DatabaseFile>();
    receiver->file = juce::File ("/tmp/old.db");
    UnodableFileChange change (receiver.get(), juce::File ("/tmp/new.db"));
    EXPECT_TRUE (change.perform());
    EXPECT_EQ (receiver->file, juce::File ("/tmp/new.db"));
    EXPECT_TRUE (change.undo());
    EXPECT_EQ (receiver->file, juce::File ("/tmp/old.db"));

    receiver.reset();
    // With the receiver gone, both directions must report failure instead of reaching into the
    // deleted object.
    EXPECT_FALSE (change.perform());
    EXPECT_FALSE (change.undo());
}

TEST_F (EditingWidgetsTest, AFileChangeTheReceiverRefusesFailsAndIsNotRecorded)
{
    DatabaseFile receiver;
    receiver.file = juce::File ("/tmp/old.db");
    HistoryRoot root;

    root.history.beginNewTransaction ("change db");
    // The refusal comes back as false, and although a transaction was opened just before, there is
    // nothing to undo.
    EXPECT_FALSE (root.history.perform (new UnodableFileChange (&receiver, juce::File ("/tmp/notes.txt"))));
    EXPECT_EQ (receiver.file, juce::File ("/tmp/old.db"));
    EXPECT_FALSE (root.history.canUndo());
}

//==============================================================================
TEST_F (EditingWidgetsTest, APictureStretchesOverTheComponentAndAFileOfAnotherKindLeavesItShown)
{
    juce::TemporaryFile png (".png"), text (".txt"), broken (".png");
    {
        juce::Image picture (juce::Image::RGB, 4, 2, true);
        picture.clear (picture.getBounds(), juce::Colours::orange);
        // The stream lives only in this inner scope; leaving it flushes and closes the file, so
        // the picture is complete on disk before it is loaded.
        auto stream = png.getFile().createOutputStream();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, *stream));
    }
    ASSERT_TRUE (text.getFile().replaceWithText ("not a picture"));
    // The name promises a picture while the content is text, unlike the .txt file, which is
    // already ruled out by its kind.
    ASSERT_TRUE (broken.getFile().replaceWithText ("not a picture either"));

    ManagedFile file;
    file.setFile (png.getFile());
    ImageComp comp (&file);
    comp.setSize (40, 30);
    EXPECT_EQ (comp.getImage().getWidth(), 4);

    const auto painted = [&]
    { return vrakt::test::paintInto (comp); };

    auto image = painted();
    vrakt::test::saveCapture (image, "image-comp-stretched");

    // The 4 x 2 picture has other proportions than the 40 x 30 component. Fitted without
    // distortion it would cover 40 x 20 and leave 5 rows free above and below, so orange at (1, 1)
    // and (38, 28) proves that it is stretched.
    for (const auto p : { juce::Point<int> (1, 1), juce::Point<int> (38, 28), juce::Point<int> (20, 15) })
        EXPECT_TRUE (vrakt::test::coloursNear (image.getPixelAt (p.x, p.y), juce::Colours::orange, 8));

    file.setFile (text.getFile());
    pumpPendingMessages();
    EXPECT_EQ (comp.getImage().getWidth(), 4);
    EXPECT_TRUE (vrakt::test::coloursNear (painted().getPixelAt (20, 15), juce::Colours::orange, 8));

    // A picture file that does not read leaves only the background.
    file.setFile (broken.getFile());
    pumpPendingMessages();
    // Unlike the text file before it, this one replaces the picture: the old image is dropped even
    // though no new one could be read.
    EXPECT_FALSE (comp.getImage().isValid());
    EXPECT_TRUE (vrakt::test::coloursNear (painted().getPixelAt (20, 15), look.darkColour));
}
