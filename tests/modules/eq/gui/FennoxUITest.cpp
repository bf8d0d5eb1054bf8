/*
 * Feeds noise through a shelving EQ and checks what its analyser editors lay out, draw and
 * repaint. The fixture builds the EQ with one boosted band; play() pushes blocks through it on the
 * calling thread, and openEditor() alternates those blocks with paints so that the curves have
 * levels to show. The tests then read bounds, pixels or curve heights from the editor. Two of them
 * process blocks on a second thread, once while the test thread paints and once while it holds the
 * views' locks. The last one puts an editor on the desktop and counts its paints.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/fx/MultiFXChain.h"
#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/analyser/StereoAnalyzerReference.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/gui/EQEditorLayer.h"
#include "modules/eq/gui/FennoxIOUI.h"
#include "support/MessageLoopFixture.h"
#include "support/PaintCounter.h"
#include "support/Watchdog.h"

#include <atomic>
#include <thread>

using vrakt::test::pumpPendingMessages;

namespace
{
constexpr double hostRate = 44100.0;

// Returns at the first pixel that is neither transparent nor almost black, so a dark background
// alone does not count as drawn content. An empty area gives false.
bool anyPixelIn (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0 && image.getPixelAt (x, y).getBrightness() > 0.05f)
                return true;

    return false;
}

/** An EQ as the product holds it, fed noise through a +12 dB high shelf at 3 kHz. */
class EQViewsTest : public vrakt::test::GuiTest
{
protected:
    EQViewsTest()
    {
        EQEditorLayer::install();
        eq.setOwnerChain (&chain);
        eq.prepareForFrames (hostRate, 1, 1024);
        auto& scene = eq.getScene();
        // The gain is handed over as a fraction of the scene's range: were the range 24 dB, 12 dB
        // would be stored as 0.5. The frequency is set afterwards through the parameter's own
        // conversion, which keeps the 3 kHz independent of how the range is mapped.
        auto* band = scene.addBand (nullptr, 2, 0.5, 12.0 / scene.getGainRange());
        band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (3000.0), nullptr, {}, true);

        // Both views show their own mid curve.
        if (auto* own = dynamic_cast<StereoAnalyzerReference*> (eq.getPreView().getReferences().getMasterReference()))
            own->getSwitchParameters().mid.setValue (1.0, nullptr, {}, true);

        // Delivers the messages that the set-up has queued before a test opens an editor on this
        // state.
        pumpPendingMessages();
    }

    // Processes synchronously, so all blocks are done on return. Four blocks are 4096 frames,
    // about 93 ms at 44.1 kHz. The 1024 frames per block match the size given to
    // prepareForFrames().
    void play (int blocks)
    {
        SSE2Buffer frames (1024);

        for (int b = 0; b < blocks; ++b)
        {
            // Refilled for each block because processOversampled() works on this same buffer.
            // nextDouble() lies in [0, 1), so the samples lie in [-0.5, 0.5).
            for (int i = 0; i < 1024; ++i)
                frames[i] = TwoLane (random.nextDouble() - 0.5);

            eq.processOversampled (frames);
        }
    }

    /** The editor, sized and laid out, after its curves have taken a few spectra. */
    std::unique_ptr<juce::Component> openEditor (std::unique_ptr<juce::Component> editor, int w, int h)
    {
        EXPECT_NE (editor, nullptr);
        editor->setSize (w, h);

        // Eight rounds of four blocks, 32768 frames in all, with a paint after each round so that
        // the curves advance in steps instead of seeing only the last spectrum.
        for (int i = 0; i < 8; ++i)
        {
            play (4);
            vrakt::test::paintInto (*editor);
        }

        return editor;
    }

    /** The mean height above the bottom of a curve over the columns from x0 to x1 of the graph. */
    static double meanLevel (AnalyzerReferencesGraph& graph, int x0, int x1)
    {
        // Curve values are y coordinates that grow downwards, so the height minus y is the level:
        // in a graph 280 high, y = 200 counts as 80. x1 must be greater than x0, as their
        // difference is the divisor. A curve with fewer than x1 columns yields 0.
        auto* curve = dynamic_cast<StereoAnalyzerClientChannel*> (graph.getCurve (0));
        EXPECT_NE (curve, nullptr);

        if (curve == nullptr || (int) curve->getCurve().size() < x1)
            return 0.0;

        double sum = 0.0;

        for (int x = x0; x < x1; ++x)
            sum += graph.getHeight() - curve->getCurve()[(size_t) x];

        return sum / (x1 - x0);
    }

    // Declared before the EQ, which is given a pointer to it, so that the EQ is destroyed first.
    MultiFXChain chain;
    EQScenes eq { false };
    // The fixed seed gives each test the same noise on every run.
    juce::Random random { 7 };
};

