/*
 * Opens the frame's own editor on a product that paints one flat colour, and checks layout, size
 * limits, painting and the way components inside reach the frame. The frame outlives its editors
 * and keeps what the next one needs: the size, the UI state and a modal component. Several tests
 * therefore close the editor and read the state or open another. The tests set the product's bars
 * and fixed bounds, and any stored size, before they open the editor.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/frame/VraktFrameGUI.h"
#include "support/HeadlessChild.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

using vrakt::test::coloursNear;

namespace
{
/** The product's editor: base grey all over. */
struct BaseGreyView final : public juce::Component
{
    // One known colour everywhere makes any pixel in the product's area a valid sample, and a veil
    // over it can be calculated.
    void paint (juce::Graphics& g) override { g.fillAll (DrommelLook::getInstance()->baseColour); }
};

/** A product whose editor paints base grey; it can ask for a fixed editor size, go without help bar
    and without the frame toolbar. */
class PaintedProduct final : public Product
{
public:
    explicit PaintedProduct (VraktFrame* frame)
        : Product (frame, "PaintedProduct")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    std::unique_ptr<juce::Component> createEditor() override { return std::make_unique<BaseGreyView>(); }
    // A null result means that the product has no such bar; otherwise the base class builds the
    // usual one.
    std::unique_ptr<juce::Component> createStatusBar() override { return withHelpBar ? Product::createStatusBar() : nullptr; }
    std::unique_ptr<juce::Component> createToolbar() override { return withToolbar ? Product::createToolbar() : nullptr; }
    // The bounds double as the switch: an empty rectangle, the default, means a freely sized
    // editor, and 400 by 200 makes it a fixed one.
    bool hasFixedEditorSize() const override { return ! fixedBounds.isEmpty(); }
    juce::Rectangle<float> getFixedEditorBounds() const override { return fixedBounds; }

    juce::Rectangle<float> fixedBounds;
    bool withHelpBar = true;
    bool withToolbar = false;
};

class VraktFrameGUITest : public vrakt::test::GuiTest
{
protected:
    ~VraktFrameGUITest() override { vrakt::test::pumpPendingMessages(); }

    std::unique_ptr<VraktFrameGUI> openEditor()
    {
        auto* editor = frame.createEditor();
        auto* frameEditor = dynamic_cast<VraktFrameGUI*> (editor);
        EXPECT_NE (frameEditor, nullptr) << "the frame opens its own editor, not JUCE's generic one";

        // An editor of another class is deleted here, as the caller could not receive it, and the
        // result is then empty. That is why the tests assert on the pointer before they use it.
        if (frameEditor == nullptr)
            delete editor;

        return std::unique_ptr<VraktFrameGUI> (frameEditor);
    }

    /** The editor of a frame whose state stored the size. */
    std::unique_ptr<VraktFrameGUI> openEditorAtAStoredSizeOf (int width, int height)
    {
        // Passes the size in as saved state, the way a reopened session would, rather than through
        // setEditorSize.
        juce::XmlElement stored ("PaintedProduct");
        stored.setAttribute ("guiw", width);
        stored.setAttribute ("guih", height);
        frame.setStateFromXml (stored);
        return openEditor();
    }

    vrakt::test::TempMakerFolders folders;
    VraktFrame frame;
    PaintedProduct* product = new PaintedProduct (&frame);
};
} // namespace

TEST_F (VraktFrameGUITest, TheToolbarOnTopTheHelpBarAlongTheBottomAndTheProductBetween)
{
    product->withToolbar = true;
    frame.setEditorSize (1000, 700);
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getComponentID(), "UI");
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    ASSERT_NE (editor->getHelpBar(), nullptr);
    EXPECT_EQ (editor->getHelpBar()->getComponentID(), "InlineHelpBar");
    EXPECT_EQ (editor->getHelpBar()->getBounds(), juce::Rectangle<int> (0, 672, 1000, 28));
    ASSERT_NE (editor->getToolbar(), nullptr);
    EXPECT_EQ (editor->getToolbar()->getBounds(), juce::Rectangle<int> (0, 0, 1000, 28));
    // The toolbar takes the top 28 pixels and the help bar the bottom 28, from 672, which leaves
    // 700 - 56 = 644 for the product.
    EXPECT_EQ (editor->getProductEditor()->getBounds(), juce::Rectangle<int> (0, 28, 1000, 644));
    EXPECT_EQ (editor->getResizeBorder().getBounds(), editor->getLocalBounds());
    EXPECT_EQ (frame.getEditorWidth(), 1000);
    EXPECT_EQ (frame.getEditorHeight(), 700);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), DrommelLook::getInstance());

    const auto image = vrakt::test::paintInto (*editor);
    vrakt::test::saveCapture (image, "frame-editor-1000x700");
    // The samples are the middle of the product, the middle of the help bar at 672 + 14 = 686, and
    // a point 14 pixels in from the toolbar's right end, where no control is in the way.
    EXPECT_TRUE (coloursNear (image.getPixelAt (500, 300), look.baseColour, 6)) << "the product";
    EXPECT_TRUE (coloursNear (image.getPixelAt (500, 686), look.darkColour, 6)) << "the help bar on the dark editor";
    EXPECT_TRUE (coloursNear (image.getPixelAt (986, 14), look.baseColour, 6)) << "the toolbar's grey, in its free end";

    // The size also travels the other way: resizing an open editor updates what the frame
    // remembers.
    editor->setSize (1200, 800);
    EXPECT_EQ (frame.getEditorWidth(), 1200);
    EXPECT_EQ (frame.getEditorHeight(), 800);
}

