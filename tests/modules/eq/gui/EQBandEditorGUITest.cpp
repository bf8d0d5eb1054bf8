/*
 * Drives the editor row of one EQ band with mouse clicks, drags and typed text, and checks layout,
 * painting, linked edits and undo. The fixture puts two bands in one EQ and a third in another, so
 * that a selection can span both. A test calls open first, which builds the editor, ties it to the
 * shared selection reader and empties the undo history. After that it sets the selection, acts
 * through the mouse, and reads the band parameters and the history. Because the history starts
 * empty, a single undo followed by canUndo being false proves that an edit made one step.
 */
#include "EQGuiTestSupport.h"

#include "modules/eq/gui/EQBandEditorGUI.h"
#include "modules/eq/gui/SideChainSourceChooser.h"

using namespace vrakt::test;

namespace
{
class EQBandEditorGUITest : public EQGuiTest
{
protected:
    EQBandEditorGUITest()
    {
        own = addPeak (*eqA, "own");
        second = addPeak (*eqA, "second");
        other = addPeak (*eqB, "other");
    }

    /** The band's editor in the window, working on the band reader's selection. */
    EQBandEditorGUI& open (EQSceneBand* band, int width = 580)
    {
        // Ownership passes from the returned pointer to editorComp through release and the cast. A
        // second call destroys the earlier editor, so references taken from a previous open,
        // including its sliders, must not be used afterwards.
        editorComp.reset (dynamic_cast<EQBandEditorGUI*> (band->createEditor (nullptr).release()));
        jassert (editorComp != nullptr);
        editorComp->setSelectionSource (&reader);
        place (*editorComp, { 0, 0, width, 48 });
        // Cleared last, so that steps recorded while the bands and the editor were set up do not
        // count in later canUndo checks.
        history().clearHistory();
        return *editorComp;
    }

    // The result is dereferenced unchecked, so the name must be one the editor has, and open must
    // have run before.
    ParameterSlider& slider (const char* name) { return *editorComp->findSlider (name); }

    // Screen y grows downwards, so a positive count subtracts from the start at mid-height and
    // moves up; -20 drags 20 pixels down.
    void dragUp (ParameterSlider& s, int pixels) { mouse->drag (s, { 10, s.getHeight() / 2 }, { 10, s.getHeight() / 2 - pixels }, Mouse::left); }

    EQSceneBand *own = nullptr, *second = nullptr, *other = nullptr;
    std::unique_ptr<EQBandEditorGUI> editorComp;
};
} // namespace