class FennoxIOUITest : public EQViewsTest
{
};

TEST_F (FennoxIOUITest, BothCurvesOverOneGridWithTheSettingsOnTopAndTheListsAtTheSides)
{
    auto editor = openEditor (eq.createEditor(), 600, 300);
    auto* ui = dynamic_cast<FennoxIOUI*> (editor.get());
    ASSERT_NE (ui, nullptr);

    // The layout is measured in icon sizes. With an icon of 20 pixels, c is 80: the settings row
    // spans x = 80 to 520, and the grid starts at y = 20 and is 280 high.
    const int u = look.iconSize, c = 4 * u;
    // Setting both heights to 0 compares only position and width, as the height of a list depends
    // on its rows.
    EXPECT_EQ (ui->getPreReferenceRows().getBounds().withHeight (0), juce::Rectangle<int> (0, 0, c, 0));
    EXPECT_EQ (ui->getReferenceRows().getBounds().withHeight (0), juce::Rectangle<int> (600 - c, 0, c, 0));
    EXPECT_EQ (ui->getSetupPanel().getBounds(), juce::Rectangle<int> (c, 0, 600 - 2 * c, u));
    EXPECT_EQ (ui->getGrid().getBounds(), juce::Rectangle<int> (0, u, 600, 300 - u));
    // Both graphs cover exactly the grid, so the same column means the same place in each and
    // their levels can be compared below.
    EXPECT_EQ (ui->getGraph().getBounds(), ui->getGrid().getBounds());
    EXPECT_EQ (ui->getPreGraph().getBounds(), ui->getGrid().getBounds());
    EXPECT_TRUE (ui->getNameLabel().getBounds().isEmpty());

    const auto image = vrakt::test::paintInto (*ui);
    vrakt::test::saveCapture (image, "FennoxIOUI_high_shelf");
    // The areas are inset by a few pixels so that something drawn on a neighbour's edge cannot
    // satisfy the check.
    EXPECT_TRUE (anyPixelIn (image, { c + 4, 2, 600 - 2 * c - 8, u - 4 })) << "settings row";
    EXPECT_TRUE (anyPixelIn (image, { 2, 2, c - 4, u - 4 })) << "pre list";
    EXPECT_TRUE (anyPixelIn (image, { 600 - c + 2, 2, c - 4, u - 4 })) << "post list";

    ASSERT_EQ (ui->getGraph().getNumCurves(), 1);
    ASSERT_EQ (ui->getPreGraph().getNumCurves(), 1);
    EXPECT_TRUE (anyPixelIn (image, { 0, u + 1, 600, 300 - u - 1 })) << "curves";

    // Above the shelf the output stands higher than the input; far below it they meet.
    const double postHigh = meanLevel (ui->getGraph(), 520, 590);
    const double preHigh = meanLevel (ui->getPreGraph(), 520, 590);
    // The 10 pixel margin keeps small differences between two smoothly moving noise curves from
    // passing as the shelf's boost. Both curves come from the same blocks, so the low columns need
    // only a 6 pixel tolerance.
    EXPECT_GT (postHigh, preHigh + 10.0);
    EXPECT_NEAR (meanLevel (ui->getGraph(), 20, 120), meanLevel (ui->getPreGraph(), 20, 120), 6.0);
}

