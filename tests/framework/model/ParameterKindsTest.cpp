/*
 * Checks the parameter kinds through tables of cases: how values become text and back, what is
 * derived from them for audio, how far a drag or wheel step goes, and what reading XML does with
 * bad values. Most tables hold a function that makes the parameter, so a case starts from a fresh
 * one. Text is read through the parameter's own reader, which returns a value without setting it.
 * Values from XML are clamped to the range unless the parameter is told otherwise, while a drag
 * divisor out of bounds is dropped in favour of the default.
 */
#include "framework/model/ParameterKinds.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
// The value is set first and must show as expectedText. The typed texts are read while the
// parameter still holds that value, which matters where unreadable text gives the current value
// back.
struct TextCase
{
    const char* what;
    std::function<std::unique_ptr<SimpleParameter>()> make;
    double value;
    const char* expectedText;
    std::vector<std::pair<const char*, double>> typed; // text -> value the reader gives
};

// Returns a function that builds the parameter when called. The arguments are captured by copy, so
// it can outlive this call; names are passed as string literals, whose pointers stay valid.
template <typename Kind, typename... Args>
std::function<std::unique_ptr<SimpleParameter>()> make (Args... args)
{
    return [=]
    { return std::make_unique<Kind> (args...); };
}
} // namespace

TEST (ParameterKinds, ConvertValueToTextAndTextToValue)
{
    // A ratio r is held as 1 - 1/r, so 4:1 is 0.75 and 2:1 is 0.5. Unreadable text differs by
    // kind: the simple and dB readers give 0, while percentage and ratio keep the current value
    // ("half" gives 0.25). Roman letters are read even by the decimal steps, where "x" is 10.
    const TextCase cases[] = {
        { "simple", make<SimpleParameter> ("s", 0.0, 10.0, 0.0), 2.5, "2.50", { { "7.25", 7.25 }, { " 3 apples", 3 }, { "none", 0 } } },
        { "dB", make<DBParameter> ("g", -24.0, 24.0, 0.0), -6, "-6.00db", { { "-6db", -6 }, { "3.5", 3.5 }, { "loud", 0 } } },
        { "percentage", make<PercentageParameter> ("mix", 1.0, 0.0, 1.0), 0.25, "25.00%", { { "25", 0.25 }, { "25%", 0.25 }, { "half", 0.25 } } },
        { "ratio", make<RatioParameter> ("ratio", 0.0), 0.75, "4.00:1", { { "4:1", 0.75 }, { "4", 0.75 }, { "2:1", 0.5 }, { "steep", 0.75 } } },
        { "Roman steps", make<SteppedParameter> ("order", 1, 16, 1, true), 14, "XIV", { { "xiv", 14 }, { "7", 7 }, { "IV", 4 }, { "IIII", 4 }, { "IC", 99 }, { "x", 10 }, { "", 0 } } },
        { "decimal steps", make<SteppedParameter> ("order", 1, 16, 1, false), 14, "14", { { "x", 10 }, { "12", 12 } } },
        { "on/off", make<OnOffParameter> ("sw", false), 1, "on", { { "off", 0 }, { "on", 1 }, { "On", 1 }, { "maybe", 1 } } },
        { "target channel", make<TargetChannelParameter>(), 3, "mid", { { "side", 4 }, { "all", 0 }, { "3", 3 } } },
        { "tun", make<TunParameter>(), -12, "-12.00", { { "7", 7 } } },
        { "pan", make<PanParameter> ("pan"), -0.5, "-0.50", { { "0.25", 0.25 } } },
    };

    for (const auto& c : cases)
    {
        auto p = c.make();
        p->setValue (c.value, nullptr, {}, true);
        EXPECT_EQ (p->getText(), c.expectedText) << c.what;

        for (auto [text, expected] : c.typed)
            EXPECT_DOUBLE_EQ (p->getTextReader()->getValueFromText (*p, text), expected) << c.what << ": " << text;
    }
}

