/*
 * Checks what the frame's editor shows while the pointer rests on or moves over its components: a
 * help popup beside them and a text or parameter row in the help bar. The fixture writes the help
 * file, makes the product, then the editor and finally a window whose peer receives simulated
 * mouse events. The popup reacts within the event itself, so tests look at it right after a move.
 * The bar follows a timer, so tests pump messages until it changes. Popup help depends on the
 * showHelp parameter or on held modifier keys, which the tests override for a scope.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/help/DocTool.h"
#include "framework/gui/widgets/ParameterAnalyzer.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/ModifierKeysSource.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

namespace
{
/** A plain area with a tooltip. */
struct Tip final : public juce::Component,
                   public juce::SettableTooltipClient
{
    // An empty id means that no help entry can belong to the area itself, so it has only its
    // tooltip or the entry of a parent.
    Tip (const juce::String& id, const juce::String& tooltip, juce::Rectangle<int> bounds)
    {
        setComponentID (id);
        setTooltip (tooltip);
        setBounds (bounds);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

/** The product's editor: a documented panel holding a child without entry, another documented area,
    an area that is no tooltip client, and tooltip areas without entry. */
struct HoverView final : public juce::Component
{
    HoverView()
    {
        addAndMakeVisible (panel);
        panel.addAndMakeVisible (inner);
        addAndMakeVisible (other);
        addAndMakeVisible (silent);
        addAndMakeVisible (tipped);
        addAndMakeVisible (wide);
        addAndMakeVisible (untipped);
    }

    Tip panel { "Panel", "panel tip", { 20, 20, 200, 200 } };
    Tip inner { {}, "inner tip", { 50, 50, 60, 60 } };
    Tip other { "Other", "other tip", { 300, 20, 100, 100 } };
    // Has no bounds yet; the fixture places it once the editor exists. Being a plain component, it
    // offers no tooltip at all, unlike untipped, whose tooltip is merely empty.
    juce::Component silent;
    Tip tipped { {}, "a short tip", { 20, 300, 80, 40 } };
    // Forty repeats of a 16 character phrase make 640 characters, too many for the width of the
    // help bar.
    Tip wide { {}, juce::String::repeatedString ("very long words ", 40), { 120, 300, 80, 40 } };
    // A tooltip client with nothing to say. The popup tests expect it to leave an open popup
    // alone, where silent closes it.
    Tip untipped { {}, {}, { 220, 300, 80, 40 } };
};

class HoverProduct final : public Product
{
public:
    explicit HoverProduct (VraktFrame* frame)
        : Product (frame, "HoverProduct")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // The frame's editor returns this component from getProductEditor(), and view() depends on it
    // being a HoverView.
    std::unique_ptr<juce::Component> createEditor() override { return std::make_unique<HoverView>(); }
};

class HoverHelpTest : public vrakt::test::GuiTest
{
protected:
    HoverHelpTest()
    {
        // Help texts in the product's folder, read when the product is made.
        const auto help = folders.getCommon().getChildFile ("HoverProduct").getChildFile ("help.txt");
        help.getParentDirectory().createDirectory();
        help.replaceWithText ("#Panel/The panel\nWhat the panel does.\n#Other/The other\nSomething else.\n");
        product = new HoverProduct (&frame);

        // Set before the editor is made. The size leaves room for every coordinate the tests point
        // at.
        frame.setEditorSize (1000, 700);
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
        // Needs the editor, because silent() finds the component through it.
        silent().setBounds (450, 20, 100, 100);
        // Inside a window, as hosts and the standalone show it; off the screen, where the real
        // pointer never is, so the X server reports no crossing of it between the test's own moves.
        window.setBounds (editor->getLocalBounds().withPosition (-3000, -3000));
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setVisible (true);

        // The mouse source outlives the test: a first move to where the last test left it is none.
        moveTo ({ 900, 650 });
    }

    ~HoverHelpTest() override
    {
        // Taken off the desktop first, so no further event reaches the editor while it is
        // destroyed. The messages left over are then handled while the frame still exists.
        window.removeFromDesktop();
        editor.reset();
        vrakt::test::pumpPendingMessages();
    }

    // Dereferences the cast directly, so it may be called only while the editor exists and shows a
    // HoverView.
    HoverView& view() { return *dynamic_cast<HoverView*> (editor->getProductEditor()); }
    juce::Component& silent() { return view().silent; }

    /** Moves the pointer just inside the top left corner of c, through the editor's peer; never
        twice to the same point, which JUCE would not count as a move. */
    void moveOver (juce::Component& c)
    {
        // Switches between 5 and 6, since 11 - 5 = 6 and 11 - 6 = 5. Two calls in a row for one
        // component therefore differ by a pixel in both directions.
        jiggle = 11 - jiggle;
        moveTo (editor->getLocalPoint (&c, juce::Point<int> (jiggle, jiggle)));
    }

    // Takes a point in the editor's coordinates and converts it to the window's, as the event goes
    // to the window's peer. Passing buttons turns the move into a press or a drag, and a following
    // call without them is the release.
    void moveTo (juce::Point<int> p, juce::ModifierKeys buttons = {})
    {
        // The global state is set for code that reads it during the event and cleared afterwards,
        // so that no button seems to be held between calls.
        juce::ModifierKeys::currentModifiers = buttons;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, window.getLocalPoint (editor.get(), p).toFloat(), buttons, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 30);
        juce::ModifierKeys::currentModifiers = {};
    }

    /** Two clicks in quick succession where the pointer is. */
    void doubleClick (juce::Component& c)
    {
        // Uses the current jiggle without changing it, so the clicks fall on the point of the last
        // moveOver(), which has to be called for c first.
        const auto p = editor->getLocalPoint (&c, juce::Point<int> (jiggle, jiggle));
        const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

        // Each turn is a press and a release, 30 ms apart. The second press thus comes 60 ms after
        // the first, soon enough for JUCE to count a double click.
        for (int i = 0; i < 2; ++i)
        {
            moveTo (p, left);
            moveTo (p);
        }
    }

    // Null when the bar is empty or shows something else, such as a text label, so tests can poll
    // it until the row appears.
    ParameterAnalyzer* barRow() const { return dynamic_cast<ParameterAnalyzer*> (editor->getHelpBar()->getChildComponent (0)); }

    // Looks at the same first child as barRow(). An empty result can mean an empty bar, an empty
    // label or a child of another kind.
    juce::String barText() const
    {
        auto* label = dynamic_cast<juce::Label*> (editor->getHelpBar()->getChildComponent (0));
        return label != nullptr ? label->getText() : juce::String();
    }

    void setShowHelp (bool on) { frame.getShowHelpParameter().setValue (on ? 1.0 : 0.0, nullptr, {}, true); }

    // Declared before the frame so that the temporary folders are in place when the frame is
    // constructed.
    vrakt::test::TempMakerFolders folders;
    VraktFrame frame;
    // A plain pointer for access; the fixture does not delete the product.
    HoverProduct* product = nullptr;
    juce::Component window;
    std::unique_ptr<VraktFrameGUI> editor;
    juce::int64 time = juce::Time::currentTimeMillis();
    int jiggle = 5;
};
} // namespace

