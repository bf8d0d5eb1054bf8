#include "EQGuiTestSupport.h"

#include "framework/fx/MultiFXChain.h"
#include "framework/model/AudioThreadLocks.h"
#include "modules/analyser/gui/GritComp.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQAnalysers.h"
#include "modules/eq/gui/EQBandFills.h"
#include "modules/eq/gui/EQBandGraph.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"
#include "modules/eq/gui/EQGraphicEditors.h"
#include "modules/eq/gui/EQMasterGUI.h"
#include "modules/eq/gui/EQSceneReferenceGUI.h"
#include "support/LockBreaches.h"
#include "support/MessageLoopFixture.h"
#include "support/PaintCounter.h"

#include <atomic>
#include <thread>

using namespace vrakt::test;

namespace
{
constexpr int width = 800, height = 300;
constexpr double rate = 88200.0;

/** The response graph's fixture at 88.2 kHz in an owning chain: a low shelf +6 dB at 100 Hz, a peak
    -9 dB at 1 kHz with Q 2 and a low pass at 8 kHz, with its master section at 800 x 300. */
class EQMasterGUITest : public EQGuiTest
{
protected:
    EQMasterGUITest()
    {
        eq->prepareForFrames (44100.0, 2, 1024);
        eq->setOwnerChain (&chain);
        eq->getScene().getScaleParameter().setValue (15.0, nullptr, {}, true);
        eqtest::addBand (*eq, (int) BandType::lowShelf, 100.0, 6.0 / 15.0);
        addPeak (*eq, "peak");
        eqtest::addBand (*eq, (int) BandType::lowPass, 8000.0, 0.0);
        eq->setColour (juce::Colour (230, 40, 40));
        owner = children().getOrAddOwnerReference();
        postMid().getEnabledSwitch().setValue (1.0, nullptr, {}, true);
        pumpPendingMessages();

        master = std::make_unique<EQMasterGUI> (eq.get());
        master->setSize (width, height);
    }

    ~EQMasterGUITest() override { master.reset(); }

    EQScenesChildren& children() { return *eq->getChildren(); }
    StereoAnalyzerClientChannel& postMid() { return owner->getChannel (5); }

    /** Renders a 1 kHz sine, whose level swells and fades, through the EQ under the frame's lock. */
    void startAudio()
    {
        audio = std::thread ([this]
                             {
                                 SSE2Buffer block (512);

                                 while (running.load())
                                 {
                                     const int b = blocks.load();
                                     const double level = 0.05 + 0.4 * (0.5 + 0.5 * std::sin (0.05 * b));

                                     for (int i = 0; i < 512; ++i)
                                         block[i] = TwoLane (level * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (b * 512 + i) / rate));

                                     {
                                         const juce::ScopedLock sl (frame.getLock());
                                         eq->processOversampled (block);
                                     }

                                     ++blocks;
                                     std::this_thread::yield();
                                 } });
    }

    void stopAudio()
    {
        running = false;

        if (audio.joinable())
            audio.join();
    }

    /** Pumps the message loop (timers included) while the audio thread renders n more blocks. */
    void renderBlocks (int n)
    {
        const int target = blocks.load() + n;
        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        { return blocks.load() >= target; }));
    }

    std::unique_ptr<EQScenes> eq = std::make_unique<EQScenes> (false);
    MultiFXChain chain;
    EQScenesInstanceReference* owner = nullptr;
    std::unique_ptr<EQMasterGUI> master;
    std::thread audio;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
};

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

