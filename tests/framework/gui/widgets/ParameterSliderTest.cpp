/*
 * Drives ParameterSlider with simulated mouse events and typed text, then checks the parameter's
 * value, the undo history and the text shown. Fixture sliders are placed in a frame editor, so
 * their edits go through its lock and history. Where a menu would open, a scripted dialog service
 * records it and supplies the answer. Changes to the display arrive through the message loop, so
 * tests that read it wait for messages first. The last test needs no slider at all and checks how
 * a value text is shortened to a width.
 */
#include "tests/framework/gui/ParameterTestSupport.h"

#include "framework/gui/widgets/ParameterSlider.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/VraktHistory.h"
#include "support/ScriptedDialogService.h"

#include <thread>

using vrakt::test::pumpMessagesUntil;
using vrakt::test::pumpPendingMessages;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
// Adds modifier keys to a held left button; 0 gives the plain button.
juce::ModifierKeys leftWith (int keys) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | keys); }

/** The editor answers Return and Escape through its own messages. */
void type (juce::TextEditor& e, int key)
{
    e.keyPressed (juce::KeyPress (key));
    // Return or Escape closes the editor during this pump, so callers must not use the reference
    // afterwards.
    pumpPendingMessages();
}

class ParameterSliderTest : public vrakt::test::FrameEditorTest
{
protected:
    /** A wide slider in the product panel. */
    ParameterSlider& sliderFor (Parameter& p, bool showValue = false)
    {
        auto* s = sliders.add (new ParameterSlider (0, &p, {}, showValue));
        // The slider is already in the array, hence the minus one: the first lies at y = 20, the
        // second at 50. With a height of 24 they do not overlap.
        place (*s, { 20, 20 + 30 * (sliders.size() - 1), 120, 24 });
        return *s;
    }

    juce::OwnedArray<ParameterSlider> sliders;
};

// One drag: the movement from its start point, the extra keys held, and the value expected from a
// parameter that starts at 0 in a range of 0 to 10.
struct DragCase
{
    const char* what;
    juce::Point<int> move;
    int keys;
    double expected;
};
} // namespace

