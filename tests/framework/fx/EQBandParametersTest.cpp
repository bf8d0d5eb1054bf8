/*
 * Checks the width, frequency, gain and type parameters of a filter band: their texts, names,
 * stored form, limits and drag steps. The frequency parameter holds a position from 0 to 1 on a
 * logarithmic axis whose ends it asks of its owner, but it is stored in Hz so that a reader with
 * another range finds the same pitch. Setting a value passes through the parameter to the owner's
 * section, which the tests read back to see that the filter design followed. Typed text takes a
 * separate path: a text reader turns it into a value, which the caller then sets.
 */
#include "BandTestSupport.h"
#include "support/ScriptedDialogService.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
/** A band owner with a range of its own. */
struct RangedCoeffs : BiquadPeakEQCoeffs
{
    // While the base constructor runs, virtual calls reach the base versions of the range getters.
    // Setting the rate in this body instead means that a range query it causes gets the overrides
    // below, with both limits filled in.
    RangedCoeffs (double minHz, double maxHz)
        : BiquadPeakEQCoeffs (0)
        , minimum (minHz)
        , maximum (maxHz)
    {
        setSampleRate (48000.0);
    }

    double getMinFrequency() const override { return minimum; }
    double getMaxFrequency() const override { return maximum; }

    // Plain fields, so a test can move the range without the parameter being told.
    double minimum, maximum;
};

// Converts without setting: the parameter keeps its value until the result is passed to setValue.
double typed (Parameter& p, const juce::String& text)
{
    return p.getTextReader()->getValueFromText (p, text);
}
} // namespace

TEST (EQBandParameters, DefaultsAndTheirTexts)
{
    BiquadPeakEQCoeffs band (0);
    EXPECT_EQ (band.getWidthParameter().getText(), "1.00");
    EXPECT_EQ (band.getFrequencyParameter().getText(), "632.46hz");
    // The default position 0.5 is the geometric middle of the axis, sqrt (20 * 20000) = 632.46 Hz.
    EXPECT_NEAR (band.getFrequencyParameter().getFrequencyHz(), std::sqrt (20.0 * 20000.0), 1e-9);
    EXPECT_EQ (band.getGainParameter().getText(), "0.00db");
    EXPECT_EQ (band.getTypeParameter().getText(), "peak");
}

TEST (EQBandParameters, TextsAndTypedText)
{
    BiquadPeakEQCoeffs band (0);
    auto& freq = band.getFrequencyParameter();
    auto& width = band.getWidthParameter();
    auto& gain = band.getGainParameter();

    freq.setValue (0.0, nullptr, {}, true);
    EXPECT_NEAR (freq.getFrequencyHz(), 20.0, 1e-9);
    freq.setValue (1.0, nullptr, {}, true);
    EXPECT_NEAR (freq.getFrequencyHz(), 20000.0, 1e-9);
    EXPECT_NEAR (typed (freq, "20000"), 1.0, 1e-12);
    EXPECT_NEAR (typed (freq, "20"), 0.0, 1e-12);
    // Position is ln (hz / min) / ln (max / min), here ln 50 / ln 1000, about 0.566. The unit
    // after the number does not disturb the reading.
    EXPECT_NEAR (typed (freq, "1000hz"), std::log (50.0) / std::log (1000.0), 1e-12);
    // The value is still the 1.0 set above, because the conversions in between stored nothing.
    EXPECT_EQ (typed (freq, "high"), 1.0) << "no number keeps the value";
    freq.setValue (typed (freq, "1000"), nullptr, {}, true);
    EXPECT_EQ (freq.getText(), "1000.00hz");

    // The width value is minus the base-10 logarithm of Q, kept within -2 to 2. Q 10 gives -1; Q
    // 1000 would give -3 and stops at -2; Q 0 has no finite logarithm and ends at 2.
    EXPECT_DOUBLE_EQ (typed (width, "1000"), -2.0);
    EXPECT_DOUBLE_EQ (typed (width, "0"), 2.0);
    EXPECT_DOUBLE_EQ (typed (width, "10"), -1.0);
    width.setValue (typed (width, "4"), nullptr, {}, true);
    EXPECT_EQ (width.getText(), "4.00");
    EXPECT_NEAR (width.getQ(), 4.0, 1e-12);
    EXPECT_EQ (typed (width, "wide"), width.getValue());

    // Gain is a fraction of 15 dB: 0.2 * 15 = 3.
    gain.setValue (0.2, nullptr, {}, true);
    EXPECT_EQ (gain.getText(), "3.00db");
    EXPECT_DOUBLE_EQ (typed (gain, "3"), 0.2);
    EXPECT_DOUBLE_EQ (typed (gain, "-3db"), -0.2);
    gain.setValue (-0.2, nullptr, {}, true);
    EXPECT_EQ (gain.getText(), "-3.00db");

    EXPECT_EQ (typed (band.getTypeParameter(), "notch"), 6.0);
}

