#include "ReferenceViewTestSupport.h"

#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/analyser/StereoAnalyzerRenderer.h"
#include "modules/analyser/gui/AnalyserSetupGUI.h"
#include "modules/analyser/gui/AnalyzerReferencesGraph.h"
#include "support/AllocationCounter.h"
#include "support/Watchdog.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using vrakt::test::pumpPendingMessages;

namespace
{
/** A curve that counts the reset requests it honours and paints one marker column. */
struct CountingCurve final : public AnalyzerClient
{
    explicit CountingCurve (int curveType)
        : AnalyzerClient (curveType)
    {
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // Each curve keeps its own lastSeen, so one request is honoured once by each of them, and
        // later changes of the settings find nothing new.
        if (auto* s = getSettings(); s != nullptr && s->isCurveResetRequested (lastSeen))
            ++resets;
    }

    bool hasCurve() const override { return true; }
    void processSpectrum (const double*) override {}

    void paint (juce::Graphics& g, int, int height, const juce::Colour& curveColour) override
    {
        g.setColour (curveColour);
        // Type 1 fills x from 10 to 14 and type 2 from 20 to 24, so the curve types can be told
        // apart by position while sharing one colour.
        g.fillRect (getType() * 10, 0, 5, height);
    }

    int resets = 0, lastSeen = 0;
};

/** An entry that hands out the curves its factory makes; nulls among them stand for channels
    without one. */
struct TestReference final : public AnalyserReference
{
    juce::Array<AnalyzerClient*> getCurves() override
    {
        // Counted even when no curves result, so the number shows how often the graph has rebuilt.
        ++asked;
        // Calling an empty std::function would throw, so an entry without a factory gives an empty
        // array.
        return make ? make() : juce::Array<AnalyzerClient*>();
    }

    std::function<juce::Array<AnalyzerClient*>()> make;
    int asked = 0;
};
} // namespace

class AnalyzerReferencesGraphTest : public vrakt::test::ReferenceViewTest
{
protected:
    TestReference& addTestReference (std::function<juce::Array<AnalyzerClient*>()> make)
    {
        auto* entry = new TestReference();
        entry->make = std::move (make);
        entry->setReferenceList (&references);
        // Index -1 appends, so entries stand in the list in the order they were added; the test of
        // the gathering order depends on it.
        entry->moveToList (&references, -1, nullptr);
        return *entry;
    }
};

TEST_F (AnalyzerReferencesGraphTest, CurvesAreGatheredLastEntryFirstNullsSkippedAndPaintedInTheGraphColour)
{
    // The master's switches stay off: it hands out no curve.
    references.getMasterReference()->setName ("one");
    addTestReference ([]
                      { return juce::Array<AnalyzerClient*> { new CountingCurve (1), nullptr }; });
    addTestReference ([]
                      { return juce::Array<AnalyzerClient*> { nullptr, new CountingCurve (2) }; });
    // Delivers the list's change messages before the graph exists, so that they don't make it
    // rebuild later.
    pumpPendingMessages();

    // The graph gets no settings of its own here, yet its curves must still end up with some.
    AnalyzerReferencesGraph graph (&references, nullptr);
    graph.setSize (100, 50);
    ASSERT_EQ (graph.getNumCurves(), 2);
    EXPECT_EQ (graph.getCurve (0)->getType(), 2) << "the last entry first";
    EXPECT_EQ (graph.getCurve (1)->getType(), 1);
    EXPECT_EQ (graph.getCurve (0)->getSettings(), &settings) << "the owner analyser's settings";

    graph.colourChanged (juce::Colours::orange);
    const auto image = vrakt::test::paintInto (graph);
    vrakt::test::saveCapture (vrakt::test::onBase (image), "references-graph-markers");
    // Pixel 12 lies in the marker of type 1 and 22 in that of type 2; 2 and 32 are where types 0
    // and 3 would paint, and must stay transparent.
    EXPECT_TRUE (vrakt::test::coloursNear (image.getPixelAt (12, 25), juce::Colours::orange));
    EXPECT_TRUE (vrakt::test::coloursNear (image.getPixelAt (22, 25), juce::Colours::orange));
    EXPECT_EQ (image.getPixelAt (2, 25).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (32, 25).getAlpha(), 0);
}

TEST_F (AnalyzerReferencesGraphTest, TheTimerFollowsTheRefreshRateWithoutARebuildAndReleaseResetsEachCurveOnce)
{
    auto& entry = addTestReference ([]
                                    { return juce::Array<AnalyzerClient*> { new CountingCurve (0), new CountingCurve (1) }; });
    pumpPendingMessages();

    AnalyzerReferencesGraph graph (&references, &settings);
    EXPECT_EQ (graph.getTimerInterval(), 50);
    // The count so far is the baseline: building the graph has already asked the entry for its
    // curves.
    const int rebuilds = entry.asked;

    settings.refreshRate.setValue (40.0, nullptr, {}, true);
    pumpPendingMessages();
    // The interval is 1000 / rate in milliseconds: 1000 / 40 = 25.
    EXPECT_EQ (graph.getTimerInterval(), 25);
    EXPECT_EQ (entry.asked, rebuilds) << "a new rate rebuilds no curves";
    ASSERT_EQ (graph.getNumCurves(), 2);

    AnalyserSetupGUI panel (&settings);
    place (panel, { 0, 0, 560, 40 });
    mouse->click (panel.getReleaseSlider());
    pumpPendingMessages();

    // Another change of the settings after it resets nothing more.
    settings.range.setValue (80.0, nullptr, {}, true);
    pumpPendingMessages();

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (dynamic_cast<CountingCurve*> (graph.getCurve (i))->resets, 1) << i;
}