TEST_F (ParameterSliderTest, VerticalDragsMoveFromTheGestureStartAndUndoAsOneStep)
{
    // The whole range takes 500 pixels, so 250 upwards give 250 / 500 * 10 = 5. A fine drag
    // divides that by ten, which gives 0.5.
    const DragCase cases[] = {
        { "up 250 px: half of the range", { 0, -250 }, 0, 5.0 },
        { "shift: a tenth as far", { 0, -250 }, juce::ModifierKeys::shiftModifier, 0.5 },
        { "ctrl (command on Linux) is fine too", { 0, -250 }, juce::ModifierKeys::ctrlModifier, 0.5 },
        { "down from the minimum stays there", { 0, 100 }, 0, 0.0 },
        { "horizontal: nothing", { 200, 0 }, 0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SimpleParameter level ("level", 0.0, 10.0, 0.0);
        auto& slider = sliderFor (level);
        // Emptied for each case, so that canUndo below speaks of this drag alone.
        history().clearHistory();
        const juce::Point<int> start (60, 12);
        // Optional, so that the held keys can be dropped in the middle of a case, before the
        // button is released.
        std::optional<ModifierKeysSource::ScopedOverride> keys;
        keys.emplace (juce::ModifierKeys (c.keys));

        if (c.keys == juce::ModifierKeys::ctrlModifier)
        {
            // Ctrl on release is the reset: let go of it first, as a user lets go of the drag.
            mouse->event (editor->getLocalPoint (&slider, start), {});
            mouse->event (editor->getLocalPoint (&slider, start), leftWith (c.keys));
            mouse->event (editor->getLocalPoint (&slider, start + c.move), leftWith (c.keys));
            // Checked before the release as well, which shows that the drag itself set the value
            // and the release leaves it as it is.
            EXPECT_NEAR (level.getValue(), c.expected, 1e-9) << c.what;
            keys.reset();
            keys.emplace (juce::ModifierKeys());
            // No button and no key: this is the release, at the point where the drag ended.
            mouse->event (editor->getLocalPoint (&slider, start + c.move), {});
        }
        else
        {
            mouse->drag (slider, start, start + c.move, leftWith (c.keys));
        }

        EXPECT_NEAR (level.getValue(), c.expected, 1e-9) << c.what;
        EXPECT_EQ (history().canUndo(), c.expected != 0.0) << c.what << ": only a change is recorded";

        if (c.expected != 0.0)
        {
            EXPECT_EQ (history().getUndoDescription(), "level") << c.what << ": the gesture is named after the slider";
            history().undo();
            EXPECT_EQ (level.getValue(), 0.0) << c.what;
        }

        // The slider goes before its parameter leaves scope, and the next case again finds its
        // slider at the first position.
        sliders.clear();
    }
}

TEST_F (ParameterSliderTest, ATwoOptionParameterTogglesOnEveryReleaseAndNeitherDragsNorWheels)
{
    OnOffParameter on ("on", false);
    auto& slider = sliderFor (on);

    mouse->click (slider);
    EXPECT_EQ (on.getValue(), 1.0);
    mouse->click (slider);
    EXPECT_EQ (on.getValue(), 0.0);

    // The pointer moves 212 pixels, yet the value flips once from 0 to 1, just as for a click.
    mouse->drag (slider, { 60, 12 }, { 60, -200 }, left);
    EXPECT_EQ (on.getValue(), 1.0) << "no drag, but the release toggles";

    mouse->wheel (slider, 0.0f, 0.5f);
    EXPECT_EQ (on.getValue(), 1.0);
    EXPECT_FALSE (slider.isWheelGestureOpen());

    // The toggles went 0, 1, 0, 1, so a single undo must return to 0 and not to the start of the
    // history.
    history().undo();
    EXPECT_EQ (on.getValue(), 0.0) << "each toggle is one step";

    vrakt::test::ScriptedDialogService dialogs;
    mouse->click (slider, right);
    EXPECT_EQ (on.getValue(), 0.0) << "a right-click opens the menu instead of toggling";
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "menu");
}

TEST_F (ParameterSliderTest, RightClicksAndClicksOnOptionParametersOpenTheMenuPlainClicksDoNot)
{
    vrakt::test::ScriptedDialogService dialogs;
    // Starts at 3 rather than at an end of its range, so an unwanted change in either direction
    // would show.
    SimpleParameter plain ("plain", 0.0, 10.0, 3.0);
    SimpleParameter choice ("choice", 0.0, 2.0, 0.0);
    choice.addOption (new ParameterOption ("low", juce::String(), 0.0));
    choice.addOption (new ParameterOption ("mid", juce::String(), 1.0));
    choice.addOption (new ParameterOption ("high", juce::String(), 2.0));
    auto& plainSlider = sliderFor (plain);
    auto& choiceSlider = sliderFor (choice);

    mouse->click (plainSlider);
    EXPECT_TRUE (dialogs.questions.empty()) << "a plain click opens nothing";

    mouse->click (plainSlider, right);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "menu");

    // Menu answers count from 1, so 3 picks the third item, "high", whose value is 2.
    dialogs.menuAnswers.push_back (3);
    mouse->click (choiceSlider);
    ASSERT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (dialogs.questions[1].menuItems, (juce::StringArray { "low", "mid", "high" }));
    EXPECT_EQ (choice.getValue(), 2.0) << "the chosen option is applied";
    EXPECT_EQ (plain.getValue(), 3.0);
    history().undo();
    EXPECT_EQ (choice.getValue(), 0.0) << "and undoable";

    mouse->drag (choiceSlider, { 60, 12 }, { 60, -100 }, left);
    EXPECT_EQ (dialogs.questions.size(), 2u) << "a drag is no click";
    EXPECT_EQ (choice.getValue(), 0.0) << "an option parameter does not drag";
}