TEST (EQBandParameters, NamesCarryTheOwnersName)
{
    BiquadPeakEQCoeffs band (0);
    EXPECT_EQ (band.getWidthParameter().getName(), "EQBand-width");
    EXPECT_EQ (band.getFrequencyParameter().getName(), "EQBand-frequency");
    EXPECT_EQ (band.getGainParameter().getName(), "EQBand-gain");
    EXPECT_EQ (band.getTypeParameter().getName(), "EQBand-type");

    band.setName ("Low", false);
    // The parameter itself was not touched: its name follows the owner's, and so does the name
    // written to XML.
    EXPECT_EQ (band.getGainParameter().getName(), "Low-gain");
    EXPECT_EQ (band.getGainParameter().createXml ({}, 0)->getStringAttribute ("name"), "Low-gain");

    // Without an owner there is no prefix to carry, and the bare name remains.
    EXPECT_EQ (BiquadWidthParameter (nullptr).getName(), "Q");
    EXPECT_EQ (BandTypeParameter::getSharedInstance().getName(), "type");
    EXPECT_EQ (band.getFrequencyParameter().getTypeName(), "biquadfrequencyparameter");
}

TEST (EQBandParameters, FrequencyIsStoredInHzAndSurvivesARangeChange)
{
    RangedCoeffs writer (20.0, 20000.0);
    writer.getFrequencyParameter().setValue (writer.getFrequencyParameter().hzToNormalised (1000.0), nullptr, {}, true);

    juce::XmlElement list ("parameters");
    writer.getFrequencyParameter().writeToXml (list, 0, {});
    auto* stored = list.getChildByName ("parameter");
    ASSERT_NE (stored, nullptr);
    // The absolute flag tells a reader that the number is in Hz and not a position.
    EXPECT_TRUE (stored->getBoolAttribute ("absolute"));
    EXPECT_NEAR (stored->getDoubleAttribute ("value"), 1000.0, 1e-9);

    // A different range on purpose: 1000 Hz sits at about 0.566 on the writer's axis and at about
    // 0.667 on this one, so a stored position would come back as another frequency.
    RangedCoeffs reader (10.0, 10000.0);
    juce::UndoManager undo;
    const double before = reader.getFrequencyParameter().getValue();
    reader.getFrequencyParameter().readFromXml (list, 0, &undo, {});
    EXPECT_NEAR (reader.getFrequencyParameter().getFrequencyHz(), 1000.0, 1e-9);
    // Put into the axis formula as a position, 1000 would mean 10000 * 1000^999 Hz, which
    // overflows a double and would spoil the coefficients.
    EXPECT_TRUE (std::isfinite (reader.getSection().b0));

    // One step, back to where the read started: the Hz number is never taken as a position.
    undo.undo();
    EXPECT_DOUBLE_EQ (reader.getFrequencyParameter().getValue(), before);
    EXPECT_FALSE (undo.canUndo());
}

