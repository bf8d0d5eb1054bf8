/*
 * Builds the scratch panel on a bare engine, inside a plain product and inside the full
 * instrument, and checks its layout, painted pixels, learn menus and stored zoom. Samples are
 * synthetic sines written to temporary folders, so the expected heights of the painted wave can be
 * worked out by hand. Overview images and change notifications arrive through the message loop, so
 * the tests pump messages before they take a snapshot or read a label. Menus are answered by a
 * scripted dialog service, and several snapshots are also saved as PNG files for viewing.
 */
#include "modules/scratch/gui/ScratcherGUI.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/frame/SimpleProduct.h"
#include "framework/frame/VraktStudioFrame.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/layout/UIStateSource.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/scratch/ScratcherModule.h"
#include "modules/scratch/TarnvelPro.h"
#include "modules/scratch/gui/LearnableControllerUI.h"
#include "modules/scratch/gui/ScratchEditorLayer.h"
#include "modules/scratch/gui/TarnvelProUI.h"
#include "support/MessageLoopFixture.h"
#include "support/PaintedText.h"
#include "support/ScreenCapture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

using vrakt::test::pumpMessagesUntil;
using vrakt::test::pumpPendingMessages;

namespace
{
// Writes the image to a gui-captures folder beside the test executable. A stream that cannot be
// opened is passed over, so a capture that fails does not fail the test.
void saveCapture (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gui-captures");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // A JUCE file stream opens an existing file at its end, so without this the new PNG would be
    // appended to the old one.
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}

// Compares each colour channel on its own and ignores alpha. With the default tolerance, a red of
// 100 matches 84 to 116.
bool near (juce::Colour a, juce::Colour b, int tolerance = 16)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** A product whose state keeps its UI state, as the base product's does, playing a plain scratch node. */
struct StateKeepingProduct final : public SimpleProduct<Preset>
{
    explicit StateKeepingProduct (VraktFrame* frame)
        : SimpleProduct<Preset> (frame, "ScratchPanelTest")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // The node's panel is itself the product editor here, with no surrounding instrument page.
    std::unique_ptr<juce::Component> createEditor() override { return module.createGUI(); }

    ScratcherModule module;
};

// Gives each test a message loop, the application's look as the default, the registered audio
// formats and fresh temporary folders.
class ScratcherGUITest : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override
    {
        ScratchEditorLayer::install();
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        vrakt::test::ignoreXErrors();
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        folders = std::make_unique<vrakt::test::TempMakerFolders>();
    }

    void TearDown() override
    {
        // The base class finishes first, then the default look is withdrawn. The file list is
        // deleted while the temporary folders still exist, and the folders go last.
        MessageLoopTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        SalvikFileList::deleteInstance();
        folders.reset();
    }

    /** Two channels of a 2205 Hz sine (20 samples a period, so that every column of a second's
        wave 1000 pixels wide holds whole periods), the left at 0.8 and the right at 0.4 of full scale. */
    juce::File writeSample (int length = 44100)
    {
        const auto file = folders->getCommon().getChildFile ("panel.wav");
        juce::AudioBuffer<float> samples (2, length);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                samples.setSample (c, i, (c == 0 ? 0.8f : 0.4f) * (float) std::sin (juce::MathConstants<double>::twoPi * i / 20.0));

        juce::WavAudioFormat wav;
        // The writer takes over the released stream and finishes the WAV header when it is
        // destroyed, which happens on return, before a caller loads the file.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (samples, 0, length);
        return file;
    }

    // Hands the new editor to the caller, whose pointer closes it when it goes out of scope. The
    // result is null if the editor is of another type.
    static std::unique_ptr<VraktFrameGUI> openEditor (VraktFrame& frame)
    {
        return std::unique_ptr<VraktFrameGUI> (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
    }

    /** The instrument's panel stands in the product editor's column; a plain node's is the editor. */
    static ScratcherGUI* scratchPanelOf (VraktFrameGUI& editor)
    {
        // The instrument has to be tried first, because its product editor only contains the
        // panel. Null comes back when neither kind of editor is found.
        if (auto* product = dynamic_cast<TarnvelProUI*> (editor.getProductEditor()))
            return &product->getScratchPanel();

        return dynamic_cast<ScratcherGUI*> (editor.getProductEditor());
    }

    std::unique_ptr<vrakt::test::TempMakerFolders> folders;
    DrommelLook& look = *DrommelLook::getInstance();
};
} // namespace

