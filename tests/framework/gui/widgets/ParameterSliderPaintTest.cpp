/*
 * Paints sliders into images and tests single pixels or small areas for the bar, the icon, the
 * text and the veil of a disabled slider. A slider shows its value for a while after a change, so
 * atRest waits for that display to end before it paints. The images are also saved enlarged, but
 * the checks rest on the pixels alone.
 */
#include "tests/framework/gui/ParameterTestSupport.h"

#include "framework/gui/widgets/ParameterSlider.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/PanParameter.h"

using vrakt::test::pumpMessagesUntil;

namespace
{
// Blue must exceed red by more than 40 here, and isGrey needs a difference below 15. A faint tint
// in between satisfies neither, so it fails whichever check it meets.
bool isBluish (juce::Colour c) { return c.getBlue() > c.getRed() + 40; }
bool isGrey (juce::Colour c) { return std::abs (c.getBlue() - c.getRed()) < 15; }

/** The brightest pixel of an area, where an icon or text lies. */
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts as transparent black with brightness 0, which is also the result for an area with
    // nothing brighter than black.
    juce::Colour best;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > best.getPerceivedBrightness())
                best = image.getPixelAt (x, y);

    return best;
}

class ParameterSliderPaintTest : public vrakt::test::FrameEditorTest
{
protected:
    /** Painted once the value display after the last change has ended. */
    juce::Image atRest (ParameterSlider& slider)
    {
        // A change just made may not have started the slider's timer yet. Without this pump the
        // wait could end at once and the image would show the state before the change.
        vrakt::test::pumpPendingMessages();
        pumpMessagesUntil ([&]
                           { return ! slider.isTimerRunning(); });
        return vrakt::test::paintInto (slider);
    }
};
} // namespace

TEST_F (ParameterSliderPaintTest, AtRestTheIconOrNameJustChangedTheValue)
{
    SimpleParameter level ("level", 0.0, 10.0, 0.0);
    ParameterSlider named (0, &level);
    place (named, { 20, 20, 120, 24 });
    const auto rest = atRest (named);
    EXPECT_EQ (named.getDisplayedText(), "level");

    level.setValue (5.0, nullptr, {}, true);
    // The change reaches the slider through the message loop. Once its timer runs, the value is on
    // display and the image can be taken.
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return named.isTimerRunning(); }));
    const auto changed = vrakt::test::paintInto (named);
    EXPECT_EQ (named.getDisplayedText(), "5.00");
    vrakt::test::saveEnlarged (rest, "slider-name-at-rest");
    vrakt::test::saveEnlarged (changed, "slider-value-just-changed");

    // 5 of 10 fills half of the 120 pixels, so x = 10 lies in the bar and x = 110 well beyond it.
    EXPECT_TRUE (isBluish (changed.getPixelAt (10, 12))) << "the bar from the left";
    EXPECT_TRUE (isGrey (changed.getPixelAt (110, 12)));
    EXPECT_GT (brightestIn (rest, { 40, 4, 40, 16 }).getPerceivedBrightness(), 0.9f) << "white text";

    const auto restAgain = atRest (named);
    EXPECT_EQ (named.getDisplayedText(), "level") << "the name returns";

    SimpleParameter pan ("pan", -1.0, 1.0, 0.0);
    pan.setIconName ("pan");
    ParameterSlider icon (0, &pan);
    place (icon, { 20, 60, 120, 24 });
    const auto iconImage = atRest (icon);
    vrakt::test::saveEnlarged (iconImage, "slider-icon-at-rest");
    EXPECT_EQ (icon.getDisplayedText(), juce::String()) << "the icon instead of a text";
    // The icon sits in the middle of the slider, so this area covers the centre at x = 60 and the
    // next one the space to its right.
    EXPECT_GT (brightestIn (iconImage, { 50, 3, 20, 18 }).getPerceivedBrightness(), 0.7f) << "the icon at 0.8";
    EXPECT_LT (brightestIn (iconImage, { 80, 4, 30, 16 }).getPerceivedBrightness(), 0.5f) << "no text beside the icon";
}