TEST (EQBandParameters, TheAngleFollowsEveryChangeOfRangeAndRate)
{
    // From the third row on, the lower limit, the upper limit and the rate change one at a time,
    // so a factor cached from an earlier row shows up. The last two rows return to the first range
    // at another rate and test both ends of the axis.
    struct Step
    {
        double minHz, maxHz, rate, position;
    } const steps[] = {
        { 20.0, 20000.0, 48000.0, 0.5 },
        { 20.0, 20000.0, 48000.0, 0.7 },
        { 10.0, 20000.0, 48000.0, 0.3 },
        { 10.0, 5000.0, 48000.0, 0.4 },
        { 10.0, 5000.0, 384000.0, 0.9 },
        { 20.0, 20000.0, 44100.0, 0.0 },
        { 20.0, 20000.0, 44100.0, 1.0 },
    };

    RangedCoeffs band (20.0, 20000.0);
    auto& freq = band.getFrequencyParameter();

    // Each step sets a new position: a range change alone maps only the next value.
    for (const auto& s : steps)
    {
        band.minimum = s.minHz;
        band.maximum = s.maxHz;

        if (s.rate != band.getCoefficientSampleRate())
            band.setSampleRate (s.rate);

        freq.setValue (s.position, nullptr, {}, true);
        // Position 1 gives maxHz and position 0 gives minHz; 0.5 in the first row gives 20000 *
        // 1000^-0.5 = 632.46 Hz.
        const double hz = s.maxHz * std::pow (s.maxHz / s.minHz, s.position - 1.0);
        const double expected = juce::MathConstants<double>::twoPi * hz / s.rate;
        // The tolerance is relative and leaves room for a few rounding errors, far less than a
        // stale range or rate would cause.
        EXPECT_NEAR (freq.getAngularFrequency(), expected, 1e-14 * expected) << s.minHz << " to " << s.maxHz << " Hz at " << s.rate;
        EXPECT_NEAR (band.getSection().angularFrequency, expected, 1e-14 * expected);
    }
}

TEST (EQBandParameters, FrequencyElementsWithoutAbsoluteAreReadAsPositions)
{
    for (const char* absolute : { "", "0" })
    {
        RangedCoeffs band (20.0, 20000.0);
        juce::XmlElement list ("parameters");
        auto* e = list.createNewChildElement ("parameter");
        e->setAttribute ("name", "EQBand-frequency");
        e->setAttribute ("value", 0.25);

        if (*absolute != 0)
            e->setAttribute ("absolute", absolute);

        band.getFrequencyParameter().readFromXml (list, 0, nullptr, {});
        // Taken as Hz, 0.25 would lie below the 20 Hz end of the axis and could not come back as
        // 0.25.
        EXPECT_DOUBLE_EQ (band.getFrequencyParameter().getValue(), 0.25) << absolute;
    }
}

TEST (EQBandParameters, BadStoredFrequenciesChangeNothing)
{
    // None of these has a usable logarithm, so the read is dropped and the default position 0.5
    // stays.
    for (double hz : { -100.0, 0.0, std::nan ("") })
    {
        RangedCoeffs band (20.0, 20000.0);
        juce::XmlElement list ("parameters");
        auto* e = list.createNewChildElement ("parameter");
        e->setAttribute ("name", "EQBand-frequency");
        e->setAttribute ("absolute", 1);
        e->setAttribute ("value", hz);

        band.getFrequencyParameter().readFromXml (list, 0, nullptr, {});
        EXPECT_EQ (band.getFrequencyParameter().getValue(), 0.5) << hz;
    }

    RangedCoeffs band (20.0, 20000.0);
    juce::XmlElement list ("parameters");
    auto* e = list.createNewChildElement ("parameter");
    e->setAttribute ("name", "EQBand-frequency");
    e->setAttribute ("absolute", 1);
    // A real frequency beyond the range is a different case: it is accepted and held to the upper
    // end.
    e->setAttribute ("value", 96000.0);
    band.getFrequencyParameter().readFromXml (list, 0, nullptr, {});
    EXPECT_EQ (band.getFrequencyParameter().getValue(), 1.0) << "clamped to the axis";
}