TEST_F (ParameterSliderTest, CommandClickResetsTheMainParameterOnlyAndUndoRestoresIt)
{
    // The last constructor argument is the default, 2 here and 1 for the other parameter. Both are
    // then moved away from it, so a reset of either one would be visible.
    SimpleParameter main ("main", 0.0, 10.0, 2.0);
    SimpleParameter other ("other", 0.0, 10.0, 1.0);
    main.setValue (7.0, nullptr, {}, true);
    other.setValue (5.0, nullptr, {}, true);
    auto& slider = sliderFor (main);
    slider.addLinkedParameter (&other);

    {
        // The override lasts through the release, which is when the reset is carried out, and ends
        // before the history is checked.
        const ModifierKeysSource::ScopedOverride command (juce::ModifierKeys::commandModifier);
        mouse->click (slider, leftWith (juce::ModifierKeys::commandModifier));
    }

    EXPECT_EQ (main.getValue(), 2.0);
    EXPECT_EQ (other.getValue(), 5.0);
    ASSERT_TRUE (history().canUndo());
    history().undo();
    EXPECT_EQ (main.getValue(), 7.0);
}

TEST_F (ParameterSliderTest, WheelStepsOfOneGestureUndoTogetherAndTheTimerEndsTheGesture)
{
    SimpleParameter gain ("gain", -24.0, 24.0, 0.0);
    auto& slider = sliderFor (gain);
    // Waits for a state without an open gesture and then empties the history, so the checks below
    // see this test's wheel events alone.
    pumpMessagesUntil ([&]
                       { return ! slider.isWheelGestureOpen(); });
    history().clearHistory();

    // The first event is purely horizontal, the second has equal parts; both must be ignored and
    // leave no undo step.
    mouse->wheel (slider, 0.3f, 0.0f);
    mouse->wheel (slider, 0.2f, 0.2f);
    EXPECT_EQ (gain.getValue(), 0.0) << "a wheel with a horizontal part does nothing";
    EXPECT_FALSE (history().canUndo());

    for (int i = 0; i < 4; ++i)
    {
        // Four events move the gain from 0 to 4 although their sizes differ. Messages are pumped
        // between them, and the gesture must stay open all the same.
        mouse->wheel (slider, 0.0f, i == 0 ? 0.05f : 0.7f); // one step per event, whatever its size
        pumpPendingMessages();
    }

    EXPECT_NEAR (gain.getValue(), 4.0, 1e-9);
    EXPECT_TRUE (slider.isWheelGestureOpen());
    EXPECT_EQ (history().getUndoDescription(), "change \"gain\"");

    // The gesture ends by time, not by an event, so the test waits for it. A step made earlier
    // would join the four before it.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return ! slider.isWheelGestureOpen(); }));
    mouse->wheel (slider, 0.0f, -0.5f);
    EXPECT_NEAR (gain.getValue(), 3.0, 1e-9);

    history().undo();
    EXPECT_NEAR (gain.getValue(), 4.0, 1e-9) << "the late step is a transaction of its own";
    history().undo();
    EXPECT_NEAR (gain.getValue(), 0.0, 1e-9) << "the four steps undo as one";
}

