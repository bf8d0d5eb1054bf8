// Starts the built standalone instrument on the test's display and reads its window off the screen.

#include "tests/modules/tagging/TaggingTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "modules/tagging/Ostrima.h"
#include "support/MessageLoopFixture.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScreenCapture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

namespace
{
bool near (juce::Colour actual, juce::Colour expected, int tolerance)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

const juce::Colour baseGrey (82, 81, 80), darkEditor (41, 40, 40), accent (108, 150, 196);

void savePng (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name);
    file.deleteFile();
    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);
}

/** Three short tones in the user's catalogue, made before the instrument starts as a user's is. */
juce::File catalogueThreeFiles (const vrakt::test::TempMakerFolders& folders)
{
    // The seeds the standalone carries, so the test's own catalogue starts with the same tags.
    const auto shipped = juce::File (TARNVELPRO_STANDALONE_BINARY).getSiblingFile ("Vrakt");
    folders.getCommon().getChildFile ("Ostrima").createDirectory();
    EXPECT_TRUE (shipped.getChildFile ("Ostrima/defaultTags.txt").copyFileTo (folders.getCommon().getChildFile ("Ostrima/defaultTags.txt")));
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
    juce::StringArray files;

    for (auto name : { "hat.wav", "kick.wav", "snare.wav" })
    {
        const auto file = folders.getUser().getChildFile ("samples").getChildFile (name);
        file.getParentDirectory().createDirectory();
        juce::AudioBuffer<float> tone (2, 22050);

        for (int i = 0; i < tone.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                tone.setSample (c, i, 0.5f * (float) std::sin (0.05 * i));

        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        EXPECT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
        files.add (file.getFullPathName());
    }

    Ostrima catalogue;
    catalogue.createFileTypes();
    vrakt::test::settle (catalogue);
    EXPECT_TRUE (catalogue.addFiles (files, {}));
    vrakt::test::settle (catalogue);
    return catalogue.getDatabase()->getFile();
}

float brightestIn (const juce::Image& shot, juce::Rectangle<int> area)
{
    float brightest = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = juce::jmax (brightest, shot.getPixelAt (x, y).getBrightness());

    return brightest;
}
} // namespace

