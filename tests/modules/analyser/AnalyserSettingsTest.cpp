/*
 * Checks the analyser's settings: defaults, numbers derived from them, broadcasts, curve resets,
 * smoothing and XML storage. Tests set the parameters and read the results through getters such as
 * getFftSize(), which covers the way from a stored value to the number used in the analysis. Each
 * test makes its own settings; only the translation table is shared, and the test that replaces it
 * puts the old one back. Broadcasts arrive as messages, so they are counted after pumping the
 * loop.
 */
#include "modules/analyser/AnalyserSettings.h"

#include "framework/model/Translate.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

class AnalyserSettingsTest : public vrakt::test::MessageLoopTest
{
protected:
    vrakt::test::TempMakerFolders folders;
};

TEST_F (AnalyserSettingsTest, StartsWithItsDefaultsAndNoSampleRate)
{
    AnalyserSettings settings;

    const std::pair<Parameter*, double> defaults[] = { { &settings.release, 0.5 }, { &settings.center, 45.0 }, { &settings.range, 60.0 }, { &settings.slope, 4.5 }, { &settings.smooth, 0.0 }, { &settings.order, 14.0 }, { &settings.refreshRate, 20.0 } };

    for (auto [p, v] : defaults)
        EXPECT_EQ (p->getValue(), v) << p->getName();

    // The size is 2 to the power of the order: 2^14 = 16384.
    EXPECT_EQ (settings.getFftSize(), 16384);
    // A release of 0.5 gives 0.5^0.1, about 0.933.
    EXPECT_NEAR (settings.getReleaseFactor(), 0.933, 1e-3);
    EXPECT_EQ (settings.getSmoothing(), 0.0);
    // The span is the ratio of the two axis ends checked below: 22050 / 10 = 2205.
    EXPECT_EQ (settings.getFrequencySpan(), 2205.0);
    EXPECT_EQ (settings.getGainRange(), 60.0);
    EXPECT_EQ (settings.getOffset(), 45.0);
    EXPECT_EQ (settings.getSlope(), 4.5);

    // Until a rate is set it reads -1, and the top frequency, being half of it, is -0.5. Code that
    // divides by the top frequency needs a rate first.
    EXPECT_EQ (settings.getSampleRate(), -1.0);
    EXPECT_EQ (settings.getTopFrequency(), -0.5);
    settings.setSampleRate (48000.0);
    EXPECT_EQ (settings.getTopFrequency(), 24000.0);

    // The grid axis over the settings: 22050 Hz at the right edge, 10 Hz at the left.
    settings.setSampleRate (44100.0);
    // Positions are found from the fraction of the top frequency. At 44100 Hz the top is 22050, so
    // 22050 gives the fraction 1 and position 1, and 10 gives 1/2205 and position 0.
    EXPECT_NEAR (settings.fractionToPosition (22050.0 / settings.getTopFrequency()), 1.0, 1e-12);
    EXPECT_NEAR (settings.fractionToPosition (10.0 / settings.getTopFrequency()), 0.0, 1e-12);

    EXPECT_EQ (settings.getTagName(), "analysersettings");
    EXPECT_EQ (settings.getTypeName(), "analysersettings");
    EXPECT_EQ (settings.center.getIconName(), "offset");
    EXPECT_EQ (settings.order.getDisplayName(), "DFT size");
    EXPECT_EQ (settings.refreshRate.getIconName(), "fps");
}

TEST_F (AnalyserSettingsTest, TheOrderIsChosenFromItsTransformSizes)
{
    AnalyserSettings settings;

    juce::StringArray names;
    for (auto* o : settings.order.getOptions())
        names.add (o->getName());

    EXPECT_EQ (names, juce::StringArray ({ "256", "512", "1024", "2048", "4096", "8192", "16384", "32768", "65536" }));

    vrakt::test::ScriptedDialogService dialogs;

    // Menu items count from 1 and the smallest order is 8, so item 3 is order 10 and size 1024,
    // and item 9 is order 16 and size 65536.
    for (auto [item, order, size] : { std::tuple { 3, 10.0, 1024 }, std::tuple { 9, 16.0, 65536 } })
    {
        // The answer is queued before the menu opens, as the scripted service replies in place of
        // a user.
        dialogs.menuAnswers.push_back (item);
        settings.order.showOptionsMenu (nullptr);
        EXPECT_EQ (settings.order.getValue(), order);
        EXPECT_EQ (settings.getFftSize(), size);
    }

    // A value between two orders goes to the nearest whole one.
    settings.order.setValue (11.6, nullptr, {}, true);
    EXPECT_EQ (settings.order.getValue(), 12.0);
}

