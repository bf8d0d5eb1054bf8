#include "framework/model/ModifierKeysSource.h"
#include "framework/model/ParameterChangeHistoryItem.h"
#include "framework/model/ParameterKinds.h"
#include "framework/model/ParameterRadioGroup.h"
#include "tests/support/ScriptedDialogService.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace
{
/** A parameter of the base class alone: range 0..1, still at the sentinel value. */
class BareParameter final : public Parameter
{
public:
    BareParameter()
        : Parameter ("bare")
    {
    }
    double getDragStepSize (juce::ModifierKeys, bool) const override { return 0.001; }
};

struct CallCounter final : public ParameterListener
{
    void parameterChanged (Parameter*, juce::UndoManager*) override { ++calls; }
    int calls = 0;
};

struct SetValueCase
{
    const char* what;
    std::function<std::unique_ptr<Parameter>()> make;
    std::vector<double> sets;
    double expectedValue;
    int expectedCalls;
};

void addOptions (Parameter& p, std::initializer_list<double> values)
{
    for (auto v : values)
        p.addOption (new ParameterOption (juce::String (v), juce::String(), v));
}

std::unique_ptr<Parameter> simple (double min, double max, double def)
{
    return std::make_unique<SimpleParameter> ("p", min, max, def);
}
} // namespace

TEST (ParameterSetValue, FollowsItsStepsInOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();

    const SetValueCase cases[] = {
        { "the first set applies even when it sets 0", []
          { return std::make_unique<BareParameter>(); },
          { 0.0 },
          0.0,
          1 },
        { "the same value twice tells once", []
          { return simple (0, 1, 0); },
          { 0.5, 0.5 },
          0.5,
          1 },
        { "a NaN changes nothing", []
          { return simple (0, 1, 0.25); },
          { nan },
          0.25,
          0 },
        { "clamped to the maximum", []
          { return simple (0, 1, 0); },
          { 1.7 },
          1.0,
          1 },
        { "unclamped when clamping is off", []
          {
              auto p = std::make_unique<SimpleParameter> ("p", 0, 1, 0);
              p->setClampToRange (false);
              return p;
          },
          { 1.7 },
          1.7,
          1 },
        { "the minimum wins on an inverted range (tested before clamping, each set tells)", []
          { return simple (1, 0, 1); },
          { 0.5, -3.0, 4.0 },
          1.0,
          3 },
        { "options round halves down to even", []
          {
              auto p = simple (0, 4, 0);
              addOptions (*p, { 0, 1, 2, 3, 4 });
              return p;
          },
          { 2.5 },
          2.0,
          1 },
        { "options round halves up to even", []
          {
              auto p = simple (0, 4, 0);
              addOptions (*p, { 0, 1, 2, 3, 4 });
              return p;
          },
          { 3.5 },
          4.0,
          1 },
        { "a value between fractional options rounds to an integer", []
          {
              auto p = simple (0, 1, 0.25);
              addOptions (*p, { 0.25, 0.75 });
              return p;
          },
          { 0.6 },
          1.0,
          1 },
        { "an option's own value is kept", []
          {
              auto p = simple (0, 1, 0);
              addOptions (*p, { 0.25, 0.75 });
              return p;
          },
          { 0.75 },
          0.75,
          1 },
        { "disabled options still round", []
          {
              auto p = simple (0, 4, 0);
              addOptions (*p, { 0, 4 });
              p->setOptionsEnabled (false);
              return p;
          },
          { 1.4 },
          1.0,
          1 },
    };

    for (const auto& c : cases)
    {
        auto p = c.make();
        CallCounter counter;
        p->addListener (&counter);

        for (auto v : c.sets)
            p->setValue (v, nullptr, {}, true);

        EXPECT_EQ (p->getValue(), c.expectedValue) << c.what;
        EXPECT_EQ (counter.calls, c.expectedCalls) << c.what;
        EXPECT_FLOAT_EQ (p->getProcessingValue(), (float) c.expectedValue) << c.what;
    }
}