TEST_F (EQMasterGUITest, ConcurrentGridAnalyserCurveResponseAndDotsStackWhileAudioRuns)
{
    // Bottom to top: grid, analysers, graph; in the graph curves, fills, dots.
    ASSERT_EQ (master->getNumChildComponents(), 3);
    EXPECT_EQ (master->getChildComponent (0), &master->getGrid());
    EXPECT_EQ (master->getChildComponent (1), &master->getAnalysers());
    EXPECT_EQ (master->getChildComponent (2), &master->getGraphicEditors());
    auto& graph = master->getGraphicEditors();
    ASSERT_EQ (graph.getNumCurves(), 1);
    ASSERT_NE (graph.getFills(), nullptr);
    ASSERT_NE (graph.getDots(), nullptr);
    EXPECT_LT (graph.getIndexOfChildComponent (graph.getCurve (0)), graph.getIndexOfChildComponent (graph.getFills()));
    EXPECT_LT (graph.getIndexOfChildComponent (graph.getFills()), graph.getIndexOfChildComponent (graph.getDots()));
    ASSERT_EQ (master->getAnalysers().getNumCurves(), 1);
    auto* curves = dynamic_cast<EQSceneReferenceGUI*> (master->getAnalysers().getCurve (0));
    ASSERT_NE (curves, nullptr);
    EXPECT_EQ (curves->getNumClients(), EQScenesInstanceReference::numChannels);
    for (auto* c : { (juce::Component*) &master->getGrid(), (juce::Component*) &master->getAnalysers(), (juce::Component*) &graph })
        EXPECT_EQ (c->getBounds(), master->getLocalBounds());

    vrakt::test::LockBreaches breaches;
    const AudioThreadLocks::Watch eqWatch (eq->getLock()), sceneWatch (eq->getScene().getLock());

    startAudio();
    renderBlocks (80);
    const auto first = paintInto (master->getAnalysers());
    const auto whole = paintInto (*master);
    renderBlocks (60);
    const auto second = paintInto (master->getAnalysers());
    stopAudio();
    breaches.disarm();
    saveCapture (whole, "EQMasterGUI_layers");
    EXPECT_TRUE (breaches.isEmpty()) << breaches.toString();

    // The owner's post-mid curve peaks in the column of 1 kHz on the analyser's axis.
    const auto& columns = postMid().getColumnLevels();
    ASSERT_EQ ((int) columns.size(), width);
    int peak = 0;

    for (int i = 0; i < width; ++i)
        if (std::isfinite (columns[(size_t) i]) && (! std::isfinite (columns[(size_t) peak]) || columns[(size_t) i] > columns[(size_t) peak]))
            peak = i;

    const auto& settings = eq->getFennoxSettings().getAnalyserSettings();
    const double span = settings.getFrequencySpan();
    const int expected = juce::roundToInt ((1.0 + std::log (1000.0 / 22000.0) / std::log (span)) * (width - 1));
    EXPECT_NEAR (peak, expected, 1);

    int changed = 0;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            changed += first.getPixelAt (x, y) != second.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (changed, 50) << "the analyser layer did not move while audio ran";

    // Something of the analyser is drawn in the columns around the peak, above the dark fill.
    bool drawn = false;

    for (int y = 0; y < height && ! drawn; ++y)
        drawn = first.getPixelAt (expected, y).getAlpha() > 0;

    EXPECT_TRUE (drawn);
}

TEST_F (EQMasterGUITest, GridLinesLieWhereTheScenesAxisPutsThem)
{
    auto& scene = eq->getScene();
    auto& grid = master->getGrid();
    EXPECT_EQ (grid.getPane(), static_cast<FreqPane*> (&scene));
    master->changeListenerCallback (nullptr);
    const auto image = paintInto (grid);
    const int row = height / 3;

    for (float hz : scene.getGridFrequencies())
    {
        const int x = (int) (scene.fractionToPosition (hz / scene.getTopFrequency()) * width);

        if (x <= 2 || x >= width - 3)
            continue;

        EXPECT_GT (image.getPixelAt (x, row).getAlpha(), 0) << hz;
        EXPECT_GT (image.getPixelAt (x, row).getAlpha(), image.getPixelAt (x + 2, row).getAlpha()) << hz;
    }
}

TEST_F (EQMasterGUITest, GridContrastFollowsTheSettingFromItsFirstNotification)
{
    auto& contrast = eq->getGridContrastParameter();
    contrast.setValue (0.8, nullptr, {}, true);
    const double before = master->getGrid().getContrast();

    // Built afterwards, a section keeps the grid's own contrast until the setting speaks.
    EQMasterGUI fresh (eq.get());
    EXPECT_NEAR (fresh.getGrid().getContrast(), 0.2, 1e-6);

    pumpPendingMessages();
    EXPECT_NEAR (master->getGrid().getContrast(), 0.8, 1e-6);
    EXPECT_NE (before, 0.8);

    // A change of the list selection brings it up to date too.
    select (children(), { owner });
    EXPECT_NEAR (fresh.getGrid().getContrast(), 0.8, 1e-6);
}