TEST_F (ParameterSliderTest, TypedTextAppliesOnReturnAndFocusLossNotOnEscapeNorWhenUnreadable)
{
    // One way to end an edit: the text typed, the action that finishes it and the value expected
    // from a parameter that starts at 3.
    struct Case
    {
        const char* what;
        const char* text;
        std::function<void (juce::TextEditor&)> finish;
        double expected;
    };

    const auto returnKey = [] (juce::TextEditor& e)
    { type (e, juce::KeyPress::returnKey); };
    const auto escape = [] (juce::TextEditor& e)
    { type (e, juce::KeyPress::escapeKey); };
    const auto focusLoss = [] (juce::TextEditor& e)
    {
        // Read before the focus is taken away. An editor that had the focus gets its focusLost
        // from JUCE; one that never had it, as can happen without an active window, gets the call
        // by hand. Either way it is notified once.
        const bool hadFocus = e.hasKeyboardFocus (false);
        juce::Component::unfocusAllComponents();

        if (! hadFocus)
            e.focusLost (juce::Component::focusChangedDirectly);

        pumpPendingMessages();
    };

    // The starting value 3 stands for "nothing applied". The text "abc" reads as 0, which lies
    // within the range, so it has to be refused for not being a number rather than for its value.
    const Case cases[] = {
        { "return", "7.5", returnKey, 7.5 },
        { "focus loss", "6", focusLoss, 6.0 },
        { "escape", "7.5", escape, 3.0 },
        { "no number (the reader answers 0)", "abc", returnKey, 3.0 },
        { "a number with a unit", "8 units", returnKey, 8.0 },
    };

    for (const auto& c : cases)
    {
        SimpleParameter level ("level", 0.0, 10.0, 3.0);
        auto& slider = sliderFor (level);
        history().clearHistory();

        slider.showEditor();
        auto* textEditor = slider.getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr) << c.what;
        EXPECT_EQ (textEditor->getText(), "3.00") << c.what << ": the edit starts from the value's text";
        textEditor->setText (c.text, false);
        c.finish (*textEditor);

        EXPECT_EQ (slider.getCurrentTextEditor(), nullptr) << c.what;
        EXPECT_DOUBLE_EQ (level.getValue(), c.expected) << c.what;
        // An edit that was refused or cancelled must not leave an undo step behind.
        EXPECT_EQ (history().canUndo(), c.expected != 3.0) << c.what;
        sliders.clear();
    }
}

TEST_F (ParameterSliderTest, OptionNamesAreTypedToo)
{
    SimpleParameter choice ("choice", 0.0, 2.0, 0.0);
    choice.addOption (new ParameterOption ("low", juce::String(), 0.0));
    choice.addOption (new ParameterOption ("high", juce::String(), 2.0));
    auto& slider = sliderFor (choice);
    slider.showEditor();
    // The editor accepts an option's name as well as a number: "high" is looked up and gives 2.
    slider.getCurrentTextEditor()->setText ("high", false);
    type (*slider.getCurrentTextEditor(), juce::KeyPress::returnKey);
    EXPECT_EQ (choice.getValue(), 2.0);
}

TEST_F (ParameterSliderTest, ADoubleClickEditsInWideSlidersOnlyAndNeverOptions)
{
    SimpleParameter level ("level", 0.0, 10.0, 3.0);
    SimpleParameter choice ("choice", 0.0, 2.0, 0.0);
    choice.addOption (new ParameterOption ("low", juce::String(), 0.0));
    choice.addOption (new ParameterOption ("mid", juce::String(), 1.0));
    choice.addOption (new ParameterOption ("high", juce::String(), 2.0));
    vrakt::test::ScriptedDialogService dialogs;

    auto& wide = sliderFor (level);
    mouse->doubleClick (wide);
    EXPECT_NE (wide.getCurrentTextEditor(), nullptr);
    // Discards the edit, so the level stays at 3 for the narrow slider that shares it.
    wide.hideEditor (true);

    ParameterSlider narrow (0, &level);
    // 24 wide and 60 high, so it fails the condition that a slider must be wider than high to be
    // edited in place.
    place (narrow, { 300, 20, 24, 60 });
    mouse->doubleClick (narrow);
    EXPECT_EQ (narrow.getCurrentTextEditor(), nullptr) << "not wider than high: the help bar takes the text";

    auto& options = sliderFor (choice);
    mouse->doubleClick (options);
    EXPECT_EQ (options.getCurrentTextEditor(), nullptr) << "options are chosen, not typed";
}

TEST_F (ParameterSliderTest, AnInvisibleSliderStillDragsOptionParameters)
{
    SimpleParameter choice ("choice", 0.0, 2.0, 0.0);
    choice.addOption (new ParameterOption ("low", juce::String(), 0.0));
    choice.addOption (new ParameterOption ("mid", juce::String(), 1.0));
    choice.addOption (new ParameterOption ("high", juce::String(), 2.0));
    auto& slider = sliderFor (choice);
    // Full transparency turns dragging back on for an option parameter, which a visible slider
    // would refuse.
    slider.setAlpha (0.0f);

    // The drag goes up by 250 pixels, half of the 500 for the full range, so a range of 0 to 2
    // gives 1.
    mouse->drag (slider, { 60, 12 }, { 60, -238 }, left);
    EXPECT_EQ (choice.getValue(), 1.0);
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (image);
    // JUCE does not apply a component's alpha when paint is called directly, so an empty image
    // shows that the slider itself draws nothing.
    slider.paint (g);
    EXPECT_TRUE (image.getPixelAt (60, 12).isTransparent()) << "and draws nothing";
}