TEST_F (HoverHelpTest, ThePopupNeedsShowHelpOrCtrlAltAndFollowsTheNearestEntry)
{
    ASSERT_NE (window.getPeer(), nullptr);

    moveOver (view().panel);
    EXPECT_EQ (editor->getHelpPopup(), nullptr) << "showHelp off";

    {
        // Stands in for the keys held on the keyboard until the block ends. showHelp is still off,
        // so the keys alone open the popup.
        const ModifierKeysSource::ScopedOverride ctrlAlt (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier));
        moveOver (view().inner);
        ASSERT_NE (editor->getHelpPopup(), nullptr) << "Ctrl+Alt asks for it";
        EXPECT_EQ (editor->getShownHelpComponent(), &view().panel) << "the nearest ancestor with an entry";
    }

    setShowHelp (true);
    // The pointer has not moved since the keys were let go, so this is still the popup opened with
    // Ctrl+Alt. Comparing it later shows whether it was kept or rebuilt.
    auto* first = editor->getHelpPopup();
    moveOver (view().panel);
    EXPECT_EQ (editor->getHelpPopup(), first) << "the same entry keeps the popup";
    EXPECT_EQ (first->getParentComponent(), editor.get());
    EXPECT_TRUE (first->isVisible() && first->isAlwaysOnTop());
    EXPECT_EQ (editor->getHelpText()->getParentComponent(), first);

    moveOver (view().untipped);
    EXPECT_EQ (editor->getHelpPopup(), first) << "a tooltip client without any entry leaves it";

    moveOver (view().other);
    ASSERT_NE (editor->getHelpPopup(), nullptr);
    EXPECT_EQ (editor->getShownHelpComponent(), &view().other) << "another entry replaces it";

    {
        const ModifierKeysSource::ScopedOverride alt (juce::ModifierKeys (juce::ModifierKeys::altModifier));
        moveOver (silent());
        EXPECT_NE (editor->getHelpPopup(), nullptr) << "Alt keeps it";
    }

    // The same component as in the block above, now without Alt. The one pixel shift makes it a
    // new move, so the difference in outcome comes from the key alone.
    moveOver (silent());
    EXPECT_EQ (editor->getHelpPopup(), nullptr) << "a component that is no tooltip client closes it";
    EXPECT_EQ (editor->getShownHelpComponent(), nullptr);

    moveOver (view().panel);
    ASSERT_NE (editor->getHelpPopup(), nullptr) << "and the same entry opens it again";

    const auto image = vrakt::test::paintInto (*editor);
    vrakt::test::saveCapture (image, "hover-help-popup");
    const auto popup = editor->getHelpPopup()->getBounds();
    // Converted to the editor's coordinates, which are also those of the popup's bounds, so that
    // the two can be compared.
    const auto panel = editor->getLocalArea (&view().panel, view().panel.getLocalBounds());
    EXPECT_FALSE (panel.contains (popup.getCentre())) << "next to the panel, not over it";
}