TEST_F (AnalyserSettingsTest, TooltipsComeFromTheTranslationTable)
{
    // The table belongs to a single shared instance, so it is kept here and put back at the end
    // for other tests.
    const auto previous = Translate::getInstance()->getTable();
    Translate::getInstance()->setTable (juce::JSON::parse (R"({ "Analyzer": { "0": "gain range", "4": "release $x$" },
                                                               "fennox": { "order": "transform size" } })"));
    {
        AnalyserSettings settings;
        EXPECT_EQ (settings.range.getExtraText(), "gain range");
        EXPECT_EQ (settings.release.getExtraText(), "release $x$");
        // Absent texts show in two ways: center yields an empty string, while refreshRate yields a
        // marker that names the key.
        EXPECT_EQ (settings.center.getExtraText(), "");
        EXPECT_EQ (settings.order.getExtraText(), "transform size");
        EXPECT_EQ (settings.refreshRate.getExtraText(), "!! Xentrulio.refreshRate !!");
    }
    Translate::getInstance()->setTable (previous);
}

TEST_F (AnalyserSettingsTest, OnlyRangeAndOrderChangesAreBroadcast)
{
    AnalyserSettings settings;
    vrakt::test::ChangeCounter changes (settings);

    struct Case
    {
        Parameter* parameter;
        double value;
        int messages;
    };

    // Every value differs from the parameter's default, so a count of 0 means that a real change
    // was not broadcast, not that nothing changed.
    for (auto [p, value, expected] : { Case { &settings.range, 80.0, 1 }, Case { &settings.order, 12.0, 1 }, Case { &settings.slope, -3.0, 0 }, Case { &settings.center, 10.0, 0 }, Case { &settings.smooth, 0.3, 0 }, Case { &settings.release, 0.1, 0 } })
    {
        changes.count = 0;
        p->setValue (value, nullptr, {}, true);
        vrakt::test::pumpPendingMessages();
        EXPECT_EQ (changes.count, expected) << p->getName();
    }
}

TEST_F (AnalyserSettingsTest, EachCurveHonoursAResetRequestOnce)
{
    AnalyserSettings settings;
    vrakt::test::ChangeCounter changes (settings);
    // Each curve keeps the reset count it has last seen. Starting from the current count means
    // that no reset is due yet.
    int curveA = settings.getCurveResetCount(), curveB = curveA;

    EXPECT_FALSE (settings.isCurveResetRequested (curveA));

    settings.requestCurveReset();
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (changes.count, 1);

    // The call brings the count passed in up to date, so asking again with the same variable gives
    // false.
    EXPECT_TRUE (settings.isCurveResetRequested (curveA));
    EXPECT_FALSE (settings.isCurveResetRequested (curveA));

    // A later, unrelated change no longer clears the curves.
    settings.range.setValue (70.0, nullptr, {}, true);
    EXPECT_FALSE (settings.isCurveResetRequested (curveA));

    // The second curve asks later and still gets the first request, because the first curve only
    // updated its own count.
    EXPECT_TRUE (settings.isCurveResetRequested (curveB));
    settings.requestCurveReset();
    EXPECT_TRUE (settings.isCurveResetRequested (curveA));
    EXPECT_TRUE (settings.isCurveResetRequested (curveB));
}