TEST (Standalone, ShowsTheFramesEditorInTheLookBelowItsTitleBar)
{
    // Fresh maker folders, and a home of its own for the wrapper's settings file.
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScopedEnvironmentVariable home ("HOME", folders.getUser().getFullPathName());
    vrakt::test::ScriptedDialogService dialogs;
    const auto catalogue = catalogueThreeFiles (folders);

    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray { TARNVELPRO_STANDALONE_BINARY }, 0));

    // The editor is three quarters of the screen's user area, but no narrower than its layout holds;
    // Xvfb's screen is 1280 x 1024.
    const auto screen = vrakt::test::captureScreen ({ 0, 0, 1, 1 });
    ASSERT_TRUE (screen.isValid()) << "no display";
    const int editorWidth = 1066, editorHeight = 768;
    // The toolbar above the instrument's editor, the help bar below it; in the browser the search
    // area (a row, the type switches and 15 tag rows of 24) over the result list's own row.
    const int toolbar = 28, helpBar = 28, gridTop = toolbar + 3 * 24, rowsTop = gridTop + 15 * 24 + 24, browserWidth = 340;

    juce::Rectangle<int> window, editor;
    const auto shown = vrakt::test::pumpMessagesUntil ([&]
                                                       {
        window = vrakt::test::findMappedWindow ("TarnvelPro");

        if (window.getWidth() < editorWidth || window.getHeight() < editorHeight)
            return false;

        // The window's border is as thick at the bottom as at the sides; the title bar is the rest.
        const auto border = (window.getWidth() - editorWidth) / 2;
        editor = { window.getX() + border, window.getBottom() - border - editorHeight, editorWidth, editorHeight };
        // Above the empty wave's hint, which its shipped text writes across the middle.
        return near (vrakt::test::captureScreen ({ editor.getCentreX(), editor.getCentreY() - 60, 1, 1 }).getPixelAt (0, 0), darkEditor, 3); },
                                                       30000);

    // The catalogue's rows stream in after the window shows.
    vrakt::test::pumpMessagesUntil ([&]
                                    { return brightestIn (vrakt::test::captureScreen ({ editor.getX() + 24, editor.getY() + rowsTop + 2 * 24 + 6, 100, 12 }), { 0, 0, 100, 12 }) > 0.9f; },
                                    10000);
    const auto shot = vrakt::test::captureScreen (window);

    if (! shown || ! shot.isValid())
        app.kill();

    ASSERT_TRUE (shown && shot.isValid()) << "the window with the dark editor at 1066 x 768 is on the screen";
    savePng (shot, "standalone.png");

    const auto at = [&] (int x, int y)
    { return shot.getPixelAt (x - window.getX(), y - window.getY()); };
    // JUCE's title bar is 26 high inside the window's border; the wrapper's notice of muted input
    // may lie between it and the editor.
    const auto border = editor.getX() - window.getX();
    const auto titleBarMiddle = window.getY() + border + 13;

    // The title bar in base grey, with the name in white at its centre.
    EXPECT_TRUE (near (at (window.getX() + 300, titleBarMiddle), baseGrey, 12)) << at (window.getX() + 300, titleBarMiddle).toDisplayString (false);
    float brightest = 0.0f;
    for (int x = window.getCentreX() - 30; x < window.getCentreX() + 30; ++x)
        brightest = juce::jmax (brightest, at (x, titleBarMiddle).getBrightness());
    EXPECT_GT (brightest, 0.9f) << "the centred name";

    // The toolbar's grey band along the editor's top, free at its right end.
    EXPECT_TRUE (near (at (editor.getRight() - 10, editor.getY() + 14), baseGrey, 12)) << at (editor.getRight() - 10, editor.getY() + 14).toDisplayString (false);

    // The help bar's raised outline along the editor's bottom, 28 high.
    EXPECT_GT (at (editor.getCentreX(), editor.getBottom() - 28).getBrightness(), darkEditor.getBrightness() + 0.1f);

    // The browser at the left: both columns of 15 seeded tags, the three result rows and an empty
    // preview strip along its bottom.
    const auto inShot = [&] (juce::Rectangle<int> area)
    { return area.translated (editor.getX() - window.getX(), editor.getY() - window.getY()); };

    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_GT (brightestIn (shot, inShot ({ column * 170 + 40, gridTop + row * 24 + 6, 110, 12 })), baseGrey.getBrightness() + 0.2f) << "tag " << column << ", " << row;

    for (int row = 0; row < 3; ++row)
        EXPECT_GT (brightestIn (shot, inShot ({ 24, rowsTop + row * 24 + 6, 100, 12 })), 0.9f) << "result row " << row;

    EXPECT_LT (brightestIn (shot, inShot ({ 24, rowsTop + 3 * 24 + 6, 100, 12 })), 0.5f) << "three rows only";
    const juce::Rectangle<int> strip (0, editorHeight - helpBar - 72, browserWidth, 72);
    EXPECT_LT (brightestIn (shot, inShot (strip.reduced (4))), 0.5f) << "an empty strip";

    // At the right the scratch panel over the EQ: its empty wave, and at the bottom of its half the
    // row of controls, a tenth of the column each: the second is the needle's MIDI row, in white.
    const int columnX = browserWidth + 4, columnWidth = editorWidth - columnX, columnHeight = editorHeight - toolbar - helpBar;
    EXPECT_TRUE (near (at (editor.getX() + columnX + 100, editor.getY() + 100), darkEditor, 3));
    EXPECT_GT (brightestIn (shot, inShot ({ columnX + columnWidth / 10, toolbar + columnHeight / 2 - 40, columnWidth / 10, 40 })), 0.9f) << "the needle's row";

    // A real pointer click on the first row's name lights it and fills the strip with the player.
    ASSERT_TRUE (vrakt::test::clickScreen ({ editor.getX() + 100, editor.getY() + rowsTop + 12 }));
    juce::Image clicked;
    const auto lit = vrakt::test::pumpMessagesUntil ([&]
                                                     {
        clicked = vrakt::test::captureScreen (window);
        return near (clicked.getPixelAt (editor.getX() - window.getX() + 250, editor.getY() - window.getY() + rowsTop + 12), accent, 12)
               && brightestIn (clicked, inShot (strip.reduced (4))) > 0.9f; },
                                                     10000);
    savePng (clicked, "standalone-row-clicked.png");
    EXPECT_TRUE (lit) << "the row in accent, the player's panel in the strip";

    // The close button at the title bar's right end quits; the catalogue is whole and still holds the files.
    ASSERT_TRUE (vrakt::test::clickScreen ({ window.getRight() - 19, titleBarMiddle }));
    const auto quit = vrakt::test::pumpMessagesUntil ([&]
                                                      { return ! app.isRunning(); },
                                                      15000);

    if (! quit)
        app.kill();

    EXPECT_TRUE (quit) << "the close button quits";
    EXPECT_EQ (vrakt::test::sqliteTool (catalogue, "PRAGMA integrity_check;").trim(), "ok");
    EXPECT_EQ (vrakt::test::sqliteTool (catalogue, "SELECT count(*) FROM data WHERE deleted=0;").trim(), "3");
}