TEST_F (ParameterSliderTest, LinkedParametersMoveTogetherAndShowTheNameWhileTheyDisagree)
{
    SimpleParameter a ("a", 0.0, 10.0, 0.0);
    SimpleParameter b ("b", 0.0, 10.0, 0.0);
    auto& slider = sliderFor (a);
    slider.addLinkedParameter (&b);
    slider.addLinkedParameter (&b);
    EXPECT_EQ (slider.getLinkedParameters().size(), 2) << "each parameter once";

    // Pressing the slider makes it show its value instead of the name, so the text is read while
    // the button is down.
    mouse->press (slider);
    EXPECT_EQ (slider.getDisplayedText(), "0.00") << "equal values: the value";
    mouse->release (slider);

    b.setValue (4.0, nullptr, {}, true);
    mouse->press (slider);
    EXPECT_EQ (slider.getDisplayedText(), "a") << "different values: the name";
    // Mouse events take positions in the editor, so the point 50 pixels above the slider's centre
    // is converted first. Those 50 pixels are worth 50 / 500 * 10 = 1.
    const auto above = editor->getLocalPoint (&slider, slider.getLocalBounds().getCentre() + juce::Point<int> (0, -50));
    // The button is still down from the press, so this event is a drag. The values go from 0 to 1
    // and from 4 to 5, and the difference between them is kept.
    mouse->event (above, left);
    EXPECT_DOUBLE_EQ (a.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (b.getValue(), 5.0) << "each moves by the same amount from its own start";
    mouse->event (above, {});

    history().undo();
    EXPECT_EQ (a.getValue(), 0.0);
    EXPECT_EQ (b.getValue(), 4.0) << "one step for the two";
}

TEST_F (ParameterSliderTest, TheValueShowsAfterAChangeThenTheNameReturns)
{
    SimpleParameter level ("level", 0.0, 10.0, 0.0);
    auto& slider = sliderFor (level);
    // A newly placed slider may still be showing its value, so the test waits for the name before
    // it makes a change.
    pumpMessagesUntil ([&]
                       { return slider.getDisplayedText() == "level"; });
    EXPECT_EQ (slider.getDisplayedText(), "level");

    level.setValue (2.0, nullptr, {}, true);
    // Waits for the notification to arrive, then reads the value before the display time runs out
    // and the name comes back.
    pumpMessagesUntil ([&]
                       { return slider.getDisplayedText() != "level"; },
                       1000);
    EXPECT_EQ (slider.getDisplayedText(), "2.00");
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return slider.getDisplayedText() == "level"; }));
}

namespace
{
/** Tries the lock from another thread whenever the parameter changes. */
struct LockProbe final : public ParameterListener
{
    explicit LockProbe (juce::CriticalSection& l)
        : lock (l)
    {
    }

    void parameterChanged (Parameter*, juce::UndoManager*) override
    {
        bool taken = false;
        // A juce::CriticalSection lets the thread that holds it enter again, so a try on the
        // calling thread would succeed whether or not the lock is held. A second thread gets the
        // true answer, and since tryEnter does not wait, the join cannot hang on the lock.
        std::thread other ([&]
                           {
                               // A failed try means that somebody holds the lock. A successful one
                               // has taken it, so the same thread must give it back at once.
                               taken = ! lock.tryEnter();

                               if (! taken)
                                   lock.exit(); });
        other.join();
        ++changes;
        // Read after the join, when the other thread can no longer write the flag.
        changesWithLockTaken += taken ? 1 : 0;
    }

    // A reference to the editor's lock, so the probe must not outlive the editor.
    juce::CriticalSection& lock;
    int changes = 0;
    int changesWithLockTaken = 0;
};
} // namespace

