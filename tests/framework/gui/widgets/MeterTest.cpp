/*
 * Feeds hand-made sample frames to a Meter and checks its peak and hold levels, and what a
 * MeterGUI attached to it paints. Measuring depends on an attached view, so a test that wants
 * levels creates the view before it calls process. Most drawing tests paint the view straight into
 * an image and count pixels that match a colour exactly, so no window is needed. The last test
 * puts the view on the desktop and watches which repaints its timer causes.
 */
#include "framework/gui/widgets/MeterGUI.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/PaintCounter.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
const juce::Colour accent (108, 150, 196);

// The right value comes first and is what getPeak (0) and getHold (0) report; index 1 is the left
// channel. Swapping the arguments would exchange the bars in the drawing tests.
SSE2Buffer frames (int count, double right, double left)
{
    SSE2Buffer b (count);

    for (int i = 0; i < count; ++i)
        b[i] = TwoLane (right, left);

    return b;
}

// Calls paint directly on a cleared image of the view's size, so the view must have its size
// before this is called for a pixel test.
juce::Image paintInto (MeterGUI& view)
{
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
    juce::Graphics g (image);
    view.paint (g);
    return image;
}

// Counts from the left edge and stops at the first pixel that differs. A bar that starts further
// right gives 0, and a full row gives the image width.
int runOfColour (const juce::Image& image, int y, juce::Colour colour)
{
    int x = 0;

    while (x < image.getWidth() && image.getPixelAt (x, y) == colour)
        ++x;

    return x;
}

// Counts matches anywhere in the column, so unlike runOfColour it does not tell where a bar starts
// or whether it has gaps.
int rowsOfColourInColumn (const juce::Image& image, int x, juce::Colour colour)
{
    int n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        n += image.getPixelAt (x, y) == colour ? 1 : 0;

    return n;
}
} // namespace

using MeterTest = MessageLoopTest;

TEST_F (MeterTest, NoViewMeansNoMeasurement)
{
    Meter meter;
    meter.setSampleRate (48000.0);
    meter.process (frames (64, 0.9, 0.9));
    EXPECT_EQ (meter.getPeak (0), 0.0);
    EXPECT_EQ (meter.getHold (1), 0.0);

    {
        // The inner scope ends the view's life while the meter lives on. The hold of 0.5 measured
        // here must then survive the louder 0.9 frames below, which arrive with no view attached.
        MeterGUI view (&meter);
        meter.process (frames (1, 0.25, 0.5));
        EXPECT_EQ (meter.getHold (1), 0.5);
    }

    meter.process (frames (64, 0.9, 0.9));
    EXPECT_EQ (meter.getHold (1), 0.5) << "the view left: the levels stay as they were";
    EXPECT_EQ (meter.getNumViews(), 0);
}

TEST_F (MeterTest, PeaksFallInOneSecondAndHoldsStay)
{
    Meter meter;
    MeterGUI view (&meter);
    meter.setSampleRate (48000.0);

    meter.process (frames (1, 0.5, 0.25));
    EXPECT_EQ (meter.getPeak (0), 0.5);
    EXPECT_EQ (meter.getPeak (1), 0.25);

    // 12000 frames at 48 kHz are a quarter of a second, and a peak falls in a straight line by 1.0
    // per second: 0.5 drops to 0.25, and 0.25 drops to 0.
    meter.process (frames (12000, 0.0, 0.0));
    EXPECT_NEAR (meter.getPeak (0), 0.25, 1e-9);
    EXPECT_NEAR (meter.getPeak (1), 0.0, 1e-9);
    meter.process (frames (12000, 0.0, 0.0));
    EXPECT_NEAR (meter.getPeak (0), 0.0, 1e-9);
    // Channel 1 had already reached zero, so another quarter second would take it to -0.25 if the
    // fall had no lower limit.
    EXPECT_GE (meter.getPeak (1), 0.0) << "never below silence";

    EXPECT_EQ (meter.getHold (0), 0.5);
    // 20 * log10 (0.5) is -6.02 dB; the text has two decimals and no unit.
    EXPECT_EQ (MeterGUI::levelText (meter.getHold (0)), "-6.02");

    // The signal is followed up at once, whatever its sign; a NaN frame leaves the levels alone.
    meter.process (frames (1, -0.8, std::nan ("")));
    EXPECT_EQ (meter.getPeak (0), 0.8);
    EXPECT_EQ (meter.getHold (0), 0.8);
    EXPECT_EQ (meter.getHold (1), 0.25);
}