TEST_F (FennoxIOUITest, AColumnOfPreReferencesLeavesTheGridItsWidth)
{
    // Declared before the editor, so the editor is gone before the analyser that its second
    // reference shows.
    EQScenes other { false };
    auto& refs = eq.getPreView().getReferences();
    auto* entry = other.getPreView().getAnalyser().createReference();
    entry->setAnalyser (&other.getPreView().getAnalyser());
    entry->setReferenceList (&refs);
    entry->moveToList (&refs, -1, nullptr);
    pumpPendingMessages();
    ASSERT_EQ (refs.getNumReferences(), 2);

    auto editor = openEditor (eq.createEditor(), 600, 300);
    auto* ui = dynamic_cast<FennoxIOUI*> (editor.get());
    ASSERT_NE (ui, nullptr);

    const int u = look.iconSize, c = 4 * u;
    // The left edge moves in by c and the width shrinks by c, so the right edge stays at 600.
    EXPECT_EQ (ui->getGrid().getBounds(), juce::Rectangle<int> (c, u, 600 - c, 300 - u));
    EXPECT_EQ (ui->getPreGraph().getBounds(), ui->getGrid().getBounds());
    EXPECT_GT (ui->getPreReferenceRows().getHeight(), u);
    vrakt::test::saveCapture (vrakt::test::paintInto (*ui), "FennoxIOUI_two_pre_references");
}

class FennoxUITest : public EQViewsTest
{
};

TEST_F (FennoxUITest, NameAndSettingsOnTopAndTheGridOverTheFullWidthWithOneReference)
{
    auto editor = openEditor (eq.getPostView().createEditor(), 500, 260);
    auto* ui = dynamic_cast<FennoxUI*> (editor.get());
    ASSERT_NE (ui, nullptr);
    ASSERT_EQ (eq.getPostView().getReferences().getNumReferences(), 1);

    const int u = look.iconSize, c = 4 * u;
    EXPECT_EQ (ui->getNameLabel().getBounds(), juce::Rectangle<int> (0, 0, c, u));
    EXPECT_EQ (ui->getSetupPanel().getBounds(), juce::Rectangle<int> (c, 0, 500 - 2 * c, u));
    EXPECT_EQ (ui->getReferenceRows().getX(), 500 - c);
    EXPECT_EQ (ui->getGrid().getBounds(), juce::Rectangle<int> (0, u, 500, 260 - u));
    EXPECT_EQ (ui->getImage().getBounds(), ui->getGrid().getBounds());
    EXPECT_EQ (ui->getNameLabel().getText(), "instance-1");

    const auto image = vrakt::test::paintInto (*ui);
    vrakt::test::saveCapture (image, "FennoxUI_one_reference");
    EXPECT_TRUE (anyPixelIn (image, { 2, 2, c - 4, u - 4 })) << "name";
    EXPECT_TRUE (anyPixelIn (image, { 0, u + 1, 500, 260 - u - 1 })) << "curve and grid";
    EXPECT_GT (meanLevel (ui->getGraph(), 400, 490), 20.0);

    // A second entry takes its column beside the grid.
    auto* entry = eq.getPreView().getAnalyser().createReference();
    auto& refs = eq.getPostView().getReferences();
    entry->setAnalyser (&eq.getPreView().getAnalyser());
    entry->setReferenceList (&refs);
    entry->moveToList (&refs, -1, nullptr);
    // The open editor learns of the new entry through messages; its layout is read only after they
    // have run.
    pumpPendingMessages();
    EXPECT_EQ (ui->getGrid().getWidth(), 500 - c);
}

