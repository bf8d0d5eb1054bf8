#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/gui/audio/AudioFilePlayerGUI.h"
#include "framework/gui/dnd/AudioDragAndDropContainer.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/EditorServices.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "support/HeldAudioFormat.h"
#include "support/MessageLoopFixture.h"

using namespace vrakt::test;

namespace
{
constexpr double fileRate = 44100.0;
constexpr double deviceRate = 48000.0;
constexpr int block = 1024;

/** A fresh folder of its own, removed with what it holds. */
struct Folder
{
    Folder() { folder.createDirectory(); }
    ~Folder() { folder.deleteRecursively(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("panel", "");
};

/** A stereo sine in a 32-bit float WAV file. */
juce::File writeSine (const juce::File& file, double seconds)
{
    juce::AudioBuffer<float> samples (2, (int) (seconds * fileRate));

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples.getNumSamples(); ++i)
            samples.setSample (c, i, 0.8f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / fileRate));

    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (file.createOutputStream().release(), fileRate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    return file;
}

using vrakt::test::Mouse;

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

/** How many pixels of the area have the colour. */
int countColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += coloursNear (image.getPixelAt (x, y), colour, 2) ? 1 : 0;

    return n;
}

class PlayerPanelTest : public GuiTest
{
protected:
    PlayerPanelTest()
    {
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        editor = player.createEditor();
        panel = dynamic_cast<AudioFilePlayerGUI*> (editor.get());
    }

    ~PlayerPanelTest() override
    {
        editor.reset();
        pumpPendingMessages();
    }

    /** The panel on the desktop, so that mouse events reach it through its peer. */
    void show()
    {
        panel->setBounds (0, 0, 300, 124);
        panel->addToDesktop (0);
        panel->setVisible (true);
        ASSERT_NE (panel->getPeer(), nullptr);
    }

    juce::Component& child (const char* id) { return *panel->findChildWithID (id); }

    IconButton& playButton() { return dynamic_cast<IconButton&> (child ("Play")); }

    juce::Rectangle<int> waveArea() { return child ("WaveView").getBounds(); }

    /** Renders on this thread, the audio thread of the test, until the player is silent or sounding. */
    bool renderUntil (const std::function<bool (const juce::AudioBuffer<float>&)>& done)
    {
        juce::AudioBuffer<float> out (2, block);
        return pumpMessagesUntil ([&]
                                  {
            player.renderNextBlock (out);
            return done (out); });
    }

    bool renderUntilSounding()
    {
        return renderUntil ([] (const juce::AudioBuffer<float>& b)
                            { return b.getMagnitude (0, block) > 0.0f; });
    }

    Folder folder;
    AudioFilePlayer player;
    std::unique_ptr<juce::Component> editor;
    AudioFilePlayerGUI* panel = nullptr;
};
} // namespace

TEST_F (PlayerPanelTest, ThePlayerMakesItsPanelThroughTheEditorLayerWithItsParts)
{
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (&panel->getPlayer(), &player);

    {
        const EditorServices::ScopedOverride withoutEditor;
        EXPECT_EQ (player.createEditor(), nullptr);
    }

    panel->setBounds (0, 0, 300, 124);
    const auto a = look.iconSize;

    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };

    for (const auto& c : { Case { "Play", { 0, 0, 100, a } }, Case { "Volume", { 100, 0, 100, a } }, Case { "Tune", { 200, 0, 100, a } }, Case { "WaveView", { 0, a, 300, 124 - a } } })
    {
        auto* found = panel->findChildWithID (c.id);
        ASSERT_NE (found, nullptr) << c.id;
        EXPECT_EQ (found->getBounds(), c.bounds) << c.id;
    }

    // The sliders edit the player's own parameters.
    EXPECT_EQ (dynamic_cast<ToolbarSlider&> (child ("Volume")).getParameter(), &player.getVolume());
    EXPECT_EQ (dynamic_cast<ToolbarSlider&> (child ("Tune")).getParameter(), &player.getTune());

    // The tune takes what the thirds leave over; the overlay lies on the wave view and lets clicks through.
    panel->setSize (301, 124);
    EXPECT_EQ (child ("Tune").getBounds(), juce::Rectangle<int> (200, 0, 101, a));

    panel->setVisible (true);
    auto* overlay = panel->getChildComponent (panel->getNumChildComponents() - 1);
    EXPECT_EQ (overlay->getBounds(), waveArea());
    EXPECT_EQ (panel->getComponentAt (150, 80), &child ("WaveView"));
}