TEST (ParameterKinds, DerivedAudioValues)
{
    DBParameter gain ("gain", -24, 24, -6);
    // No setValue has run yet, so the constructor must work out the gain itself: -6 dB is
    // 10^(-6/20) = 10^-0.3, about 0.501.
    EXPECT_NEAR (gain.getLinearGain(), std::pow (10.0, -0.3), 1e-12) << "correct from construction";
    EXPECT_NEAR (gain.getLinearGain(), 0.501, 1e-3);
    EXPECT_FLOAT_EQ (gain.getProcessingValue(), (float) gain.getLinearGain());
    gain.setValue (0, nullptr, {}, true);
    EXPECT_EQ (gain.getLinearGain(), 1.0);

    TunParameter tun;
    EXPECT_EQ (tun.getPitchRatio(), 1.0);

    // The ratio is 2^(semitones / 12): 12 up doubles the pitch, 12 down halves it and 24 up gives
    // 4.
    for (auto [semitones, ratio] : { std::pair { 12.0, 2.0 }, { -12.0, 0.5 }, { 0.0, 1.0 }, { 24.0, 4.0 } })
    {
        tun.setValue (semitones, nullptr, {}, true);
        EXPECT_DOUBLE_EQ (tun.getPitchRatio(), ratio) << semitones;
    }

    RatioParameter ratio ("r", 0.5);
    // The value 1 is the limit of 1 - 1/r for an endless ratio, so the text has to say "inf"
    // rather than divide by zero.
    ratio.setValue (1, nullptr, {}, true);
    EXPECT_TRUE (ratio.getText().startsWith ("inf")) << ratio.getText();
    // The formula has no finite value for a ratio of 0, so the parameter must end up at its lower
    // bound.
    ratio.setValue (ratio.getValueFromText (ratio, "0"), nullptr, {}, true);
    EXPECT_EQ (ratio.getValue(), 0.0) << "a ratio of 0 is clamped to the bottom";
}

// The arguments are plain numbers, so a wrong order would still compile. The percentage takes its
// default first and then the range; the simple parameter takes the range first and the default
// last.
TEST (ParameterKinds, ConstructorsTakeTheirOwnArgumentOrder)
{
    PercentageParameter mix ("mix", 1, 0, 1);
    EXPECT_EQ (mix.getDefaultValue(), 1.0);
    EXPECT_EQ (mix.getMinimum(), 0.0);
    EXPECT_EQ (mix.getMaximum(), 1.0);
    EXPECT_EQ (mix.getValue(), 1.0);

    SimpleParameter simple ("s", 0, 1, 0.5);
    EXPECT_EQ (simple.getDefaultValue(), 0.5);
    EXPECT_EQ (simple.getMaximum(), 1.0);

    OnOffParameter on ("on", true);
    EXPECT_TRUE (on.isOn());
    EXPECT_EQ (on.getValue(), 1.0);

    TargetChannelParameter chan;
    EXPECT_EQ (chan.getName(), "chan");
    EXPECT_EQ (chan.getDisplayName(), "channel");
    chan.setValue (2, nullptr, {}, true);
    EXPECT_EQ (chan.getIconName(), "c_right");

    DBParameter db ("g", -24, 24, 0);
    EXPECT_EQ (db.getIconName(), "volume");
    EXPECT_TRUE (db.isDrawnFromOrigin());
    TunParameter tun;
    EXPECT_EQ (tun.getIconName(), "note");
    EXPECT_EQ (tun.getMinimum(), -48.0);

    SteppedParameter steps ("s", 1, 5, 3, true);
    EXPECT_EQ (steps.getNumOptions(), 5);
    // Options count from the minimum: with a range from 1 to 5, position 3 is the fourth step,
    // "IV".
    EXPECT_EQ (steps.getOptions()[3]->getName(), "IV");
    // A minimum above the maximum gives an empty list of options.
    SteppedParameter none ("n", 5, 1, 5, false);
    EXPECT_EQ (none.getNumOptions(), 0);
}

