// Starts the built standalone instrument on the test's display and reads its window off the screen.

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

const juce::Colour baseGrey (82, 81, 80), darkEditor (41, 40, 40);
} // namespace

TEST (Standalone, ShowsTheFramesEditorInTheLookBelowItsTitleBar)
{
    // Fresh maker folders, and a home of its own for the wrapper's settings file.
    vrakt::test::TempMakerFolders folders;
    vrakt::test::ScopedEnvironmentVariable home ("HOME", folders.getUser().getFullPathName());

    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray { TARNVELPRO_STANDALONE_BINARY }, 0));

    // The editor is three quarters of the screen's user area; Xvfb's screen is 1280 x 1024.
    const auto screen = vrakt::test::captureScreen ({ 0, 0, 1, 1 });
    ASSERT_TRUE (screen.isValid()) << "no display";
    const int editorWidth = 960, editorHeight = 768;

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

    const auto shot = vrakt::test::captureScreen (window);
    app.kill();
    ASSERT_TRUE (shown && shot.isValid()) << "the window with the dark editor at 960 x 768 is on the screen";

    const auto shotFile = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("standalone.png");
    shotFile.deleteFile();
    if (auto stream = shotFile.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (shot, *stream);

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

    // The scratch panel's empty wave, and the help bar's raised outline along its bottom, 28 high.
    EXPECT_TRUE (near (at (editor.getX() + 100, editor.getY() + 100), darkEditor, 3));
    EXPECT_GT (at (editor.getCentreX(), editor.getBottom() - 28).getBrightness(), darkEditor.getBrightness() + 0.1f);

    // Above the help bar the panel's row of controls, a tenth of the width each: the second is the
    // needle's MIDI row, its name and number in white.
    float rowBrightest = 0.0f;
    for (int x = editor.getX() + editorWidth / 10; x < editor.getX() + 2 * editorWidth / 10; ++x)
        rowBrightest = juce::jmax (rowBrightest, at (x, editor.getBottom() - 40).getBrightness());
    EXPECT_GT (rowBrightest, 0.9f) << "the needle's row";
}