TEST_F (ScratcherGUITest, APanelOnATwoChannelSampleShowsBothBandsTheNeedleAndTheRegionOverItsRow)
{
    Scratcher engine;
    ASSERT_TRUE (engine.sample.setFile (writeSample(), true, true));
    // A quarter of the way along, which lands near x 250 on a panel 1000 pixels wide.
    engine.needleMarker.setPosition (true, 0.25);
    // Runs from 0.5 to 0.8 of the sample, so from about x 500 to x 800.
    engine.playBackRegion.setStartAndLength (true, 0.5f, 0.3f);

    ScratcherGUI panel (&engine);
    panel.setSize (1000, 300);
    auto* overview = engine.sample.getPart()->getOverviewImage();
    // Waits for two things: the overview must be fully computed, and the wave view must have taken
    // over that same image. A snapshot taken earlier could lack the wave.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return overview->isComplete() && panel.getWaveView().getPartView().getWaveView().getOverview() == overview; }));

    EXPECT_EQ (panel.getComponentID(), "scratcher");
    // The bottom row takes 24 of the 300 pixels, which leaves 276 for the view.
    EXPECT_EQ (panel.getViewPort().getBounds(), juce::Rectangle<int> (0, 0, 1000, 276));
    EXPECT_EQ (panel.getResizeBorder().getBounds(), juce::Rectangle<int> (0, 0, 1000, 300));
    // The border covers the whole panel but is not its child; it is left for a surrounding editor
    // to place.
    EXPECT_EQ (panel.getResizeBorder().getParentComponent(), nullptr);

    const auto row = panel.getBottomRow();
    ASSERT_EQ (row.size(), 10);
    // The row's ten cells in order from the left. A null marks a cell that is not a parameter
    // slider and is recognised by its component ID in the list below.
    const std::vector<Parameter*> parameters { &engine.time, nullptr, nullptr, &engine.gateTime, &engine.invertGate, nullptr, nullptr, &engine.attackTime, &engine.veloToAttack, &engine.tune };
    const juce::StringArray rowIds { "", "ScratchController", "GateKey", "", "", "XFadeController", "TriggerKey", "", "", "" };

    for (int i = 0; i < row.size(); ++i)
    {
        // Ten equal cells share the 1000 pixels, so cell 3 starts at x 300.
        EXPECT_EQ (row[i]->getBounds(), juce::Rectangle<int> (i * 100, 276, 100, 24)) << i;
        EXPECT_EQ (row[i]->getParentComponent(), &panel);

        if (auto* parameter = parameters[(size_t) i])
        {
            auto* slider = dynamic_cast<ToolbarSlider*> (row[i]);
            ASSERT_NE (slider, nullptr) << i;
            EXPECT_EQ (slider->getParameter(), parameter) << i;
        }
        else
        {
            EXPECT_EQ (row[i]->getComponentID(), rowIds[i]) << i;
        }
    }

    // The engine's default gate key shows as C1, which is note 36 when middle C, note 60, is C3.
    EXPECT_EQ (panel.getGateRow().getValueLabel().getText(), "gate:C1");
    EXPECT_EQ (panel.getNeedleRow().getValueLabel().getText(), "needle:cc1");

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    saveCapture (image, "scratch-panel");

    // The wave's view is 252 high under the 24-pixel navigator strip: two bands of (252 - 20) / 2 = 116,
    // the first from y 24 + 10, the second from 24 + 126. A level l of a band lies at top + 116 (1 - l) / 2.
    const auto levelY = [] (int band, float level)
    { return 24 + 10 + band * 116 + juce::roundToInt (116.0f * (1.0f - level) * 0.5f); };

    // Counts bright pixels along one line in the 190 columns from 600 to 789. These lie inside the
    // region and well clear of the needle and the region's edges.
    const auto lit = [&] (int y)
    {
        int count = 0;
        for (int x = 600; x < 790; ++x)
            count += image.getPixelAt (x, y).getBrightness() > 0.55f ? 1 : 0;
        return count;
    };

    // Level 0.7 lies at y 34 + 17 = 51, inside a wave that peaks at 0.8. Level 0.9 lies at y 40,
    // above the peak, and must stay dark.
    EXPECT_GT (lit (levelY (0, 0.7f)), 150) << "the left channel reaches 0.8";
    EXPECT_EQ (lit (levelY (0, 0.9f)), 0);
    // The same pair for the quieter channel: 0.3 at y 150 + 41 = 191 is inside its peak of 0.4,
    // and 0.6 at y 173 is outside. Swapped channels would fail one of these checks.
    EXPECT_GT (lit (levelY (1, 0.3f)), 150) << "the right channel reaches 0.4";
    EXPECT_EQ (lit (levelY (1, 0.6f)), 0);

    // Positions map onto the pixel columns 0 to 999, so 0.25 gives 249.75, rounded to 250.
    const auto needleX = juce::roundToInt (0.25f * 999.0f);
    EXPECT_TRUE (near (image.getPixelAt (needleX, 100), look.accentColour)) << "the needle's line";
    // Three pixels to the right the accent colour has ended, so the needle is a thin line and not
    // a filled area.
    EXPECT_FALSE (near (image.getPixelAt (needleX + 3, 100), look.accentColour));

    // The region's bar along the top of the wave, with its name inside.
    EXPECT_TRUE (near (image.getPixelAt (520, 26), look.accentColour));
    EXPECT_TRUE (near (image.getPixelAt (450, 26), look.darkColour)) << "left of the region";
    // Dark pixels inside the accent-coloured bar can only come from its text, so counting them
    // shows that the name was drawn without depending on the font's exact shapes.
    int ink = 0;
    for (int x = 510; x < 790; ++x)
        for (int y = 24; y < 34; ++y)
            ink += image.getPixelAt (x, y).getBrightness() < 0.4f ? 1 : 0;
    EXPECT_GT (ink, 20) << "the region's name in black on the bar";
}