TEST_F (VraktFrameGUITest, TheHelpBarGrowsInWholeIconsForNarrowProducts)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    // Widths 301 and 300 are the two sides of the first step. A single row is 28 high, and from
    // there the height is a multiple of 24: 48, 72 and 96. Width 0 keeps the single row instead of
    // growing without bound.
    const struct
    {
        int width, barHeight;
    } table[] = { { 700, 28 }, { 301, 28 }, { 300, 48 }, { 250, 48 }, { 200, 72 }, { 150, 96 }, { 0, 28 } };

    for (const auto& row : table)
    {
        editor->setSize (row.width, 600);
        EXPECT_EQ (editor->getHelpBarHeight(), row.barHeight) << row.width;
        EXPECT_EQ (editor->getHelpBar()->getHeight(), row.barHeight) << row.width;
        // There is no toolbar in this test, so the product gets everything above the help bar, for
        // example 600 - 48 = 552 at width 300.
        EXPECT_EQ (editor->getProductEditor()->getHeight(), 600 - row.barHeight) << row.width;
    }
}

TEST_F (VraktFrameGUITest, PowerOffVeilsTheProductUntilItComesBack)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    // Paints the editor afresh on each call, because the veil shows in the picture only and not in
    // any bounds.
    const auto productPixel = [&editor]
    { return vrakt::test::paintInto (*editor).getPixelAt (450, 250); };

    EXPECT_TRUE (coloursNear (productPixel(), look.baseColour, 6));

    frame.getPowerParameter().setValue (0.0, nullptr, {}, true);
    vrakt::test::pumpPendingMessages();
    // The veil is dark at three quarters strength, so a quarter of the product's own colour still
    // shows through.
    EXPECT_TRUE (coloursNear (productPixel(), look.baseColour.interpolatedWith (look.darkColour, 0.75f), 4));

    frame.getPowerParameter().setValue (1.0, nullptr, {}, true);
    vrakt::test::pumpPendingMessages();
    EXPECT_TRUE (coloursNear (productPixel(), look.baseColour, 6));
}

TEST_F (VraktFrameGUITest, AStoredSmallSizeOpensSoAndTheBorderStopsAtTheProductsDefault)
{
    frame.setEditorSize (500, 300);
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 500);
    EXPECT_EQ (editor->getHeight(), 300);

    auto& constrainer = editor->getSizeConstrainer();
    // The minimum comes from the product's default and not from the opening size. An editor stored
    // smaller opens as it was, and the limit takes hold once the border is dragged.
    EXPECT_EQ (constrainer.getMinimumWidth(), 900);
    EXPECT_EQ (constrainer.getMinimumHeight(), 556);

    // A drag of the border's bottom-right corner towards nothing.
    constrainer.setBoundsForComponent (editor.get(), { 0, 0, 300, 200 }, false, false, true, true);
    // The drag asked for 300 by 200. Both sides are raised to the minimum, so the editor becomes
    // larger than the 500 by 300 it had before.
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 556);
}