TEST (ParameterSetValue, StartsAtTheSentinel)
{
    BareParameter p;
    EXPECT_EQ (p.getValue(), Parameter::sentinelValue);
}

TEST (ParameterRange, MapsNormalisedValuesAndAnEmptyRangeToZero)
{
    SimpleParameter p ("p", -10, 30, 0);
    p.setValue (20, nullptr, {}, true);
    EXPECT_DOUBLE_EQ (p.getNormalisedValue(), 0.75);
    EXPECT_DOUBLE_EQ (p.getDefaultNormalisedValue(), 0.25);

    p.setNormalisedValue (1.5, nullptr, true);
    EXPECT_EQ (p.getValue(), 30.0) << "normalised input is clamped by setValue";

    SimpleParameter empty ("e", 3, 3, 3);
    EXPECT_EQ (empty.getNormalisedValue(), 0.0);
    EXPECT_EQ (empty.getDefaultNormalisedValue(), 0.0);
}

TEST (ParameterRounding, HalvesGoToEven)
{
    const std::pair<double, double> cases[] = { { 0.5, 0 }, { 1.5, 2 }, { 2.5, 2 }, { -0.5, 0 }, { -1.5, -2 }, { 2.4999, 2 }, { 2.5001, 3 }, { -2.6, -3 } };

    for (auto [in, out] : cases)
        EXPECT_EQ (Parameter::roundHalfToEven (in), out) << in;
}

//==============================================================================
TEST (ParameterUndo, ASetWithANameIsOneNamedStep)
{
    juce::UndoManager um;
    SimpleParameter p ("gain", 0, 10, 2);

    p.setValue (7, &um, "N", true);

    EXPECT_EQ (um.getUndoDescription(), "change \"N\"");
    EXPECT_EQ (um.getNumberOfUnitsTakenUpByStoredCommands(), 10);

    um.undo();
    EXPECT_EQ (p.getValue(), 2.0);
    um.redo();
    EXPECT_EQ (p.getValue(), 7.0);
}

TEST (ParameterUndo, StepsWithoutANameJoinTheOpenTransaction)
{
    juce::UndoManager um;
    SimpleParameter a ("a", 0, 1, 0), b ("b", 0, 1, 0);

    um.beginNewTransaction ("both");
    a.setValue (0.5, &um, {}, true);
    b.setValue (0.25, &um, {}, true);

    EXPECT_EQ (um.getUndoDescription(), "both");
    um.undo();
    EXPECT_EQ (a.getValue(), 0.0);
    EXPECT_EQ (b.getValue(), 0.0);
    EXPECT_FALSE (um.canUndo());
}

TEST (ParameterUndo, AGestureIsOneStepOrNone)
{
    struct Gesture
    {
        const char* what;
        std::vector<double> drags;
        int expectedUnits;
    };

    const Gesture gestures[] = {
        { "moved", { 10, 40, 120 }, 10 },
        { "back where it started", { 10, 40, 0 }, 0 },
    };

    for (const auto& g : gestures)
    {
        juce::UndoManager um;
        SimpleParameter p ("p", 0, 1, 0.5);
        const double scale = p.getDragStepSize ({}, false);

        um.beginNewTransaction ("drag");
        p.beginChange();

        for (auto d : g.drags)
            p.setFromDrag (d, scale);

        p.addUndoRecord (&um, {});
        EXPECT_EQ (um.getNumberOfUnitsTakenUpByStoredCommands(), g.expectedUnits) << g.what;

        if (g.expectedUnits > 0)
        {
            EXPECT_DOUBLE_EQ (p.getValue(), 0.5 + 120.0 / 500.0) << g.what;
            um.undo();
            EXPECT_DOUBLE_EQ (p.getValue(), 0.5) << g.what;
        }
    }
}