TEST_F (EQBandEditorGUITest, ColumnsFollowTheWidth)
{
    struct Case
    {
        int width, column, label;
    };

    // At 900 the two square buttons take 96 and the label 108, so the columns begin at 204. Nine
    // of 50 end at 654, three more at 804, and the 48 pixel linearPhase square ends at 852, which
    // leaves 48 for the delete button.
    for (const Case c : { Case { 900, 50, 108 }, Case { 1200, 69, 180 } })
    {
        auto& e = open (own, c.width);
        const int h = 48;
        SCOPED_TRACE (c.width);

        EXPECT_EQ (e.getMuteButton().getBounds(), juce::Rectangle<int> (0, 0, h, h));
        EXPECT_EQ (e.getSoloButton().getBounds(), juce::Rectangle<int> (h, 0, h, h));
        EXPECT_EQ (e.getNameLabel().getBounds(), juce::Rectangle<int> (2 * h, 0, c.label, h));

        int x = 2 * h + c.label;

        for (auto* name : { "freq", "gain", "Q", "type", "chan", "threshold", "ratio", "attack", "release" })
        {
            EXPECT_EQ (slider (name).getBounds(), juce::Rectangle<int> (x, 0, c.column, h)) << name;
            x += c.column;
        }

        EXPECT_EQ (e.getKeySourceChooser().getBounds(), juce::Rectangle<int> (x, 0, c.column, h));
        // One column lies between the chooser and range, hence two column widths from the
        // chooser's left edge.
        EXPECT_EQ (slider ("range").getX(), x + 2 * c.column);
        EXPECT_EQ (slider ("linearPhase").getBounds(), juce::Rectangle<int> (x + 3 * c.column, 0, h, h));
        EXPECT_EQ (e.getDeleteButton().getX(), x + 3 * c.column + h);

        if (c.width == 900)
            EXPECT_EQ (e.getDeleteButton().getRight(), 900);
    }

    // Columns narrower than high: the name and three values above, wide enough to read, the dynamics below.
    for (const int width : { 500, 400, 280 })
    {
        auto& e = open (own, width);
        SCOPED_TRACE (width);
        // Rows are half of the 48 pixel height. Width 500 gives (500 - 144) / 5 = 71, 400 gives 51
        // and 280 gives 27, so the cap of 96 is not reached here, and at 280 a value is just 3
        // pixels wider than high.
        const int r = 24, valueWidth = juce::jmin ((width - 6 * r) / 5, 4 * r);

        EXPECT_EQ (e.getNameLabel().getBounds(), juce::Rectangle<int> (2 * r, 0, width - 6 * r - 3 * valueWidth, r));
        EXPECT_EQ (slider ("freq").getBounds(), juce::Rectangle<int> (e.getNameLabel().getRight(), 0, valueWidth, r));
        EXPECT_EQ (e.getDeleteButton().getBounds(), juce::Rectangle<int> (width - r, 0, r, r));
        EXPECT_EQ (slider ("threshold").getBounds(), juce::Rectangle<int> (0, r, width / 7, r));
        // 500 / 7 rounds down to 71, and seven of those end at 497. Checking the right edge
        // instead of the width shows that the rounding leaves no gap at the end of the row.
        EXPECT_EQ (slider ("range").getRight(), width);

        for (auto* name : { "freq", "gain", "Q" })
            EXPECT_GT (slider (name).getWidth(), slider (name).getHeight()) << name << " reads across";
    }

    EXPECT_EQ (editorComp->getComponentID(), "SelectBandEditor");
    EXPECT_EQ (slider ("threshold").getComponentID(), "BandDynamicThreshold");
    EXPECT_EQ (slider ("ratio").getComponentID(), "BandDynamicRatio");
}

TEST_F (EQBandEditorGUITest, PaintsThePeakBandThenTintUnderVeil)
{
    // Set before the first paint, because the edge pixel below is expected to show the EQ's colour
    // as a clear surplus of red over green.
    eqA->setColour (juce::Colours::red);
    auto& e = open (own, 900);

    const auto plain = paintInto (e);
    saveCapture (onBase (plain), "EQBandEditorGUI-peak");

    for (auto [name, digit] : { std::pair { "freq", "1" }, { "gain", "9" }, { "Q", "2" } })
        EXPECT_TRUE (slider (name).getDisplayedText().contains (digit)) << name << ": " << slider (name).getDisplayedText();

    const auto edge = plain.getPixelAt (1, 24);
    EXPECT_GT (edge.getRed(), edge.getGreen() + 20) << edge.toDisplayString (true);

    own->setHighlighted (true);
    own->setMuted (true);
    const auto veiled = paintInto (e);
    saveCapture (onBase (veiled), "EQBandEditorGUI-muted-highlighted");

    auto& look = *DrommelLook::getInstance();
    // The expected colour is built from the plain capture, taken before the band was highlighted
    // and muted. The order matters, since overlaying is not commutative: the highlight tint goes
    // on first and the veil covers it. At this width x = 150 falls inside the name label, which
    // spans 96 to 204.
    const auto expected = plain.getPixelAt (150, 24).overlaidWith (look.accentDownColour).overlaidWith (look.veilColour);
    EXPECT_TRUE (coloursNear (veiled.getPixelAt (150, 24), expected));
}