TEST_F (ParameterSliderTest, EveryValueChangeHappensUnderTheFrameLock)
{
    vrakt::test::ScriptedDialogService dialogs;
    SimpleParameter level ("level", 0.0, 10.0, 1.0);
    OnOffParameter on ("on", false);
    LockProbe probe (editor->getLock());
    level.addListener (&probe);
    on.addListener (&probe);
    auto& slider = sliderFor (level);
    auto& toggle = sliderFor (on);

    // From here on the value is changed in six ways: drag, wheel, reset, typed text, toggle and a
    // direct call.
    mouse->drag (slider, { 60, 12 }, { 60, -40 }, left);
    mouse->wheel (slider, 0.0f, 0.5f);

    {
        const ModifierKeysSource::ScopedOverride command (juce::ModifierKeys::commandModifier);
        mouse->click (slider, leftWith (juce::ModifierKeys::commandModifier));
    }

    slider.showEditor();
    slider.getCurrentTextEditor()->setText ("9", false);
    type (*slider.getCurrentTextEditor(), juce::KeyPress::returnKey);
    mouse->click (toggle);
    slider.setValueOfLinkedParameters (4.0);

    // Six ways give at least six changes; a drag may report more than one. The count also keeps
    // the comparison below from passing with no changes at all.
    EXPECT_GE (probe.changes, 6);
    EXPECT_EQ (probe.changesWithLockTaken, probe.changes);
    // The probe is declared after the parameters and so is destroyed before them; it has to leave
    // their listener lists first.
    level.removeListener (&probe);
    on.removeListener (&probe);
}

TEST_F (ParameterSliderTest, WithoutAnyParameterNothingHappens)
{
    ParameterSlider slider (0, nullptr);
    place (slider, { 20, 20, 120, 24 });
    // With a null parameter the gestures must pass without effect and without an entry in the
    // history.
    mouse->drag (slider, { 60, 12 }, { 60, -100 }, left);
    mouse->wheel (slider, 0.0f, 0.5f);
    EXPECT_FALSE (history().canUndo());

    auto dying = std::make_unique<SimpleParameter> ("dying", 0.0, 1.0, 0.0);
    ParameterSlider linked (0, dying.get());
    // The slider outlives its parameter. It must then report null, and the three calls of a change
    // must find nothing to act on.
    dying.reset();
    EXPECT_EQ (linked.getParameter(), nullptr);
    linked.beginChangeOfLinkedParameters();
    linked.setValueOfLinkedParameters (1.0);
    linked.endChangeOfLinkedParameters ({});
}

TEST (ParameterSliderText, AValueTooLongForItsColumnIsShortenedWithItsUnitBeforeTheUnitGoes)
{
    const juce::Font font (12.0f);
    // Widths are measured with the font that is passed to fitValueText, so each case offers
    // exactly the room its expected text needs, whatever font the system supplies.
    const auto widthOf = [&font] (const char* text)
    { return font.getStringWidthFloat (text); };

    struct Case
    {
        const char* text;
        float width;
        const char* expected;
    };

    // Each row gives less room or another kind of text. With enough room the unit is merely
    // rewritten; then decimals go, or hertz become kilohertz, as 8933.10 does with 8.9. The unit
    // is dropped when the number beside it no longer fits, as with "-10". A text that is no number
    // comes back whole even at a width of 1 pixel.
    const Case cases[] = {
        { "606.50hz", widthOf ("606.50 Hz"), "606.50 Hz" },
        { "606.50hz", widthOf ("606 Hz"), "606 Hz" },
        { "8933.10hz", widthOf ("8.9 kHz"), "8.9 kHz" },
        { "-10.18db", widthOf ("-10.2 dB"), "-10.2 dB" },
        { "-10.18db", widthOf ("-10"), "-10" },
        { "1.00", widthOf ("1.0"), "1.0" },
        { "peak", 1.0f, "peak" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ParameterSlider::fitValueText (c.text, font, c.width), c.expected) << c.text << " in " << c.width;
}