TEST (ParameterUndo, HistoryItemsLeaveTheValueOnFirstPerformAndFailOnceTheParameterIsGone)
{
    auto p = std::make_unique<SimpleParameter> ("p", 0, 1, 0.2);
    p->beginChange();
    p->setValue (0.8, nullptr, {}, true);

    ParameterChangeHistoryItem item (p.get(), p->getNormalisedValue());
    EXPECT_TRUE (item.perform());
    EXPECT_DOUBLE_EQ (p->getValue(), 0.8);
    EXPECT_TRUE (item.undo());
    EXPECT_DOUBLE_EQ (p->getValue(), 0.2);
    EXPECT_TRUE (item.perform());
    EXPECT_DOUBLE_EQ (p->getValue(), 0.8);

    UndoableParameterChange change (p.get(), 0.4);
    EXPECT_TRUE (change.perform());
    EXPECT_DOUBLE_EQ (p->getValue(), 0.4);

    p.reset();
    EXPECT_FALSE (item.undo());
    EXPECT_FALSE (item.perform());
    EXPECT_FALSE (change.undo());
}

TEST (ParameterUndo, NotUndoableRecordsNothing)
{
    juce::UndoManager um;
    SimpleParameter p ("p", 0, 1, 0);
    p.setUndoable (false);
    p.setValue (1, &um, "x", true);
    EXPECT_FALSE (um.canUndo());
}

//==============================================================================
TEST (ParameterText, OptionsNameTheValue)
{
    SimpleParameter noOptions ("p", 0, 10, 1.5);
    EXPECT_EQ (noOptions.getText(), "1.50");

    SimpleParameter sw ("sw", 0, 10, 0);
    sw.addOption (new ParameterOption ("off", juce::String(), 0));
    sw.addOption (new ParameterOption ("on", juce::String(), 1));
    EXPECT_EQ (sw.getText(), "off");
    sw.setValue (7, nullptr, {}, true);
    EXPECT_EQ (sw.getText(), "on") << "a switch shows its second option for every other value";

    SimpleParameter three ("t", 0, 10, 0);
    three.addOption (new ParameterOption ("low", juce::String(), 0));
    three.addOption (new ParameterOption ("mid", juce::String(), 5));
    three.addOption (new ParameterOption ("also mid", juce::String(), 5));
    three.setValue (5, nullptr, {}, true);
    EXPECT_EQ (three.getText(), "also mid") << "scanned from the last";
    three.setValue (7, nullptr, {}, true);
    EXPECT_EQ (three.getText(), "7.00");
}

TEST (ParameterText, TheLastChosenOptionsDataWinsOverValues)
{
    int a = 0;
    SimpleParameter p ("p", 0, 10, 0);
    p.addOption (new ParameterOption ("Y", nullptr, nullptr, 5));
    p.addOption (new ParameterOption ("X", nullptr, nullptr, 2));
    p.addOption (new ParameterOption ("A", nullptr, &a, 1));

    p.selectOptionFromMenu (3, 0, nullptr);
    EXPECT_EQ (p.getValue(), 1.0);
    EXPECT_EQ (p.getSelectedOptionData(), &a);

    p.setValue (2, nullptr, {}, true);
    EXPECT_EQ (p.getText(), "A") << "the text scans from the last option";
    EXPECT_EQ (p.getCurrentOption()->getName(), "X") << "the current option is the first match";
}

TEST (ParameterText, AGoneConverterLeavesThreeDecimalPlaces)
{
    SimpleParameter p ("p", 0, 10, 3);

    {
        ParameterTextConverter converter;
        p.setTextConverter (&converter);
        EXPECT_EQ (p.getTextConverter(), &converter);
        EXPECT_EQ (p.getText(), "3.00");
    }

    EXPECT_EQ (p.getText(), "3.000");
}

TEST (ParameterNames, DisplayNameAndHelpKey)
{
    SimpleParameter p ("gain", 0, 1, 0);
    EXPECT_EQ (p.getDisplayName(), "gain");
    EXPECT_EQ (p.getHelpKey(), "Gain");
    p.setDescription ("output gain");
    EXPECT_EQ (p.getDisplayName(), "output gain");
    p.setHelpKey ("eqGain");
    EXPECT_EQ (p.getHelpKey(), "eqGain");
    EXPECT_EQ (p.getTagName(), "gainparameter");
    EXPECT_EQ (p.getTypeName(), "parameter");
}