TEST_F (HoverHelpTest, ThePopupIsAThirdOfTheEditorAtLeast300AndAtMost80Percent)
{
    // One row for each limit: 1200 / 3 is 400 and stands; 600 / 3 is 200 and is raised to 300; for
    // 350 the minimum of 300 exceeds 80 percent, which is 280, so the upper limit wins.
    const struct
    {
        int editorWidth, popupWidth;
    } table[] = { { 1200, 400 }, { 600, 300 }, { 350, 280 } };

    for (const auto& row : table)
        EXPECT_EQ (VraktFrameGUI::getHelpPopupWidthFor (row.editorWidth), row.popupWidth) << row.editorWidth;

    setShowHelp (true);
    // With this width the popup may be 400 wide, and the text inside must not exceed that.
    editor->setSize (1200, 700);
    moveOver (view().panel);
    ASSERT_NE (editor->getHelpText(), nullptr);
    EXPECT_LE (editor->getHelpText()->getWidth(), 400);
    EXPECT_GT (editor->getHelpText()->getHeight(), 0);
}

TEST_F (HoverHelpTest, ThePopupLeavesTheFocusWithATextBeingTyped)
{
    // A label being edited is modal, so the mouse reaches only it: a field in a documented panel,
    // as the value in the help bar's parameter row is in the documented bar.
    juce::Label field;
    field.setEditable (true);
    // Inside the panel but clear of inner, which ends at 110, so the pointer meets the field and
    // the nearest entry is the panel's.
    field.setBounds (120, 120, 70, 24);
    view().panel.addAndMakeVisible (field);
    field.showEditor();
    // Kept for comparison: if the popup took the focus, the label would end its editing and this
    // editor would no longer be the current one.
    auto* typing = field.getCurrentTextEditor();
    ASSERT_NE (typing, nullptr);
    // Changes only the open editor. The label's own text stays empty until the edit is committed,
    // which the last check uses.
    typing->setText ("12", false);
    ASSERT_TRUE (typing->hasKeyboardFocus (false));

    setShowHelp (true);
    moveOver (field);
    ASSERT_NE (editor->getHelpPopup(), nullptr);
    EXPECT_EQ (editor->getShownHelpComponent(), &view().panel);
    EXPECT_EQ (field.getCurrentTextEditor(), typing) << "the value is still being typed";
    EXPECT_TRUE (typing->hasKeyboardFocus (false));
    EXPECT_EQ (field.getText(), "") << "and not committed";
}