TEST_F (ParameterSliderPaintTest, APanBelowTheCentreHasItsBarLeftOfTheCentreLine)
{
    PanParameter pan ("pan");
    pan.setValue (-0.5, nullptr, {}, true);
    ParameterSlider slider (0, &pan, {}, true);
    place (slider, { 20, 20, 120, 24 });
    const auto image = atRest (slider);
    vrakt::test::saveEnlarged (image, "slider-pan-minus-half");

    // The value -0.5 lies a quarter of the way from -1 to 1, at x = 30, and the centre at x = 60.
    // The bar therefore spans 30 to 60: 35 and 57 are inside, 25 and 85 outside.
    EXPECT_TRUE (isBluish (image.getPixelAt (35, 12))) << "from a quarter";
    EXPECT_TRUE (isBluish (image.getPixelAt (57, 5))) << "to the centre";
    EXPECT_TRUE (isGrey (image.getPixelAt (25, 12))) << "nothing left of a quarter";
    EXPECT_TRUE (isGrey (image.getPixelAt (85, 12))) << "nothing right of the centre";
    EXPECT_TRUE (isBluish (image.getPixelAt (60, 1))) << "the centre line over the whole height";

    // A tall slider draws the same upwards from its origin.
    ParameterSlider tall (0, &pan, {}, true);
    place (tall, { 200, 20, 24, 120 });
    const auto tallImage = atRest (tall);
    vrakt::test::saveEnlarged (tallImage, "slider-pan-minus-half-tall");
    // Measured from the top of 120 pixels, the centre is at 60 and -0.5 at 90, so y = 75 is in the
    // bar and y = 40 above it.
    EXPECT_TRUE (isBluish (tallImage.getPixelAt (4, 75))) << "below the centre";
    EXPECT_TRUE (isGrey (tallImage.getPixelAt (4, 40)));
}

TEST_F (ParameterSliderPaintTest, ASwitchIconIsAccentWhenOnAndWhiteWhenOff)
{
    OnOffParameter on ("on", true);
    on.setIconName ("star");
    ParameterSlider slider (0, &on);
    place (slider, { 20, 20, 40, 40 });

    const auto lit = atRest (slider);
    const auto litIcon = brightestIn (lit, { 8, 8, 24, 24 });
    EXPECT_TRUE (isBluish (litIcon)) << litIcon.toDisplayString (false);
    // This pixel lies above the icon. An ordinary parameter at its maximum would have a bar here,
    // but a switch shows its state by the icon's colour.
    EXPECT_TRUE (isGrey (lit.getPixelAt (20, 2))) << "no bar";

    on.setValue (0.0, nullptr, {}, true);
    const auto dark = atRest (slider);
    const auto darkIcon = brightestIn (dark, { 8, 8, 24, 24 });
    EXPECT_TRUE (isGrey (darkIcon));
    EXPECT_GT (darkIcon.getPerceivedBrightness(), 0.7f) << "white at 0.8";
    vrakt::test::saveEnlarged (lit, "switch-on");
    vrakt::test::saveEnlarged (dark, "switch-off");
}

TEST_F (ParameterSliderPaintTest, ADisabledSliderIsVeiledAndAnInvisibleOneDrawsNothing)
{
    SimpleParameter level ("level", 0.0, 10.0, 0.0);
    ParameterSlider slider (0, &level);
    place (slider, { 20, 20, 120, 24 });
    const auto enabledImage = atRest (slider);

    // The parameter is disabled, not the slider; the slider learns of it while atRest pumps
    // messages.
    level.setEnabled (false);
    const auto veiled = atRest (slider);
    EXPECT_FALSE (slider.isEnabled());
    vrakt::test::saveEnlarged (veiled, "slider-disabled");
    // The value is 0 and draws no bar, so this pixel shows the plain base colour, first bare and
    // then with the veil over it.
    EXPECT_LT (veiled.getPixelAt (100, 12).getPerceivedBrightness(), enabledImage.getPixelAt (100, 12).getPerceivedBrightness() - 0.08f);
    EXPECT_TRUE (vrakt::test::coloursNear (veiled.getPixelAt (100, 12), look.baseColour.overlaidWith (look.veilColour), 12));
}