//==============================================================================
TEST (ParameterListeners, AFollowerTakesTheValueAtOnceAndOnEveryChange)
{
    SimpleParameter leader ("a", 0, 10, 3), follower ("b", 0, 10, 0);

    leader.addListener (&follower);
    EXPECT_EQ (follower.getValue(), 3.0);

    leader.setValue (8, nullptr, {}, true);
    EXPECT_EQ (follower.getValue(), 8.0);

    leader.addListener (&follower);
    leader.removeListener (&follower);
    leader.setValue (1, nullptr, {}, true);
    EXPECT_EQ (follower.getValue(), 8.0) << "a listener is registered once and removed entirely";
}

TEST (ParameterListeners, TheRecalculatorRunsAfterEveryChangeUntilItIsGone)
{
    struct Recalc final : public ParamaterRecalculator
    {
        void recalculate (Parameter& p) override { seen.add (p.getValue()); }
        juce::Array<double> seen;
    };

    SimpleParameter p ("p", 0, 10, 0);
    auto r = std::make_unique<Recalc>();
    p.setRecalculator (r.get());
    p.setValue (4, nullptr, {}, true);
    p.setValue (4, nullptr, {}, true);
    EXPECT_EQ (r->seen, juce::Array<double> ({ 4.0 }));

    r.reset();
    EXPECT_EQ (p.getRecalculator(), nullptr);
    p.setValue (5, nullptr, {}, true);
    EXPECT_EQ (p.getValue(), 5.0);
}

TEST (ParameterListeners, InteractionListenersAreKeptInOrder)
{
    ParameterInteractionListener l;
    SimpleParameter p ("p", 0, 1, 0);
    p.addInteractionListener (&l);
    p.addInteractionListener (&l);
    EXPECT_EQ (p.getNumInteractionListeners(), 2);
    EXPECT_EQ (p.getInteractionListener (1), &l);
    EXPECT_EQ (p.getInteractionListener (2), nullptr);
}

//==============================================================================
TEST (ParameterMenus, AChoiceFromTheOptionsMenuIsOneUndoStep)
{
    vrakt::test::ScriptedDialogService dialogs;
    juce::UndoManager um;
    SteppedParameter p ("order", 1, 4, 1, true);

    dialogs.menuAnswers = { 3 };
    um.beginNewTransaction ("pick");
    p.showOptionsMenu (&um);

    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, juce::StringArray ({ "I", "II", "III", "IV" }));
    EXPECT_EQ (p.getValue(), 3.0);
    EXPECT_EQ (um.getNumberOfUnitsTakenUpByStoredCommands(), 10);
    um.undo();
    EXPECT_EQ (p.getValue(), 1.0);

    for (int result : { 0, 5, -2 })
    {
        p.selectOptionFromMenu (result, 0, &um);
        EXPECT_EQ (p.getValue(), 1.0) << result;
    }
}

TEST (ParameterMenus, AnOptionListenerThatHandlesTheChoiceKeepsTheValue)
{
    struct Handler final : public ParameterOption::Listener
    {
        bool optionSelected (Parameter*, ParameterOption* o) override
        {
            chosen = o;
            return true;
        }
        ParameterOption* chosen = nullptr;
    };

    Handler handler;
    SimpleParameter p ("p", 0, 10, 0);
    auto* option = new ParameterOption ("jump", &handler, nullptr, 9);
    p.addOption (option);

    p.selectOptionFromMenu (1, 0, nullptr);
    EXPECT_EQ (handler.chosen, option);
    EXPECT_EQ (p.getValue(), 0.0);
}