// The screen limits what is shown, never what is kept: the next screen may be larger.
TEST_F (VraktFrameGUITest, AStoredSizeLargerThanTheScreenIsShownWithinItAndKeptForTheState)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;

    auto editor = openEditorAtAStoredSizeOf (20000, 20000);
    ASSERT_NE (editor, nullptr);
    // The screen limits the size, but not below the product's default. A usable area of 800 by 600
    // would give 900 by 600.
    EXPECT_EQ (editor->getWidth(), juce::jmax (area.getWidth(), 900));
    EXPECT_EQ (editor->getHeight(), juce::jmax (area.getHeight(), 556));
    // A repeated layout at the limited size must not be mistaken for a choice of the user, or it
    // would replace the stored 20000 with the size of this screen.
    editor->resized();
    EXPECT_EQ (frame.createStateXml()->getIntAttribute ("guiw"), 20000);
    EXPECT_EQ (frame.createStateXml()->getIntAttribute ("guih"), 20000);

    // A size the user drags to is theirs.
    editor->setSize (1000, 700);
    // The state is read after the editor has gone, which shows that the new size is kept by the
    // frame and that closing does not bring the old one back.
    editor.reset();
    EXPECT_EQ (frame.createStateXml()->getIntAttribute ("guiw"), 1000);
    EXPECT_EQ (frame.createStateXml()->getIntAttribute ("guih"), 700);
}

// A render server has no screen: there the editor opens at the stored size itself, and the state
// keeps it. Run by the test below in a child process without DISPLAY.
TEST_F (VraktFrameGUITest, HeadlessChildOpensAtTheStoredSize)
{
    // In a normal run a screen may be present and the expectations below would not hold, so the
    // test skips itself there.
    if (! vrakt::test::isHeadlessChild())
        GTEST_SKIP() << "only run as the child of the test below";

    ASSERT_EQ (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);
    auto editor = openEditorAtAStoredSizeOf (20000, 20000);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 20000);
    EXPECT_EQ (editor->getHeight(), 20000);
    editor.reset();
    EXPECT_EQ (frame.createStateXml()->getIntAttribute ("guiw"), 20000);
    EXPECT_EQ (frame.createStateXml()->getIntAttribute ("guih"), 20000);
}

TEST_F (VraktFrameGUITest, WithNoDisplayAStoredSizeIsNeitherLimitedNorLost)
{
    // Keeps a child process from starting children of its own.
    if (vrakt::test::isHeadlessChild())
        GTEST_SKIP() << "the parent's part";

    // The name is passed as text, so it has to be changed together with the test it refers to.
    const auto child = vrakt::test::runHeadlessChild ("VraktFrameGUITest.HeadlessChildOpensAtTheStoredSize");
    ASSERT_TRUE (child.finished) << child.output;
    EXPECT_EQ (child.exitCode, 0u) << child.output;
    // The exit code is not enough: a run that matches no test, or only a skipped one, also ends
    // with 0. The text shows that one test really ran and passed.
    EXPECT_TRUE (child.output.contains ("[  PASSED  ] 1 test")) << child.output;
}

TEST_F (VraktFrameGUITest, ComponentsInsideReachTheFrameThroughTheEditor)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    // Declared after the editor, so it is destroyed first and takes itself out of the product's
    // editor while that still exists.
    juce::Component inner;
    editor->getProductEditor()->addAndMakeVisible (inner);

    // Each of these searches starts at the inner component and goes up through its parents, so a
    // component needs no pointer to the frame. Addresses are compared to show that the very same
    // object is found and not an equal one.
    EXPECT_EQ (HistorySource::findHistory (&inner), frame.getHistory());
    EXPECT_EQ (&LockSource::findLock (&inner), &frame.getLock());
    EXPECT_EQ (ContextEditorManager::Source::findAbove (&inner), &frame.getContextEditorManager());
    EXPECT_EQ (UIStateSource::findFor (&inner), editor.get());
    EXPECT_EQ (editor->getUIStateElement(), &product->getUIState());
    EXPECT_EQ (editor->getProduct(), product);
    EXPECT_EQ (AudioDragAndDropContainer::findOutermost (&inner), editor.get());
    EXPECT_EQ (LayoutSlotProvider::findFor (&inner), editor.get());

    // The state element is found by this ID, so it has to be set before the state is asked for.
    inner.setComponentID ("Inner");
    auto* state = UIStateSource::getStateFor (UIStateSource::findFor (&inner), inner);
    EXPECT_EQ (product->getUIState().getChildByAttribute ("id", "Inner"), state);
}

TEST_F (VraktFrameGUITest, AModalComponentInTheProductSlotReappearsInTheNextEditor)
{
    // The safe pointer becomes null when the component is deleted, which lets the test tell a
    // component that was only detached from one that is gone.
    juce::Component::SafePointer<juce::Component> modal (new juce::Component());
    {
        auto editor = openEditor();
        ASSERT_NE (editor, nullptr);
        editor->showModalInSlot (modal, this, "product", { 10, 10, 10, 10 });
        // The backdrop covers the product's area alone, so the help bar stays free.
        EXPECT_EQ (editor->getBackdrop().getBounds(), editor->getProductEditor()->getBounds());
    }

    // Closing the editor must leave the modal component alive, since the next editor shows it
    // again without a new call. It is deleted only by hideModal below.
    ASSERT_NE (modal, nullptr);
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (modal->getParentComponent(), &editor->getBackdrop());
    EXPECT_EQ (editor->getBackdrop().getBounds(), editor->getProductEditor()->getBounds());
    editor->hideModal();
    EXPECT_EQ (modal, nullptr);
}