TEST_F (PlayerPanelTest, ClicksOnTheWavePlayFromTheirPlaceAndTheButtonStartsAndStops)
{
    player.prepareToPlay (block, deviceRate);
    player.setFile (writeSine (folder.folder.getChildFile ("sine.wav"), 1.0));
    show();
    Mouse mouse (*panel);
    const auto length = player.getLengthInSamples();
    const auto wave = waveArea();

    // A right click in the middle plays from half the length, a left click from the start.
    mouse.click (wave.getCentre(), right);
    ASSERT_TRUE (player.isPlaying());
    EXPECT_NEAR ((double) player.getPosition(), (double) length / 2.0, (double) length / wave.getWidth());

    mouse.click (wave.getCentre(), left);
    EXPECT_EQ (player.getPosition(), 0);
    EXPECT_EQ (player.getNumVoices(), 2) << "the earlier voice fades";

    // A click with another button stops.
    mouse.click (wave.getCentre(), juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier));
    EXPECT_TRUE (renderUntil ([this] (const juce::AudioBuffer<float>&)
                              { return ! player.isPlaying(); }));

    // The button plays when dark and stops when lit; a release on it does nothing more.
    const auto button = child ("Play").getBounds().getCentre();
    ASSERT_TRUE (pumpMessagesUntil ([this]
                                    { return ! playButton().getToggleState(); }));
    mouse.click (button, left);
    EXPECT_TRUE (player.isPlaying());
    EXPECT_EQ (player.getPosition(), 0);
    EXPECT_TRUE (pumpMessagesUntil ([this]
                                    { return playButton().getToggleState(); }));
    mouse.click (button, left);
    EXPECT_TRUE (renderUntil ([this] (const juce::AudioBuffer<float>&)
                              { return ! player.isPlaying(); }));
}

namespace
{
/** The editor window the panel sits in: the outermost drag container. */
struct Window final : public juce::Component, public AudioDragAndDropContainer
{
};
} // namespace

TEST_F (PlayerPanelTest, ADragOfTheWaveCarriesTheFileThroughTheEditorsDragAndStopsIt)
{
    player.prepareToPlay (block, deviceRate);
    const auto wav = writeSine (folder.folder.getChildFile ("dragged.wav"), 1.0);
    player.setFile (wav);

    Window window;
    window.setBounds (0, 0, 300, 124);
    panel->setBounds (window.getLocalBounds());
    window.addAndMakeVisible (*panel);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    Mouse mouse (window);
    const auto from = waveArea().getCentre();
    auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();
    drag->addDraggedFile ("/left/over");

    mouse.click (from, right);
    ASSERT_TRUE (player.isPlaying());

    mouse.time += 1000;
    mouse.event (from, {});
    mouse.event (from, left);
    mouse.event (from + juce::Point<int> (20, 5), left);
    EXPECT_TRUE (window.isDragAndDropActive());
    EXPECT_EQ (window.AudioDragAndDropContainer::getDescription(), DragDescriptions::source);
    mouse.event (from + juce::Point<int> (40, 10), left);
    EXPECT_EQ (drag->getDraggedFiles(), juce::StringArray (wav.getFullPathName())) << "once per gesture";
    mouse.event (from + juce::Point<int> (40, 10), {});
    juce::ModifierKeys::currentModifiers = {};

    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return ! window.isDragAndDropActive(); }));
    EXPECT_TRUE (renderUntil ([this] (const juce::AudioBuffer<float>&)
                              { return ! player.isPlaying(); }))
        << "the release after a drag stops";

    // A file that is gone is not dragged.
    player.setFile (folder.folder.getChildFile ("gone.wav"));
    mouse.drag (from, from + juce::Point<int> (40, 10), left);
    EXPECT_TRUE (drag->getDraggedFiles().isEmpty());
    pumpMessagesUntil ([&]
                       { return ! window.isDragAndDropActive(); });
    window.removeChildComponent (panel);
}

TEST_F (PlayerPanelTest, TheButtonStaysLitThroughAFadeAndGoesDarkAfterIt)
{
    player.prepareToPlay (block, deviceRate);
    player.setFile (writeSine (folder.folder.getChildFile ("sine.wav"), 2.0));
    panel->setBounds (0, 0, 300, 124);
    auto& button = playButton();

    player.play (0, 1.0f);
    ASSERT_TRUE (renderUntilSounding());
    player.stop();

    // Darkened by hand, the button is lit again by the panel's timer while the voice fades.
    button.setToggled (false);
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return button.getToggleState(); }));
    const auto lit = paintInto (*panel);
    saveCapture (lit, "player-panel-button-lit");
    EXPECT_GT (countColour (lit, button.getBounds(), look.accentColour), 10) << "the icon in the accent";

    juce::AudioBuffer<float> out (2, block);
    player.renderNextBlock (out); // 10 ms of fade fit in one block
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return ! button.getToggleState(); }));
    EXPECT_EQ (countColour (paintInto (*panel), button.getBounds(), look.accentColour), 0);
}