TEST_F (AnalyzerReferencesGraphTest, ConcurrentPushingWhileTheGraphPaintsAllocatesNothingAndNeverWaitsForItsLock)
{
    settings.setSampleRate (48000.0);
    settings.order.setValue (12.0, nullptr, {}, true);
    settings.slope.setValue (0.0, nullptr, {}, true);
    settings.center.setValue (20.0, nullptr, {}, true);
    settings.range.setValue (100.0, nullptr, {}, true);
    analysers[0]->setSampleRate (48000.0);
    // The curve made below points to this renderer, so it is declared before the graph and
    // outlives it.
    StereoAnalyzerRenderer renderer (analysers[0].get(), &settings);

    addTestReference ([&renderer]
                      {
                          auto* curve = new StereoAnalyzerClientChannel (0, &renderer, "test");
                          // The channel's switch is turned on before the curve is handed over, so
                          // that it has something to show.
                          curve->getEnabledSwitch().setValue (1.0, nullptr, {}, true);
                          return juce::Array<AnalyzerClient*> { curve }; });
    pumpPendingMessages();

    AnalyzerReferencesGraph graph (&references, &settings);
    const int w = 400;
    graph.setSize (w, 200);
    ASSERT_EQ (graph.getNumCurves(), 1);
    auto* curve = dynamic_cast<StereoAnalyzerClientChannel*> (graph.getCurve (0));
    ASSERT_NE (curve, nullptr);

    // Ten periods of 1 kHz at 48 kHz: block after block continues the sine.
    constexpr int blockSize = 480;
    SSE2Buffer block (blockSize);
    // At 48 kHz one period of 1 kHz is 48 frames, so 480 frames end exactly where the next block
    // begins; a jump there would spread energy over other columns.
    for (int t = 0; t < blockSize; ++t)
    {
        const double x = 0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t / 48000.0);
        block[t] = TwoLane (x, x);
    }

    // Atomic because the pushing threads add to it and this thread reads it.
    std::atomic<size_t> allocations { 0 };
    auto pushBlocks = [&] (int count)
    {
        // Lives on the pushing thread and around the pushes alone, as the paints running meanwhile
        // on the message thread build images of their own.
        const vrakt::test::ScopedAllocationCounter counter;

        for (int i = 0; i < count; ++i)
        {
            analysers[0]->pushFrames (block.getData(), blockSize);
            // Gives the painting thread a chance to run between blocks, so that pushes and paints
            // interleave.
            std::this_thread::yield();
        }

        allocations += counter.getCount();
    };

    {
        // The pushes start once the paints have, and the paints go on until the pushes end: they overlap.
        const vrakt::test::Watchdog watchdog ("pushing while the graph paints");
        std::atomic<bool> painting { false }, pushing { true };
        std::thread pusher ([&]
                            {
                                while (! painting.load())
                                    std::this_thread::yield();

                                pushBlocks (2000);
                                pushing = false; });

        // Paints at least 300 times, and for as long as pushes are still coming in.
        for (int i = 0; i < 300 || pushing.load(); ++i)
        {
            painting = true;
            vrakt::test::paintInto (graph);
        }

        pusher.join();
    }

    {
        // The graph's lock is the message thread's business: a push never waits for it.
        const juce::ScopedLock held (graph.getLock());
        const vrakt::test::Watchdog watchdog ("pushing while the graph's lock is held");
        std::thread pusher (pushBlocks, 200);
        // Joined while the lock is still held. If a push needed the lock, join would never return,
        // which is what the watchdog is there for.
        pusher.join();
    }

    EXPECT_EQ (allocations.load(), 0u);

    // Painted once more after the last push, so the levels come from a ring that no longer
    // changes.
    const auto image = vrakt::test::paintInto (graph);
    vrakt::test::saveCapture (vrakt::test::onBase (image), "references-graph-1khz");

    const auto& columns = curve->getColumnLevels();
    ASSERT_EQ ((int) columns.size(), w);
    int highest = -1;
    // Columns without a finite level are passed over, and highest stays -1 until a finite one is
    // found; among equal levels the leftmost wins.
    for (int i = 0; i < w; ++i)
        if (std::isfinite (columns[(size_t) i]) && (highest < 0 || columns[(size_t) i] > columns[(size_t) highest]))
            highest = i;

    // Columns are spaced logarithmically: the last one, w - 1 = 399, lies at topColumnFrequency
    // and column 0 at that frequency divided by 2205. One column of error is allowed, since a peak
    // can only fall on a whole column.
    const double expected = (w - 1) * (1.0 + std::log (1000.0 / StereoAnalyzerClientChannel::topColumnFrequency) / std::log (2205.0));
    EXPECT_NEAR (highest, expected, 1.0);
}