TEST_F (MeterTest, ProcessingAllocatesNothing)
{
    Meter meter;
    MeterGUI view (&meter);
    meter.setSampleRate (48000.0);
    // Built before the counter starts, because the buffer's own allocation must not be counted.
    auto block = frames (512, 0.3, -0.3);

    ScopedAllocationCounter allocations;

    for (int i = 0; i < 100; ++i)
        meter.process (block);

    EXPECT_EQ (allocations.getCount(), 0u);
}

TEST_F (MeterTest, HorizontalViewDrawsFiveSixthsAtFullScale)
{
    Meter meter;
    MeterGUI view (&meter);
    view.setSize (300, 40);
    meter.process (frames (1, 1.0, 1.0));

    auto image = paintInto (view);
    // The bar's length is width * level / 1.2, so 1.0 covers 300 / 1.2 = 250 pixels. Rows 0 and 39
    // are the outermost rows, one in each channel's bar.
    EXPECT_EQ (runOfColour (image, 0, accent), 250) << "left channel, upper bar";
    EXPECT_EQ (runOfColour (image, 39, accent), 250) << "right channel, lower bar";

    // Clears the peaks of 1.0 first; otherwise the right channel's slowly falling peak would hide
    // the quieter 0.6 that follows, which has to give 150 pixels.
    meter.reset();
    meter.process (frames (1, 0.6, 1.2));
    image = paintInto (view);
    EXPECT_EQ (runOfColour (image, 0, accent), 300) << "1.2 fills the width";
    EXPECT_EQ (runOfColour (image, 39, accent), 150);
}

TEST_F (MeterTest, HorizontalViewWritesTheHeldLevels)
{
    Meter meter;
    MeterGUI view (&meter);
    view.setSize (300, 40);
    // Has to equal the colour the view fills itself with, since hasTextPixels takes every other
    // colour for text.
    const auto background = juce::Colour (82, 81, 80).withMultipliedBrightness (0.5f);

    auto hasTextPixels = [&] (const juce::Image& image)
    {
        // Without bars only the text differs from the background.
        for (int y = 0; y < 40; ++y)
            for (int x = 100; x < 200; ++x)
                if (image.getPixelAt (x, y) != background)
                    return true;
        return false;
    };

    auto differingPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };

    // Kept as the reference for the rest of the test: the quiet image must differ from it, and the
    // image after the click must equal it pixel for pixel.
    const auto silent = paintInto (view);
    EXPECT_TRUE (hasTextPixels (silent)) << "-inf";
    EXPECT_EQ (MeterGUI::levelText (0.0), "-inf");
    EXPECT_EQ (MeterGUI::levelText (1.0), "0.00");

    // 0.01 is -40 dB and gives a bar of 300 * 0.01 / 1.2 = 2.5 pixels. The comparison is cut to
    // columns 100 to 199, so this bar cannot count as a change of text.
    meter.process (frames (1, 0.01, 0.01));
    const auto quiet = paintInto (view);
    EXPECT_GT (differingPixels (quiet.getClippedImage ({ 100, 0, 100, 40 }), silent.getClippedImage ({ 100, 0, 100, 40 })), 0) << "-40.00 in place of -inf";

    // A click clears the holds, and the next paint is the silent one again.
    view.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &view, &view, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ (meter.getHold (0), 0.0);
    EXPECT_EQ (meter.getPeak (1), 0.0);
    EXPECT_EQ (differingPixels (paintInto (view), silent), 0);

    meter.process (frames (4, 0.5, 0.5));
    EXPECT_EQ (meter.getHold (0), 0.5) << "cleared state, then the new signal";
}