TEST_F (ScratcherGUITest, LearnRowsNameNotesWithMiddleCInOctaveThreeAndTheirMenuLearnsOrPicks)
{
    Scratcher engine;
    ScratcherGUI panel (&engine);
    panel.setSize (1000, 300);
    // Gives the panel a window peer, through which the mouse events below are sent.
    panel.addToDesktop (0);
    panel.setVisible (true);

    auto& gate = engine.controllers.gate;
    gate.setNumber (60);
    // The label follows the controller through a queued change message, so it is current only
    // after pumping.
    pumpPendingMessages();
    EXPECT_EQ (panel.getGateRow().getValueLabel().getText(), "gate:C3");
    EXPECT_EQ (LearnableControllerUI::getNumberText (61, true), "C#3");
    EXPECT_EQ (LearnableControllerUI::getItemText (7, false), juce::String (juce::MidiMessage::getControllerName (7)));
    EXPECT_EQ (LearnableControllerUI::getItemText (3, false), "cc3") << "a controller without a name";

    vrakt::test::ScriptedDialogService dialogs;
    // Plays a real right-click through the window: the pointer moves over the row, the right
    // button goes down, then comes up. The rows are children of the panel, so the centre of their
    // bounds is already a position in the window.
    const auto rightClick = [&] (LearnableControllerUI& row)
    {
        auto& peer = *panel.getPeer();
        const auto p = row.getBounds().getCentre().toFloat();
        auto t = juce::Time::currentTimeMillis() + 5000;
        const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {}, 1.0f, 0.0f, t);
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, right, 1.0f, 0.0f, t + 10);
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, {}, 1.0f, 0.0f, t + 20);
    };

    // Set away from 60 so that the pick of C3 below is a visible change, and so that the ticked
    // item is known.
    gate.setNumber (36);
    dialogs.menuAnswers = { 61 };
    rightClick (panel.getGateRow());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    const auto& items = dialogs.questions[0].menuItems;
    // The learn item comes first, followed by the 128 numbers 0 to 127, which shifts each number
    // up by one item.
    ASSERT_EQ (items.size(), 129);
    EXPECT_EQ (items[0], "learn");
    EXPECT_EQ (items[61], "C3") << "item 61 names note 60";
    EXPECT_EQ (gate.getNumber(), 60);

    // The tick was taken when the menu opened, before the pick changed the number to 60, so it
    // stands at 36 + 1. The items reference points into the first recorded question and is last
    // used here, before another click adds a question.
    EXPECT_EQ (dialogs.questions[0].tickedItems, juce::StringArray ({ items[37] })) << "the number it had, note 36";
    dialogs.menuAnswers = { LearnableControllerUI::learnItem };
    rightClick (panel.getNeedleRow());
    EXPECT_TRUE (engine.controllers.needle.isLearning());

    // Choosing learn a second time switches it off again, as the last check of this group shows.
    dialogs.menuAnswers = { LearnableControllerUI::learnItem };
    rightClick (panel.getNeedleRow());
    ASSERT_EQ (dialogs.questions.size(), 3u);
    const auto& learning = dialogs.questions[2];
    // Two ticks are expected, in menu order: learn itself, then the item one past the controller's
    // current number.
    EXPECT_EQ (learning.tickedItems.joinIntoString ("|"), "learn|" + learning.menuItems[engine.controllers.needle.getNumber() + 1]) << "ticked while learning, beside its number";
    EXPECT_FALSE (engine.controllers.needle.isLearning());

    // The bar shows the last value received.
    engine.controllers.crossfader.handle (2, 127);
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return engine.controllers.crossfader.getValue() == 127; }));
    // Lets the row's own update follow the new value before the snapshot is taken.
    pumpPendingMessages();
    auto& fader = panel.getCrossfaderRow();
    const auto image = fader.createComponentSnapshot (fader.getLocalBounds(), true, 1.0f);
    // 127 is the highest controller value, so the bar must reach the right edge. Three pixels in
    // from that edge the colour has to lean to blue.
    EXPECT_GT (image.getPixelAt (fader.getWidth() - 3, fader.getHeight() / 2).getBlue(), image.getPixelAt (fader.getWidth() - 3, fader.getHeight() / 2).getRed());
}