TEST_F (EQBandEditorGUITest, AGainDragMovesEverySelectedBandOfBothEQsInOneStep)
{
    auto& e = open (own);
    auto& gain = slider ("gain");
    select (reader, { other, second, own });

    // Read from one band but compared with all three below, which relies on the bands starting
    // with equal gains.
    const double before = own->getGainParameter().getValue();
    dragUp (gain, 20);

    const double after = own->getGainParameter().getValue();
    EXPECT_NE (after, before);
    EXPECT_DOUBLE_EQ (second->getGainParameter().getValue(), after);
    EXPECT_DOUBLE_EQ (other->getGainParameter().getValue(), after) << "a band of the other EQ";

    history().undo();

    for (auto* b : { own, second, other })
        EXPECT_DOUBLE_EQ (b->getGainParameter().getValue(), before) << b->getName();

    // Without the own band in the selection, the own band stays; a band let go stops moving.
    select (reader, { other });
    dragUp (gain, 20);
    EXPECT_DOUBLE_EQ (own->getGainParameter().getValue(), before);
    EXPECT_NE (other->getGainParameter().getValue(), before);

    select (reader, { second });
    // The previous drag moved this band, so its present value is the reference here. The second
    // band was put back by the undo and can still be compared with the starting value.
    const double otherValue = other->getGainParameter().getValue();
    dragUp (gain, -20);
    EXPECT_DOUBLE_EQ (other->getGainParameter().getValue(), otherValue);
    EXPECT_NE (second->getGainParameter().getValue(), before);

    // The channel control links "chan" of the selection too.
    select (reader, { other, second });
    // The own band is not selected now, so its parameter must be missing although its editor is
    // the one on screen. The entries are compared by address, which tells apart parameters with
    // equal values.
    const auto linked = slider ("chan").getLinkedParameters();
    ASSERT_EQ (linked.size(), 2);
    EXPECT_TRUE (linked.contains (&second->getChannelParameter()));
    EXPECT_TRUE (linked.contains (&other->getChannelParameter()));
    juce::ignoreUnused (e);
}

TEST_F (EQBandEditorGUITest, DeleteTakesTheSelectionOrTheOwnBand)
{
    struct Case
    {
        const char* what;
        std::vector<EQSceneBand*> selected;
        std::vector<EQSceneBand*> removed;
    };

    const Case cases[] = {
        { "nothing selected", {}, { own } },
        { "two others selected", { second, other }, { second, other } },
    };

    for (const auto& c : cases)
    {
        // Opening again for each case also clears the history, so that the final canUndo check
        // covers this case's click alone.
        auto& e = open (own);
        reader.getSelection().deselectAll();

        for (auto* b : c.selected)
            reader.getSelection().addToSelection (b);

        mouse->click (e.getDeleteButton());

        for (auto* b : { own, second, other })
        {
            const bool gone = std::find (c.removed.begin(), c.removed.end(), b) != c.removed.end();
            // A band counts as gone when its parent list is neither scene. The same pointers are
            // read again after the deletion, so the check depends on removed bands staying alive
            // while the undo step exists.
            EXPECT_EQ (b->getParentList() != &sceneA() && b->getParentList() != &sceneB(), gone) << c.what << ": " << b->getName();
        }

        EXPECT_EQ (history().getUndoDescription(), "delete bands") << c.what;
        history().undo();
        EXPECT_EQ (sceneA().size() + sceneB().size(), 3) << c.what << ": one step brings them back";
        EXPECT_FALSE (history().canUndo()) << c.what;
    }
}