TEST_F (FennoxIOUITest, ConcurrentRenderingWhileBothEditorsRepaint)
{
    auto pair = openEditor (eq.createEditor(), 600, 300);
    auto single = openEditor (eq.getPreView().createEditor(), 400, 200);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    // The thread has its own buffer and its own generator, as the fixture's generator is not made
    // for two threads. No fatal assertion may stand between here and join(): it would return early
    // and destroy a joinable thread, which ends the process.
    std::thread audio ([&]
                       {
                           SSE2Buffer frames (512);
                           juce::Random noise (3);

                           while (! stop.load())
                           {
                               for (int i = 0; i < 512; ++i)
                                   frames[i] = TwoLane (noise.nextDouble() - 0.5);

                               eq.processOversampled (frames);
                               ++blocks;
                           } });

    // The paints begin once blocks run, and blocks must go on during them: otherwise nothing overlapped.
    while (blocks.load() == 0)
        std::this_thread::yield();

    // Blocks finished before the first paint are subtracted, so the count covers only those
    // completed during the loop.
    const int before = blocks.load();

    for (int i = 0; i < 40; ++i)
    {
        vrakt::test::paintInto (*pair);
        vrakt::test::paintInto (*single);
        pumpPendingMessages();
    }

    const int during = blocks.load() - before;
    // The flag has to be set before join(), or the thread would loop forever. Joining here also
    // ends the processing before the editors are destroyed.
    stop = true;
    audio.join();
    EXPECT_GT (during, 0);
}

TEST_F (FennoxIOUITest, TheAudioThreadFinishesWhileTheGraphsAndTheListenerLocksAreHeld)
{
    auto editor = openEditor (eq.createEditor(), 600, 300);
    auto* ui = dynamic_cast<FennoxIOUI*> (editor.get());
    ASSERT_NE (ui, nullptr);
    std::atomic<int> done { 0 };

    {
        // JUCE's critical sections are re-entrant, so the blocks must run on another thread than
        // the one holding these locks; on the same thread they would pass even if they took them.
        const juce::ScopedLock graph (ui->getGraph().getLock());
        const juce::ScopedLock preGraph (ui->getPreGraph().getLock());
        const juce::ScopedLock pre (eq.getPreView().getAnalyser().getListenerLock());
        const juce::ScopedLock post (eq.getPostView().getAnalyser().getListenerLock());
        vrakt::test::runOnThread ("1000 blocks while the views' locks are held", [&]
                                  {
                                      SSE2Buffer frames (256);

                                      // The count rises only after a block has returned, so 1000
                                      // means that no block was left waiting for one of the four
                                      // locks.
                                      for (int b = 0; b < 1000; ++b, ++done)
                                          eq.processOversampled (frames); });
    }

    EXPECT_EQ (done.load(), 1000);
}
} // namespace

// On screen, the curve graphs repaint while new spectra move their curves, and nothing once the
// signal stopped and the curves settled.
TEST_F (FennoxIOUITest, GraphsRepaintOnlyWhileTheirCurvesMove)
{
    auto editor = openEditor (eq.createEditor(), 600, 300);
    auto* ui = dynamic_cast<FennoxIOUI*> (editor.get());
    ASSERT_NE (ui, nullptr);
    vrakt::test::PaintCounter counter;
    // Laid over the graph with the same bounds, so a repaint of that region reaches the counter as
    // well.
    ui->addAndMakeVisible (counter);
    counter.setBounds (ui->getGraph().getBounds());
    ui->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    ui->setVisible (true);

    ASSERT_TRUE (vrakt::test::pumpMessagesUntil ([&] { return counter.paints > 0; }));
    EXPECT_TRUE (counter.settle (300, 12000)) << "no new spectra: the curves come to rest";

    // From here on only paints caused by the new blocks are counted.
    counter.reset();

    for (int i = 0; i < 10; ++i)
    {
        play (4);
        // The condition is never true, so this pumps messages for the full 60 ms and gives timers
        // and repaints time to run between the bursts.
        vrakt::test::pumpMessagesUntil ([] { return false; }, 60);
    }

    EXPECT_GT (counter.paints, 0) << "new spectra move the curves";
    ui->removeFromDesktop();
}