TEST_F (ScratcherGUITest, TheNavigatorStripPicturesTheWaveAtNormalZoom)
{
    // Loaded before the editor opens, as a host's state is.
    VraktStudioFrame frame;
    new TarnvelPro (&frame);
    auto& engine = dynamic_cast<Tarnvel*> (frame.getProduct())->getModule()->getScratcher();
    // Thirty seconds at 44.1 kHz, which is 1,323,000 frames.
    ASSERT_TRUE (engine.sample.setFile (writeSample (30 * 44100), true, true));
    auto editor = openEditor (frame);
    editor->setSize (1000, 600);
    auto* panel = scratchPanelOf (*editor);
    ASSERT_NE (panel, nullptr);
    auto* overview = engine.sample.getPart()->getOverviewImage();
    // The strip is made in a step of its own after the overview, so both have to be finished
    // before it is pictured.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return overview->isComplete() && ! panel->getWaveView().isRenewingStrip(); }));
    pumpPendingMessages();

    auto& strip = panel->getViewPort().getNavigator();
    ASSERT_GT (strip.getHeight(), 0);
    const auto image = strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f);
    saveCapture (image, "navigator-strip");
    int lit = 0;

    // A pixel counts as part of the wave when it is brighter than the look's base colour by more
    // than 0.2.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            lit += image.getPixelAt (x, y).getBrightness() > look.baseColour.getBrightness() + 0.2f ? 1 : 0;

    // More lit pixels than columns means more than one per column on average, which a single thin
    // horizontal line would not reach.
    EXPECT_GT (lit, image.getWidth()) << "the wave's bands across the strip";
}