TEST_F (AnalyserSettingsTest, SmoothingOnlyLowersPeaksTowardsTheirNeighbours)
{
    AnalyserSettings settings;

    float unchanged[] = { 0.0f, 10.0f, 0.0f };
    settings.smoothCurve (unchanged, 3);
    EXPECT_EQ (unchanged[1], 10.0f);

    settings.smooth.setValue (0.5, nullptr, {}, true);
    EXPECT_NEAR (settings.getSmoothing(), 0.933, 1e-3);

    float peak[] = { 0.0f, 10.0f, 0.0f };
    settings.smoothCurve (peak, 3);
    EXPECT_NEAR (peak[0], 0.0f, 1e-6);
    // The result fits two passes that each leave 1 - 0.933 = 0.067 of the height above the
    // neighbours: 10 becomes 0.67, then 0.0448.
    EXPECT_NEAR (peak[1], 0.0448f, 1e-4);
    EXPECT_NEAR (peak[2], 0.0f, 1e-6);

    float single[] = { 7.0f };
    // One point has no neighbours and stays as it is. A length of 0 is accepted too.
    settings.smoothCurve (single, 1);
    EXPECT_EQ (single[0], 7.0f);
    settings.smoothCurve (single, 0);

    settings.smooth.setValue (1.0, nullptr, {}, true);
    // At full smoothing the lowest value spreads both ways. A running minimum forwards gives 5, 3,
    // 3, 3, and one backwards gives 3 throughout.
    float full[] = { 5.0f, 3.0f, 9.0f, 4.0f };
    settings.smoothCurve (full, 4);
    for (float v : full)
        EXPECT_EQ (v, 3.0f);
}

TEST_F (AnalyserSettingsTest, TheElementRoundTripsTheSevenValuesAndTheId)
{
    AnalyserSettings source;
    // In the order of getParameters(). All are within range and differ from the defaults, so a
    // value that was not restored would show.
    const double values[] = { 0.2, -30.0, 90.0, -6.0, 0.4, 11.0, 35.0 };

    for (int i = 0; i < 7; ++i)
        source.getParameters()[i]->setValue (values[i], nullptr, {}, true);

    juce::XmlElement parent ("parent");
    source.writeXmlElement (parent, 0);

    auto* element = parent.getChildByName ("analysersettings");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("type"), "analysersettings");
    EXPECT_EQ (element->getStringAttribute ("id"), source.getId().toString());

    juce::StringArray written;
    for (auto* child : element->getChildWithTagNameIterator ("parameter"))
        written.add (child->getStringAttribute ("name"));
    EXPECT_EQ (written, juce::StringArray ({ "release", "center", "range", "slope", "smooth", "order", "refreshRate" }));

    AnalyserSettings copy;
    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (copy.getId(), source.getId());

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (copy.getParameters()[i]->getValue(), values[i]) << copy.getParameters()[i]->getName();

    // A parent without the element changes nothing.
    const auto id = copy.getId();
    copy.readXmlElement (juce::XmlElement ("empty"), 0, nullptr);
    EXPECT_EQ (copy.getId(), id);
    // The order of 11 read before is still there: 2^11 = 2048.
    EXPECT_EQ (copy.getFftSize(), 2048);
}

TEST_F (AnalyserSettingsTest, StoredValuesAreKeptInRangeAndFinite)
{
    // Every value but the slope lies outside its range and ends at the nearer limit, for instance
    // 900 at 150 and -5 at 0.1. The slope is not a number and stays at 4.5.
    auto element = juce::parseXML (R"(<x>
        <parameter name="release" value="4"/><parameter name="center" value="900"/>
        <parameter name="range" value="-5"/><parameter name="slope" value="nan"/>
        <parameter name="smooth" value="-1"/><parameter name="order" value="40"/>
        <parameter name="refreshRate" value="0"/></x>)");

    AnalyserSettings settings;
    settings.readAttributes (*element, 0, nullptr);

    EXPECT_EQ (settings.release.getValue(), 1.0);
    EXPECT_EQ (settings.center.getValue(), 150.0);
    EXPECT_EQ (settings.range.getValue(), 0.1);
    EXPECT_EQ (settings.slope.getValue(), 4.5);
    EXPECT_EQ (settings.smooth.getValue(), 0.0);
    EXPECT_EQ (settings.order.getValue(), 16.0);
    // The limit on the order matters most, as the size grows as a power of two: 2^16 is 65536,
    // while 2^40 would not fit an int.
    EXPECT_EQ (settings.getFftSize(), 65536);
    EXPECT_EQ (settings.refreshRate.getValue(), 1.0);
}