TEST_F (EQBandEditorGUITest, MuteIsCopiedAsAStateInOneStepPerClick)
{
    auto& e = open (own);
    // Done after open has cleared the history, yet the last canUndo check expects nothing left, so
    // a direct setMuted must not record a step. The bands now start in different states: a click
    // that toggled each band would unmute this one.
    other->setMuted (true);
    select (reader, { other, own });

    mouse->click (e.getMuteButton());
    EXPECT_TRUE (own->isMuted());
    EXPECT_TRUE (other->isMuted()) << "set, not toggled";

    mouse->click (e.getMuteButton());
    EXPECT_FALSE (own->isMuted());
    EXPECT_FALSE (other->isMuted());

    EXPECT_EQ (history().getUndoDescription(), "toggle mute");
    history().undo();
    EXPECT_TRUE (own->isMuted());
    EXPECT_TRUE (other->isMuted());
    // The second undo must bring back two different states, own unmuted and other muted, so a step
    // has to remember the old state per band and not one shared value.
    history().undo();
    EXPECT_FALSE (own->isMuted());
    EXPECT_TRUE (other->isMuted());
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EQBandEditorGUITest, AMiddlePressMonitorsOnlyFromFrequencyGainAndWidth)
{
    auto& e = open (own);
    auto* monitor = sceneA().getMonitorBand();
    const juce::ModifierKeys middle { juce::ModifierKeys::middleButtonModifier };

    for (auto [name, monitors] : { std::pair { "freq", true }, { "gain", true }, { "Q", true }, { "type", false }, { "chan", false }, { "threshold", false }, { "ratio", false }, { "range", false } })
    {
        mouse->press (slider (name), middle);
        // A muted monitor band means no monitoring, so the flag is negated to compare with the
        // table. The check sits between press and release because monitoring ends with the
        // release.
        EXPECT_EQ (! monitor->isMuted(), monitors) << name;
        mouse->release (slider (name));
        EXPECT_TRUE (monitor->isMuted()) << name << ": silent after the release";
    }

    juce::ignoreUnused (e);
}

TEST_F (EQBandEditorGUITest, TextThatIsNoNumberChangesNoBandAndNoHistory)
{
    open (own);
    select (reader, { own, other });
    auto& gain = slider ("gain");
    const double before = own->getGainParameter().getValue();

    // Covers text without digits, the spellings of non-finite values, and 1e999, which is too
    // large for a double and would turn into infinity.
    for (auto* text : { "abc", "nan", "1e999", "-inf" })
    {
        gain.showEditor();
        auto* textEditor = gain.getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr) << text;
        // The text is set without a change notification, so it is the return key on the next line
        // that commits it.
        textEditor->setText (text, false);
        gain.textEditorReturnKeyPressed (*textEditor);

        EXPECT_DOUBLE_EQ (own->getGainParameter().getValue(), before) << text;
        EXPECT_DOUBLE_EQ (other->getGainParameter().getValue(), before) << text;
        EXPECT_TRUE (std::isfinite (own->getGainParameter().getValue())) << text;
        EXPECT_FALSE (history().canUndo()) << text;
    }
}

TEST_F (EQBandEditorGUITest, TheKeySourceChooserFollowsTheDynamics)
{
    auto& e = open (own);
    auto& ratio = own->getRatioParameter();

    struct Case
    {
        double ratio;
        bool bypass, enabled;
    };

    // The chooser is enabled when the ratio is not zero, whatever its sign, and the dynamics are
    // not bypassed: 0.5 and -0.3 enable it, while 0.0, or 0.5 with bypass, disable it.
    for (const Case c : { Case { 0.0, false, false }, Case { 0.5, false, true }, Case { 0.5, true, false }, Case { -0.3, false, true } })
    {
        ratio.setValue (c.ratio, nullptr, {}, true);
        own->getBypassDynamicsParameter().setValue (c.bypass ? 1.0 : 0.0, nullptr, {}, true);
        // The editor is expected to follow once pending messages are delivered, so the check has
        // to come after this.
        pumpPendingMessages();
        EXPECT_EQ (e.getKeySourceChooser().isEnabled(), c.enabled) << c.ratio << " " << c.bypass;
    }
}