TEST_F (ScratcherGUITest, TheZoomSurvivesReopeningAndTheProductsStateAndIsLeftAloneUntilItWasRead)
{
    const auto sample = writeSample (20000);

    VraktStudioFrame frame;
    auto* product = new StateKeepingProduct (&frame);
    ASSERT_TRUE (product->module.getScratcher().sample.setFile (sample, true, true));
    frame.setEditorSize (1000, 500);

    // Reads the horizontal zoom from the panel. It gives -1 when the product editor is not a
    // scratch panel, a value that cannot pass for one of the expected zooms.
    const auto zoomOf = [] (VraktFrameGUI& editor)
    {
        auto* panel = dynamic_cast<ScratcherGUI*> (editor.getProductEditor());
        return panel != nullptr ? panel->getWaveView().getZoomed().getXZoom() : -1.0f;
    };

    {
        // The editor lives only in this block, so it is closed by the time the product's UI state
        // is read below.
        auto editor = openEditor (frame);
        ASSERT_NE (editor, nullptr);
        auto* panel = dynamic_cast<ScratcherGUI*> (editor->getProductEditor());
        ASSERT_NE (panel, nullptr) << "the product's editor is its node's panel";
        EXPECT_TRUE (panel->isZoomRestored());
        // Only the horizontal zoom changes, from its starting value to three times; the vertical
        // factor stays at 1.
        panel->getViewPort().getZoomer().zoomAt (0, 0, 3.0f, 1.0f);
        EXPECT_FLOAT_EQ (zoomOf (*editor), 3.0f);
    }

    auto* state = product->getUIState().getChildByAttribute ("id", "scratcher");
    ASSERT_NE (state, nullptr);
    // A single child means that the zoom was stored once and not added again beside an older
    // entry.
    ASSERT_EQ (state->getNumChildElements(), 1);
    EXPECT_DOUBLE_EQ (state->getChildByName ("zoom")->getDoubleAttribute ("xzoom"), 3.0);

    {
        auto editor = openEditor (frame);
        EXPECT_FLOAT_EQ (zoomOf (*editor), 3.0f) << "reopened";
    }

    const auto saved = frame.createStateXml();
    VraktStudioFrame other;
    // The second frame gets its product before the state is applied, so that the state has a
    // product to go to.
    auto* otherProduct = new StateKeepingProduct (&other);
    other.setStateFromXml (*saved);
    // The UI state must be back before an editor is opened, since the panel takes its zoom from
    // there.
    ASSERT_NE (otherProduct->getUIState().getChildByAttribute ("id", "scratcher"), nullptr);
    {
        auto editor = openEditor (other);
        EXPECT_FLOAT_EQ (zoomOf (*editor), 3.0f) << "after a save and restore";
    }

    // A panel closed before it ever found its UI state leaves the stored zoom alone.
    {
        // This panel stands in no product editor, so it has no UI state to read.
        ScratcherGUI loose (&product->module.getScratcher());
        // An empty zoom element is applied straight to the view, past the panel's own restoring,
        // so the panel still reports its zoom as not restored.
        loose.getWaveView().getZoomed().restoreFromXml (juce::XmlElement ("zoom"));
        EXPECT_FALSE (loose.isZoomRestored());
    }
    // Had the loose panel written its zoom on closing, the 3.0 stored by the real editor would be
    // gone.
    EXPECT_DOUBLE_EQ (product->getUIState().getChildByAttribute ("id", "scratcher")->getChildByName ("zoom")->getDoubleAttribute ("xzoom"), 3.0);
}

TEST_F (ScratcherGUITest, TheInstrumentsEditorHoldsTheScratchPanelOnItsEngine)
{
    VraktStudioFrame frame;
    new TarnvelPro (&frame);
    auto editor = openEditor (frame);
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (dynamic_cast<TarnvelProUI*> (editor->getProductEditor()), nullptr);
    auto* panel = scratchPanelOf (*editor);
    ASSERT_NE (panel, nullptr);
    // Comparing addresses shows that the panel works on the instrument's own sample slot and not
    // on an equal one elsewhere.
    EXPECT_EQ (panel->getWaveView().getPartView().getSlot(), &dynamic_cast<Tarnvel*> (frame.getProduct())->getModule()->getScratcher().sample);

    editor->setSize (1000, 400);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    saveCapture (image, "instrument-editor");
    // The panel's centre is converted to the editor's coordinates, because the snapshot is of the
    // whole editor.
    const auto middle = editor->getLocalArea (panel, panel->getLocalBounds()).getCentre();
    EXPECT_TRUE (near (image.getPixelAt (middle.x, middle.y), look.darkColour)) << "an empty wave";
}

TEST (LearnableControllerUITest, ALearningRowSaysSoAndIsOutlinedInTheAccentColour)
{
    vrakt::test::ignoreXErrors();
    auto& look = *DrommelLook::getInstance();
    LearnableController controller (7);
    LearnableControllerUI row (&controller, "needle:", false);
    row.setSize (100, 24);

    // Takes a fresh snapshot on each call and reads one pixel at the middle of the top edge, just
    // where an outline would run.
    const auto outline = [&]
    { return row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f).getPixelAt (50, 1); };
    EXPECT_TRUE (vrakt::test::paintedTexts (row).contains ("needle:cc7"));
    EXPECT_FALSE (near (outline(), look.accentColour));

    controller.setLearning (true);
    // Called directly because this test has no message loop to deliver the controller's change;
    // the row is told to refresh by hand.
    row.changeListenerCallback (nullptr);
    EXPECT_FALSE (vrakt::test::paintedTexts (row).joinIntoString ("").contains ("cc7")) << "learning, not the old number";
    EXPECT_TRUE (vrakt::test::paintedTexts (row).joinIntoString ("").startsWith ("needle:"));
    // A wider tolerance than usual, so the outline's colour may differ from the pure accent by up
    // to 40 in each channel.
    EXPECT_TRUE (near (outline(), look.accentColour, 40));
}