TEST_F (HoverHelpTest, TheBarShowsTheEntryOrTooltipOnceTheDelayHasPassed)
{
    EXPECT_EQ (editor->getHelpDelay(), 200);

    // The documented panel shows its entry's text, a plain tip its tooltip.
    moveOver (view().panel);
    // Checked before any message is pumped, so the timer cannot have fired and the bar must still
    // be empty.
    EXPECT_EQ (barText(), "");
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([this]
                                                 { return barText().isNotEmpty(); }));
    // The entry's text is preferred to the tooltip "panel tip", and its final line break is gone.
    EXPECT_EQ (barText(), "What the panel does.");

    auto* label = editor->getHelpBar()->getChildComponent (0);
    EXPECT_EQ (label->getBounds(), editor->getHelpBar()->getLocalBounds());
    const auto image = vrakt::test::paintInto (*editor);
    vrakt::test::saveCapture (image, "hover-help-bar");

    product->getHelpDelayParameter().setValue (0.0, nullptr, {}, true);
    EXPECT_EQ (editor->getHelpDelay(), 0);
    moveOver (view().tipped);
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([this]
                                                 { return barText() == "a short tip"; }))
        << "at delay 0 on the next tick";

    moveOver (view().wide);
    // A text that does not fit is replaced as a whole by dots; no part of it is shown.
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([this]
                                                 { return barText() == "..."; }))
        << "a text wider than the bar";
}

TEST_F (HoverHelpTest, AnEmptyTooltipCancelsAndTheBarsOwnChildrenChangeNothing)
{
    moveOver (view().tipped);
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([this]
                                                 { return barText() == "a short tip"; }));

    // Starts the wait for another text. No messages are pumped before the next move, so that wait
    // is still pending when the empty tooltip cancels it.
    moveOver (view().other);
    moveOver (view().untipped);
    // The qualified name asks for the timer of the editor's HelpRenderer base, which is the one
    // that delays the bar.
    EXPECT_FALSE (editor->HelpRenderer::isTimerRunning()) << "the pending show is cancelled";
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (barText(), "a short tip") << "the bar keeps what it showed";

    // A tooltip client inside the bar, as the parts of a parameter's row are.
    auto* inBar = new Tip ({}, "inside the bar", { 0, 0, 200, 28 });
    editor->getHelpBar()->addAndMakeVisible (inBar);
    // If a part of the bar started its own help, pointing at a parameter row would replace the
    // very row the user wants to reach.
    moveOver (*inBar);
    EXPECT_FALSE (editor->HelpRenderer::isTimerRunning());
}

TEST_F (HoverHelpTest, ASliderShowsItsRowInTheBarAndANarrowOnesDoubleClickTypesThere)
{
    // Declared before the slider that points to it, so it is destroyed after the slider.
    SimpleParameter level { "level", 0.0, 1.0, 0.5 };
    ToolbarSlider slider (0, &level, {}, false);
    // Only 28 pixels wide: the value is then typed in the bar's row and not in the slider itself.
    slider.setBounds (600, 300, 28, 28);
    view().addAndMakeVisible (slider);

    moveOver (slider);
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([this]
                                                 { return barRow() != nullptr; }))
        << "the slider's own help view, after the delay";
    EXPECT_EQ (barRow()->getBounds(), editor->getHelpBar()->getLocalBounds());
    vrakt::test::saveCapture (vrakt::test::paintInto (*editor->getHelpBar()), "hover-help-slider-row");

    // Follows the moveOver() above, whose point it reuses, and needs the row to be in the bar
    // already.
    doubleClick (slider);
    ASSERT_NE (barRow(), nullptr);
    ASSERT_NE (barRow()->getEditor(), nullptr);
    auto* typing = barRow()->getEditor()->getCurrentTextEditor();
    ASSERT_NE (typing, nullptr) << "the bar's value editor is open";

    typing->setText ("0.7");
    // Return commits the typed text. The messages are pumped before the value is read, so that
    // posted work is done by then.
    typing->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    vrakt::test::pumpPendingMessages();
    EXPECT_NEAR (level.getValue(), 0.7, 1.0e-6) << "the typed value applies";
}

TEST_F (HoverHelpTest, APlainPartOfADocumentedControlExplainsItselfByTheControlsEntry)
{
    // No tooltip client and no id of its own, as a row's label or a search box's field can be.
    juce::Component part;
    // Lies inside the panel and beside inner, so the only entry on the way up is the panel's.
    part.setBounds (120, 120, 40, 40);
    view().panel.addAndMakeVisible (part);

    moveOver (part);
    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([this]
                                                 { return barText() == "What the panel does."; }))
        << barText();

    // Outside every documented control a plain component still changes nothing.
    moveOver (silent());
    // A plain component with no entry above it must not even start the timer, so the bar keeps its
    // text.
    EXPECT_FALSE (editor->HelpRenderer::isTimerRunning());
}