TEST_F (VraktFrameGUITest, AFixedSizeProductWithoutBarsCountsThemAsNothing)
{
    product->fixedBounds = { 0.0f, 0.0f, 400.0f, 200.0f };
    product->withHelpBar = false;

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getHelpBar(), nullptr);
    EXPECT_EQ (frame.getEditorWidth(), 400);
    EXPECT_EQ (frame.getEditorHeight(), 200);
    EXPECT_EQ (editor->getProductEditor()->getBounds(), juce::Rectangle<int> (0, 0, 400, 200));
    // The proportions of the fixed bounds are kept when resizing: 400 / 200 = 2. The 800 by 400
    // set below has the same ratio and, with no bars, goes to the product in full.
    EXPECT_DOUBLE_EQ (editor->getSizeConstrainer().getFixedAspectRatio(), 2.0);

    editor->setSize (800, 400);
    EXPECT_EQ (editor->getProductEditor()->getBounds(), juce::Rectangle<int> (0, 0, 800, 400));
}

namespace
{
/** A command on Ctrl+K, counting its invocations. */
struct CountingTarget final : public juce::ApplicationCommandTarget
{
    static constexpr int commandId = 4711;

    // Null ends the chain, so a command that this target does not know is not passed on to
    // another.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.add (commandId); }

    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("count", "count", "test", 0);
        info.addDefaultKeypress ('k', juce::ModifierKeys::ctrlModifier);
    }

    bool perform (const InvocationInfo&) override
    {
        ++count;
        // True reports the command as handled.
        return true;
    }

    int count = 0;
};
} // namespace

TEST_F (VraktFrameGUITest, TheEnclosingWindowGetsTheKeyMappingsUntilTheEditorGoes)
{
    CountingTarget target;
    // Registering makes the command and its default key known, while the next line decides who
    // carries it out. Both come before the editor is opened.
    frame.registerAllCommandsForTarget (&target);
    frame.setFirstCommandTarget (&target);

    juce::DocumentWindow window ("TarnvelPro", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    juce::Component content; // JUCE's standalone puts the editor in a content component like this
    content.setSize (900, 556);
    window.setContentNonOwned (&content, true);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const juce::KeyPress ctrlK ('k', juce::ModifierKeys::ctrlModifier, 0);

    // A press goes to the focused component when there is one, whichever window's peer takes it:
    // with none, it goes to that window.
    const auto press = [&ctrlK] (juce::ComponentPeer* p)
    {
        juce::Component::unfocusAllComponents();
        return p->handleKeyPress (ctrlK);
    };

    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    // The editor finds its window only once it has been placed inside one, here two levels down,
    // within the content component.
    content.addAndMakeVisible (*editor);
    EXPECT_EQ (editor->getWindow(), &window);

    EXPECT_TRUE (press (peer));
    // A true result of the key press means only that the key was recognised. The command itself
    // runs by message, so the count is awaited.
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return target.count == 1; }));

    // Moved into another window, the editor takes its key mappings along.
    juce::DocumentWindow other ("other", juce::Colours::black, juce::DocumentWindow::allButtons, true);
    // The window does not own the editor, so the unique pointer remains the one to delete it.
    other.setContentNonOwned (editor.get(), true);
    other.setVisible (true);
    EXPECT_EQ (editor->getWindow(), &other);
    // The first window is still open and gets the same press, so a false result shows that the
    // mappings left it with the editor.
    EXPECT_FALSE (press (peer));
    ASSERT_NE (other.getPeer(), nullptr);
    EXPECT_TRUE (press (other.getPeer()));
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return target.count == 2; }));

    // Fetched while the window is open, which it remains, so the peer can still be pressed after
    // the editor has been deleted.
    auto* otherPeer = other.getPeer();
    editor.reset();
    EXPECT_FALSE (press (otherPeer)) << "the window no longer listens with the frame's mappings";
    // A command that was still triggered would arrive by message, so the queue is emptied before
    // the count is compared. Four presses were sent and two were accepted, which makes 2.
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (target.count, 2);

    // The target is local to this test and the frame is not, so the frame must not go on pointing
    // to it.
    frame.setFirstCommandTarget (nullptr);
}