TEST_F (PlayerPanelTest, TheWaveShowsThePeaksAndThePositionLine)
{
    player.prepareToPlay (block, deviceRate);
    panel->setBounds (0, 0, 300, 124);
    const auto wave = waveArea();

    // Nothing is drawn without a readable file.
    EXPECT_EQ (countColour (paintInto (*panel), wave.reduced (12), look.lightColour), 0);

    player.setFile (writeSine (folder.folder.getChildFile ("sine.wav"), 1.0));
    auto& peaks = player.getOverview();
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return peaks.isComplete(); }));

    player.play (player.getLengthInSamples() * 3 / 4, 1.0f);
    auto image = paintInto (*panel);
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    {
        image = paintInto (*panel);
        return playButton().getToggleState() && countColour (image, wave.reduced (12), look.lightColour) > 1000; }));
    saveCapture (image, "player-panel-wave");

    // The button and the two sliders side by side above the wave, each showing its icon (drawn at 0.8).
    for (const auto* id : { "Volume", "Tune" })
    {
        int bright = 0;
        const auto area = child (id).getBounds();

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                bright += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;

        EXPECT_GT (bright, 20) << id;
    }
    EXPECT_GT (countColour (image, child ("Play").getBounds(), look.accentColour), 20) << "lit while playing";

    // Both channels' bands hold the sine's peaks; the line stands at three quarters. Away from the bevels'
    // shading (10 pixels at top and bottom) the colours are the plain ones.
    const auto band = wave.getHeight() / 2;
    EXPECT_GT (countColour (image, { 20, wave.getY() + 12, 200, band - 12 }, look.lightColour), 500);
    EXPECT_GT (countColour (image, { 20, wave.getY() + band, 200, band - 12 }, look.lightColour), 500);

    const auto lineX = wave.getWidth() * 3 / 4;
    const auto inner = wave.getHeight() - 24;
    EXPECT_EQ (countColour (image, { lineX, wave.getY() + 12, 1, inner }, look.textColour), inner);
    EXPECT_EQ (countColour (image, { lineX - 20, wave.getY() + 12, 1, inner }, look.textColour), 0);

    // Stopped, the line goes.
    player.stop();
    ASSERT_TRUE (renderUntil ([this] (const juce::AudioBuffer<float>&)
                              { return ! player.isPlaying(); }));
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return countColour (paintInto (*panel), { lineX, wave.getY() + 12, 1, inner }, look.textColour) == 0; }));
}

TEST_F (PlayerPanelTest, AFileWhosePeaksAreNotMadeYetShowsOnceTheyAre)
{
    static int runs = 0;
    const auto extension = ".heldpanel" + juce::String (++runs);
    auto* format = new vrakt::test::HeldAudioFormat (extension, 256, 0.5f);
    AudioFormatManagerEx::getInstance()->registerFormat (format, false); // the manager owns it from here

    // Let go however the test ends: the peaks' thread is waited for when the player goes.
    struct Release
    {
        ~Release() { format->release.signal(); }
        vrakt::test::HeldAudioFormat* format;
    } releaseAtEnd { format };

    const auto held = folder.folder.getChildFile ("slow" + extension);
    held.replaceWithText (juce::String::repeatedString ("x", 4096));
    panel->setBounds (0, 0, 300, 124);
    const auto wave = waveArea();

    player.setFile (held); // unprepared: nothing plays, so only the peaks' thread reads
    auto& peaks = player.getOverview();
    ASSERT_GT (player.getLengthInSamples(), 0);
    pumpPendingMessages(); // the panel has heard of the choice
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return format->entered.wait (0); }));
    EXPECT_FALSE (peaks.isComplete());
    EXPECT_EQ (countColour (paintInto (*panel), wave.reduced (12), look.lightColour), 0);

    format->release.signal();
    juce::Image image;
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    {
        image = paintInto (*panel);
        return countColour (image, wave.reduced (12), look.lightColour) > 1000; }));
    EXPECT_TRUE (peaks.isComplete());
    saveCapture (image, "player-panel-peaks-late");
    peaks.getCacheFile().deleteFile();
}

TEST_F (PlayerPanelTest, AFileChosenInABrowserWithThisPreviewPlays)
{
    player.prepareToPlay (block, deviceRate);
    const auto wav = writeSine (folder.folder.getChildFile ("chosen.wav"), 1.0);

    juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                        folder.folder,
                                        nullptr,
                                        panel);
    browser.setSize (600, 300);
    auto* list = browser.getDisplayComponent();
    ASSERT_NE (list, nullptr);

    // The folder is read on the browser's own thread.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    {
        list->setSelectedFile (wav);
        return browser.getNumSelectedFiles() == 1; }));

    EXPECT_EQ (player.getFile(), wav);
    EXPECT_TRUE (player.isPlaying());
    EXPECT_EQ (player.getPosition(), 0);
}