TEST_F (EQMasterGUITest, SelectedRowsFrameTheSectionInTheFocusedColourAtOneFifth)
{
    const auto dark = look.darkColour;
    const auto plain = paintInto (*master);
    EXPECT_TRUE (coloursNear (plain.getPixelAt (3, 225), dark));

    select (children(), { owner });
    const auto framed = paintInto (*master);
    saveCapture (framed, "EQMasterGUI_frame");
    const auto expected = dark.interpolatedWith (eq->getColour(), 0.2f);
    EXPECT_TRUE (coloursNear (framed.getPixelAt (3, 225), expected, 4));
    EXPECT_TRUE (coloursNear (framed.getPixelAt (width / 3, 4), expected, 4));
    // The line is 20 wide on the edge: what lies 10 pixels in stays unframed.
    EXPECT_EQ (framed.getPixelAt (14, 225), plain.getPixelAt (14, 225));
}

TEST_F (EQMasterGUITest, GraphShowsTheOwnerUntilFocusedAndKeepsItsCurvesForSelectionOnlyChanges)
{
    auto& graph = master->getGraphicEditors();
    ASSERT_EQ (graph.getNumCurves(), 1);
    auto* ownCurve = graph.getCurve (0);
    auto* dots = graph.getDots();

    // Rows selected without a change of the focus set: the same components.
    select (children(), { owner });
    graph.changeListenerCallback (nullptr);
    EXPECT_EQ (graph.getCurve (0), ownCurve);
    EXPECT_EQ (graph.getDots(), dots);

    auto* other = children().getOrAddReference (eqB.get());
    children().getFocusSet().selectOnly (other);
    pumpPendingMessages();
    ASSERT_EQ (graph.getNumCurves(), 1);
    EXPECT_NE (graph.getDots(), dots);

    children().getFocusSet().addToSelection (owner);
    pumpPendingMessages();
    EXPECT_EQ (graph.getNumCurves(), 2);
}

TEST_F (EQMasterGUITest, AnalyserLayerFollowsTheAnalyserSetAndAClickResetsTheCurves)
{
    auto& layer = master->getAnalysers();
    auto* other = children().getOrAddReference (eqB.get());
    children().getSelectionSet().selectOnly (other);
    children().getSelectionSet().addToSelection (owner);
    pumpPendingMessages();
    EXPECT_EQ (layer.getNumCurves(), 2);

    // Set and list selection empty: the EQ's own curves again.
    children().getSelectionSet().deselectAll();
    pumpPendingMessages();
    EXPECT_EQ (layer.getNumCurves(), 1);

    // A change that leaves them so keeps the same curve view, as it does for a chosen set.
    const juce::Component::SafePointer<juce::Component> ownCurves (layer.getCurve (0));
    children().sendChangeMessage();
    pumpPendingMessages();
    EXPECT_NE (ownCurves.getComponent(), nullptr);
    EXPECT_EQ (layer.getCurve (0), ownCurves.getComponent());

    auto& settings = eq->getFennoxSettings().getAnalyserSettings();
    const int before = settings.getCurveResetCount();
    place (*master, { 0, 0, 600, 300 });
    master->getGraphicEditors().setVisible (false);
    mouse->click (*layer.getCurve (0));
    EXPECT_EQ (settings.getCurveResetCount(), before + 1);
}

// On screen the curve layer repaints what its curves moved while audio runs, and nothing once the
// audio and the held curves stopped.
TEST_F (EQMasterGUITest, ConcurrentCurveLayerRepaintsOnlyWhileItsCurvesMove)
{
    place (*master, { 0, 0, width, height });
    master->getGraphicEditors().setVisible (false);
    PaintCounter counter;
    editor->getProductEditor()->addAndMakeVisible (counter);
    counter.setBounds (master->getBounds());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return counter.paints > 0; }));

    startAudio();
    renderBlocks (20);
    counter.reset();
    pumpMessagesUntil ([] { return false; }, 500);
    stopAudio();
    EXPECT_GT (counter.paints, 2) << "the swelling sine moves the curves";

    // No new spectrum: the curves release onto the last one and the peak line holds; then nothing
    // moves and nothing is painted.
    EXPECT_TRUE (counter.settle (300, 12000)) << counter.painted.toString();
}

TEST_F (EQMasterGUITest, CurveLayerTimerFollowsTheRefreshRate)
{
    auto& settings = eq->getFennoxSettings().getAnalyserSettings();
    auto* curves = dynamic_cast<EQSceneReferenceGUI*> (master->getAnalysers().getCurve (0));
    ASSERT_NE (curves, nullptr);
    EXPECT_EQ (curves->getTimerInterval(), 50);

    settings.refreshRate.setValue (40.0, nullptr, {}, true);
    pumpPendingMessages();
    EXPECT_EQ (curves->getTimerInterval(), 25);
}
} // namespace