TEST_F (MeterTest, VerticalViewDrawsTwoHalvesAndNoText)
{
    Meter meter;
    MeterGUI view (&meter);
    view.setSize (20, 200);
    // Right is 0.5 and left is 1.0. In this layout full scale reaches the top: the left bar fills
    // all 200 rows of columns 0 to 9, and the right bar fills the lower 100 rows of columns 10 to
    // 19.
    meter.process (frames (1, 0.5, 1.0));

    const auto image = paintInto (view);
    EXPECT_EQ (runOfColour (image, 199, accent), 20);
    EXPECT_EQ (runOfColour (image, 0, accent), 10) << "the left channel's full bar is the left half";
    EXPECT_EQ (rowsOfColourInColumn (image, 0, accent), 200);
    EXPECT_EQ (rowsOfColourInColumn (image, 15, accent), 100);

    // White stands for text here, so a single pure white pixel anywhere fails the test and stops
    // it.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_NE (image.getPixelAt (x, y), juce::Colours::white) << x << "," << y;
}

TEST_F (MeterTest, ViewsFollowTheMeterColourAndItsLifetime)
{
    // Held by pointer so that the meter can be deleted while the view is still alive.
    auto meter = std::make_unique<Meter>();
    EXPECT_EQ (meter->getColour(), accent);

    MeterGUI view (meter.get());
    view.setSize (300, 40);
    EXPECT_EQ (view.getName(), "Meter");
    meter->process (frames (1, 1.0, 1.0));
    meter->setColour (juce::Colours::orange);
    EXPECT_EQ (runOfColour (paintInto (view), 0, juce::Colours::orange), 250);

    // This is the unique_ptr's reset, which deletes the meter, not Meter::reset, which clears its
    // levels. The view must then paint without reaching for the meter.
    meter.reset();
    const auto image = paintInto (view);
    EXPECT_EQ (runOfColour (image, 0, juce::Colour (82, 81, 80).withMultipliedBrightness (0.5f)), 300) << "no meter: background only";
}

// On screen, the view's timer repaints it only when a bar or a held text would look different, and
// then only the view's own area.
TEST_F (MeterTest, TimerRepaintsOnlyWhatMovedVisibly)
{
    ignoreXErrors();
    Meter meter;
    meter.setSampleRate (48000.0);
    juce::Component window;
    MeterGUI view (&meter);
    PaintCounter counter;
    window.setSize (400, 100);
    window.addAndMakeVisible (view);
    view.setBounds (50, 30, 300, 40);
    // Added after the view and as large as the window, so it lies on top and is painted along with
    // whatever part of the window is redrawn beneath it.
    window.addAndMakeVisible (counter);
    counter.setBounds (window.getLocalBounds());
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return counter.paints > 0; }));
    ASSERT_TRUE (counter.settle (300, 5000)) << "nothing measured, nothing repainted";

    meter.process (frames (1, 0.5, 0.5));
    // No messages run between process and this reset, so the timer cannot have repainted yet and
    // the next counted paint belongs to the new level.
    counter.reset();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return counter.paints > 0; }, 1000));
    EXPECT_TRUE (view.getBounds().contains (counter.painted)) << counter.painted.toString();

    // A peak that falls by a few frames' decay moves its bar by a hundredth of a pixel.
    EXPECT_TRUE (counter.settle (200, 2000));
    meter.process (frames (10, 0.0, 0.0));
    EXPECT_EQ (counter.countOver (400), 0);

    // The hold stays at 0.5 and its text does not change, so the repaint expected here comes from
    // the moving bar alone.
    meter.process (frames (4800, 0.0, 0.0));
    EXPECT_GT (counter.countOver (400), 0) << "a tenth of a second's fall is 25 pixels";
}