TEST (ParameterKinds, DragAndWheelStepsPerModifier)
{
    const int shift = juce::ModifierKeys::shiftModifier;
    const int alt = juce::ModifierKeys::altModifier;

    SimpleParameter unit ("u", 0, 1, 0);
    TunParameter tun;
    PercentageParameter mix ("mix", 1, 0, 1);
    RatioParameter ratio ("r", 0);
    SteppedParameter steps ("s", 1, 16, 1, true);
    SimpleParameter stored ("st", 0, 1, 0);
    stored.setDragStepSize (juce::ModifierKeys (shift), false, 50);
    // Same flags and same mode as the line before, so 80 replaces 50 instead of being kept beside
    // it.
    stored.setDragStepSize (juce::ModifierKeys (shift), false, 80);
    stored.setDragStepSize (juce::ModifierKeys (alt), true, 7);

    // Refers to the parameters above rather than copying them, so they have to stay alive as long
    // as the table.
    struct Case
    {
        const char* what;
        const SimpleParameter& p;
        int modifiers;
        bool fine;
        double expected;
    };

    // A step is one over a divisor. A plain drag uses 500, and Shift or Alt make it ten times
    // finer, 5000; holding both does not multiply twice. The wheel goes by the range where there
    // are steps: 1 to 16 has 15 gaps, hence 1/15. Stored divisors are used as they are and need an
    // exact match of the modifiers, so Shift with Alt finds neither stored entry.
    const Case cases[] = {
        { "drag", unit, 0, false, 1.0 / 500 },
        { "drag with Shift", unit, shift, false, 1.0 / 5000 },
        { "wheel over a narrow range", unit, 0, true, 1.0 / 100 },
        { "wheel with Shift", unit, shift, true, 1.0 / 1000 },
        { "wheel over semitones", tun, 0, true, 1.0 / 96 },
        { "wheel over steps", steps, 0, true, 1.0 / 15 },
        { "drag of semitones", tun, alt, false, 1.0 / 5000 },
        { "percentage wheel", mix, 0, true, 1.0 / 10 },
        { "percentage wheel with Shift", mix, shift, true, 1.0 / 100 },
        { "ratio wheel", ratio, 0, true, 1.0 / 10 },
        { "a stored divisor for these exact flags", stored, shift, false, 1.0 / 80 },
        { "a stored divisor is not scaled", stored, alt, true, 1.0 / 7 },
        { "other flags fall back", stored, shift | alt, false, 1.0 / 5000 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (c.p.getDragStepSize (juce::ModifierKeys (c.modifiers), c.fine), c.expected) << c.what;
}

TEST (ParameterKinds, AStoredDragDivisorOutsideASaneRangeGivesTheDefault)
{
    const int shift = juce::ModifierKeys::shiftModifier;
    // Writes the parameter, adds a step size for Shift beside it and reads everything back. The
    // result is the Shift drag step, which is 1/5000 when the divisor is refused.
    const auto readWith = [shift] (SimpleParameter& p, const juce::String& divisor)
    {
        juce::XmlElement parent ("parameters");
        p.writeToXml (parent, 0, {});
        auto* step = parent.createNewChildElement ("stepsize");
        step->setAttribute ("flags", shift);
        step->setAttribute ("value", divisor);
        p.readFromXml (parent, 0, nullptr, {});
        return p.getDragStepSize (juce::ModifierKeys (shift), false);
    };

    // Divisors from 1 to 1000000 are taken here. The refused ones would give no usable step: 0 has
    // no reciprocal, 0.5 would mean a step of 2, a negative one would reverse the drag, and nan or
    // inf are no numbers to divide by.
    const std::pair<const char*, double> cases[] = {
        { "50", 1.0 / 50 },
        { "1", 1.0 },
        { "1000000", 1.0e-6 },
        { "0", 1.0 / 5000 },
        { "0.5", 1.0 / 5000 },
        { "-50", 1.0 / 5000 },
        { "1e308", 1.0 / 5000 },
        { "-1e308", 1.0 / 5000 },
        { "nan", 1.0 / 5000 },
        { "inf", 1.0 / 5000 },
    };

    for (const auto& [divisor, expected] : cases)
    {
        SimpleParameter fresh ("st", 0, 1, 0);
        EXPECT_DOUBLE_EQ (readWith (fresh, divisor), expected) << divisor;

        // Over one read before, a refused divisor leaves the default too, not the earlier one.
        SimpleParameter read ("st", 0, 1, 0);
        // Leaves 80 stored in the parameter, so a refused divisor that merely kept the old state
        // would show up as 1/80.
        readWith (read, "80");
        EXPECT_DOUBLE_EQ (readWith (read, divisor), expected) << "after 80: " << divisor;
    }
}

TEST (ParameterKinds, RomanNumeralsBothWays)
{
    // Numbers are built from the largest part down: 1994 is M, CM, XC, IV. Zero and negative
    // numbers have no numeral and give empty text.
    const std::pair<int, const char*> written[] = { { 0, "" }, { 1, "I" }, { 4, "IV" }, { 9, "IX" }, { 14, "XIV" }, { 16, "XVI" }, { 40, "XL" }, { 99, "XCIX" }, { 1994, "MCMXCIV" }, { 3999, "MMMCMXCIX" }, { -3, "" } };

    for (auto [n, text] : written)
    {
        EXPECT_EQ (SteppedParameter::toRoman (n), text) << n;
        // Empty text reads as 0, so -3 comes back as 0 and not as itself; hence the lower limit on
        // the expected number.
        EXPECT_EQ (SteppedParameter::fromRoman (text), juce::jmax (0, n)) << text;
    }

    EXPECT_EQ (SteppedParameter::fromRoman ("mcmxciv"), 1994);
    // Reading is more lenient than writing: "IC" is taken as 100 - 1, although 99 is written
    // "XCIX". Text read and written again may therefore change.
    EXPECT_EQ (SteppedParameter::fromRoman ("IC"), 99);

    // One foreign character anywhere spoils the whole text, including a digit, a leading space or
    // a trailing hyphen; there is no partial result.
    for (auto* bad : { "XIVa", "4", " X", "X-" })
    {
        try
        {
            SteppedParameter::fromRoman (bad);
            // Reached when nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << bad << " was read";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ (e.what(), "bad roman format");
        }
    }
}

TEST (ParameterKinds, ASteppedParameterReadOutOfRangeKeepsTheValueRounded)
{
    SteppedParameter order ("order", 1, 16, 1, true);
    // Lets a stored value lie outside 1 to 16. It is still rounded to a whole step, so 20.4
    // becomes 20 and shows as "XX", a numeral for which there is no option.
    order.setClampedOnRead (false);
    juce::XmlElement e ("parameter");
    e.setAttribute ("name", "order");
    e.setAttribute ("value", 20.4);

    order.readFromXml (e, 0, nullptr, {});
    EXPECT_EQ (order.getValue(), 20.0) << "snapped, unclamped";
    EXPECT_EQ (order.getText(), "XX");
    EXPECT_EQ (order.getValueText (order), "XX");

    e.setAttribute ("value", 1.0e12);
    order.readFromXml (e, 0, nullptr, {});
    EXPECT_TRUE (order.getText().startsWith ("MMMMMMMMMM")) << "far out of range it is still a numeral, made at once";

    // Reads the same element, still holding 1.0e12, with clamping left on: the value stops at the
    // maximum.
    SteppedParameter clamped ("order", 1, 16, 1, true);
    clamped.readFromXml (e, 0, nullptr, {});
    EXPECT_EQ (clamped.getValue(), 16.0) << "clamped, as every read is unless let go of";
}

TEST (ParameterKinds, ValuesThatFeedTheAudioMathAreClampedOnRead)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<SimpleParameter>()> make;
        double stored, expected;
    };

    // Each stored value lies outside its range and must come back as the nearer end: channel 9 as
    // 4, tun -300 as -48, ratio 3 as 1.
    const Case cases[] = {
        { "channel", make<TargetChannelParameter>(), 9, 4 },
        { "dB", make<DBParameter> ("p", -24.0, 24.0, 0.0), 1000, 24 },
        { "tun", make<TunParameter>(), -300, -48 },
        { "ratio", make<RatioParameter> ("p", 0.5), 3, 1 },
        { "percentage", make<PercentageParameter> ("p", 1.0, 0.0, 1.0), 1.5, 1.0 },
        { "pan", make<PanParameter> ("p"), -1.5, -1.0 },
    };

    for (const auto& c : cases)
    {
        auto p = c.make();
        juce::XmlElement e ("parameter");
        // Uses the parameter's own name, since the kinds differ in it: the channel parameter is
        // called "chan" without being given a name.
        e.setAttribute ("name", p->getName());
        e.setAttribute ("value", c.stored);
        p->readFromXml (e, 0, nullptr, {});
        EXPECT_EQ (p->getValue(), c.expected) << c.what;
    }
}