TEST (EQBandParameters, FrequencyObjectFormIsInHzToo)
{
    RangedCoeffs writer (20.0, 20000.0);
    writer.getFrequencyParameter().setValue (writer.getFrequencyParameter().hzToNormalised (250.0), nullptr, {}, true);
    juce::XmlElement e ("x");
    // This form writes straight into the given element, with no list and no lookup by name. It has
    // to carry the same flag and unit as the list form.
    writer.getFrequencyParameter().writeAttributes (e, 0);
    EXPECT_TRUE (e.getBoolAttribute ("absolute"));
    EXPECT_NEAR (e.getDoubleAttribute ("value"), 250.0, 1e-9);

    RangedCoeffs reader (40.0, 16000.0);
    reader.getFrequencyParameter().readAttributes (e, 0, nullptr);
    EXPECT_NEAR (reader.getFrequencyParameter().getFrequencyHz(), 250.0, 1e-9);
}

TEST (EQBandParameters, DragDivisors)
{
    BiquadPeakEQCoeffs band (0);
    const juce::ModifierKeys none, alt (juce::ModifierKeys::altModifier), altLeft (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);

    for (SimpleParameter* p : { (SimpleParameter*) &band.getWidthParameter(), (SimpleParameter*) &band.getFrequencyParameter() })
    {
        // For width and frequency, alt cancels the effect of a true second argument and gives the
        // plain step. The second line adds a mouse button to the modifiers, as during a drag, so
        // alt has to be found among other flags.
        EXPECT_DOUBLE_EQ (p->getDragStepSize (alt, true), p->getDragStepSize (none, false)) << p->getName();
        EXPECT_DOUBLE_EQ (p->getDragStepSize (altLeft, false), p->getDragStepSize (none, false)) << p->getName();
    }

    EXPECT_DOUBLE_EQ (band.getWidthParameter().getDragStepSize (none, true), 1.0 / 50.0);

    auto& gain = band.getGainParameter();
    // Gain ignores alt: the second argument alone decides its step.
    EXPECT_DOUBLE_EQ (gain.getDragStepSize (alt, true), gain.getDragStepSize (none, true));
    EXPECT_DOUBLE_EQ (gain.getDragStepSize (altLeft, false), gain.getDragStepSize (none, false));
}

TEST (EQBandParameters, ReadsKeepFilterInputsInTheirRanges)
{
    BiquadPeakEQCoeffs band (0);
    juce::XmlElement list ("parameters");

    // All three elements share one list, so each parameter must pick its own by name. Each value
    // lies outside its range and should end at the nearest limit, such as type 77 at 10, the last
    // of eleven types counted from 0.
    for (auto [name, value] : { std::pair<const char*, double> { "EQBand-width", 40.0 }, { "EQBand-gain", -9.0 }, { "EQBand-type", 77.0 } })
    {
        auto* e = list.createNewChildElement ("parameter");
        e->setAttribute ("name", name);
        e->setAttribute ("value", value);
    }

    band.getWidthParameter().readFromXml (list, 0, nullptr, {});
    band.getGainParameter().readFromXml (list, 0, nullptr, {});
    band.getTypeParameter().readFromXml (list, 0, nullptr, {});
    EXPECT_EQ (band.getWidthParameter().getValue(), 2.0);
    EXPECT_EQ (band.getGainParameter().getValue(), -1.0);
    EXPECT_EQ (band.getTypeParameter().getValue(), 10.0);
}

TEST (EQBandParameters, TypeMenuListsElevenTypesInMenuOrder)
{
    ScriptedDialogService dialogs;
    // Answers count menu entries from 1, while the result is a type number. The menu has its own
    // order, so entry 10, notch, returns type 6.
    dialogs.menuAnswers.push_back (10); // the tenth entry
    EXPECT_EQ (BandTypeParameter::chooseTypeFromMenu(), 6);
    // The script holds no second answer, which acts as a dismissed menu; -1 keeps that apart from
    // type 0. The question is still recorded, hence the two below.
    EXPECT_EQ (BandTypeParameter::chooseTypeFromMenu(), -1) << "dismissed";

    ASSERT_EQ (dialogs.questions.size(), 2u);
    const juce::StringArray expected { "peak", "low shelf", "high shelf", "band pass", "low pass", "high pass", "high pass (18db)", "high pass (6db)", "low pass (6db)", "notch", "gain" };
    EXPECT_EQ (dialogs.questions[0].menuItems, expected);
}