TEST (ParameterMenus, ThePopupShowsOnlyTheOptionsAndDrivesEveryLinkedParameter)
{
    struct Control final : public LinkedParameterControl
    {
        juce::Array<juce::WeakReference<Parameter>> getLinkedParameters() const override { return linked; }
        int getMenuOptions() const override { return 0; }
        void beginChangeOfLinkedParameters() override
        {
            for (int i = linked.size(); --i >= 0;)
                linked[i]->beginChange();
        }
        void setValueOfLinkedParameters (double v) override
        {
            for (int i = linked.size(); --i >= 0;)
                linked[i]->setValue (v, &um, {}, true);
        }
        void endChangeOfLinkedParameters (const juce::String&) override
        {
            for (auto& p : linked)
                p->addUndoRecord (&um, {});
        }

        juce::Array<juce::WeakReference<Parameter>> linked;
        juce::UndoManager um;
    };

    vrakt::test::ScriptedDialogService dialogs;
    TargetChannelParameter left, right;
    Control control;
    control.linked = { &left, &right };

    dialogs.menuAnswers = { 4 };
    control.um.beginNewTransaction ("channel");
    left.showPopupMenu (control);

    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems, juce::StringArray ({ "all", "left", "right", "mid", "side", "chan:" }))
        << "no modulation entries; a header because two parameters are driven";
    EXPECT_EQ (left.getValue(), 3.0);
    EXPECT_EQ (right.getValue(), 3.0);

    control.um.undo();
    EXPECT_EQ (left.getValue(), 0.0);
    EXPECT_EQ (right.getValue(), 0.0);
}

TEST (ParameterMenus, MenuItemsAreNumberedFromTheFirstIdAndTickTheCurrentOption)
{
    SteppedParameter p ("s", 1, 3, 2, false);
    juce::PopupMenu menu;
    EXPECT_EQ (p.addOptionsToMenu (menu, 10), 14);

    juce::Array<int> ids, ticked;

    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
    {
        ids.add (i.getItem().itemID);

        if (i.getItem().isTicked)
            ticked.add (i.getItem().itemID);
    }

    EXPECT_EQ (ids, juce::Array<int> ({ 11, 12, 13 }));
    EXPECT_EQ (ticked, juce::Array<int> ({ 12 }));

    SimpleParameter none ("n", 0, 1, 0);
    juce::PopupMenu empty;
    EXPECT_EQ (none.addOptionsToMenu (empty, 10), 11);
    EXPECT_EQ (empty.getNumItems(), 0);
}

//==============================================================================
TEST (ParameterEnablement, FlipsUndoably)
{
    auto p = std::make_unique<OnOffParameter> ("p", true);
    EXPECT_TRUE (p->isEnabled());

    UndoableEnablement action (p.get(), false);
    EXPECT_TRUE (action.perform());
    EXPECT_FALSE (p->isEnabled());
    EXPECT_TRUE (action.undo());
    EXPECT_TRUE (p->isEnabled());

    p.reset();
    EXPECT_FALSE (action.perform());
}

TEST (ParameterRadio, CommandMakesTheSwitchesExclusive)
{
    struct Case
    {
        const char* what;
        int modifiers;
        double start, switchOneTo;
        double expectedOthers;
    };

    const int command = juce::ModifierKeys::commandModifier;
    const int shift = juce::ModifierKeys::shiftModifier;

    const Case cases[] = {
        { "on with Command turns the others off", command, 0, 1, 0 },
        { "off with Command turns the others on", command, 1, 0, 1 },
        { "Command with Shift leaves them", command | shift, 0, 1, 0 },
        { "Command with Shift leaves them on", command | shift, 1, 0, 1 },
        { "without Command they are independent", 0, 1, 0, 1 },
    };

    for (const auto& c : cases)
    {
        OnOffParameter s1 ("1", c.start > 0), s2 ("2", c.start > 0), s3 ("3", c.start > 0);
        ParameterRadioGroup group;
        group.addParameter (&s1);
        group.addParameter (&s2);
        group.addParameter (&s3);
        group.addParameter (&s3);

        const ModifierKeysSource::ScopedOverride keys { juce::ModifierKeys (c.modifiers) };
        s1.setValue (c.switchOneTo, nullptr, {}, true);

        EXPECT_EQ (s1.getValue(), c.switchOneTo) << c.what;
        EXPECT_EQ (s2.getValue(), c.expectedOthers) << c.what;
        EXPECT_EQ (s3.getValue(), c.expectedOthers) << c.what;
    }
}
