/*
 * Checks the look-and-feel by its palette and by the pixels it draws: bevels, turned text, labels
 * and window buttons. Drawing tests render into a small in-memory image on a known ground and
 * compare colours within a tolerance, or read the font left set on the graphics context. The last
 * test deletes and recreates the shared instance, so it also puts the default look back in order.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/widgets/IconButton.h"

using vrakt::test::coloursNear;

namespace
{
class DrommelLookTest : public vrakt::test::GuiTest
{
protected:
    /** A square of base grey with the bevel of that depth drawn over it. */
    juce::Image bevelled (float depth, int w = 40, int h = 40) const
    {
        juce::Image image (juce::Image::RGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (look.baseColour);
        look.drawBevelledRect (g, juce::Colours::transparentWhite, 0.0f, 0.0f, (float) w, (float) h, depth, -1.0f);
        return image;
    }

    /** The box around the pixels that differ from the background. */
    static juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background)
    {
        // Stays empty when no pixel differs by more than the tolerance of 40, which callers must
        // check before using its size. The first hit replaces the empty rectangle instead of being
        // joined to it, since a union would stretch the box to the origin.
        juce::Rectangle<int> ink;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! coloursNear (image.getPixelAt (x, y), background, 40))
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

        return ink;
    }
};
} // namespace

TEST_F (DrommelLookTest, PaletteAndSizes)
{
    EXPECT_EQ (look.iconSize, 24);
    EXPECT_EQ (look.unitWidth, 30);
    EXPECT_EQ (look.margin, 6);

    // Each row pairs a colour with its expected red, green, blue and alpha. The veil shares the
    // dark colour's values and differs only in its alpha of 191.
    const struct
    {
        juce::Colour colour;
        juce::uint8 r, g, b, a;
    } table[] = {
        { look.baseColour, 82, 81, 80, 255 },
        { look.darkColour, 41, 41, 40, 255 },
        { look.veilColour, 41, 41, 40, 191 },
        { look.highlightColour, 192, 192, 192, 255 },
        { look.blackColour, 0, 0, 0, 255 },
        { look.lightColour, 164, 162, 160, 255 },
        { look.accentColour, 108, 150, 196, 255 },
        { look.accentDownColour, 108, 150, 196, 51 },
        { look.textColour, 255, 255, 255, 255 },
        { look.dimTextColour, 191, 191, 191, 255 },
    };

    // The derived colours come out of a round trip through brightness: one step either way.
    for (const auto& row : table)
    {
        EXPECT_TRUE (coloursNear (row.colour, juce::Colour (row.r, row.g, row.b), 1));
        // Alpha is compared exactly, apart from the colour channels, which may be one step off.
        EXPECT_EQ (row.colour.getAlpha(), row.a) << row.colour.toDisplayString (true);
    }

    EXPECT_EQ (look.findColour (juce::ListBox::textColourId), look.textColour);
    EXPECT_EQ (look.findColour (juce::ListBox::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (look.findColour (juce::TextEditor::highlightColourId), look.accentColour);
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), look.accentColour);

    // A height of 0 gives the 12 px font, a box of 10 gives 8, and a size as large as 99 still
    // gets a corner radius of only 5.
    EXPECT_EQ (look.getFontForHeight (0.0f).getHeight(), 12.0f);
    EXPECT_EQ (look.getFontForHeight (10.0f).getHeight(), 8.0f);
    EXPECT_EQ (look.getCornerRadius (99.0f), 5.0f);

    const auto arrow = look.arrowPath.getBounds();
    EXPECT_NEAR (arrow.getWidth(), 15.0f, 1.0f);
    EXPECT_GT (arrow.getHeight(), 10.0f);
}

TEST_F (DrommelLookTest, AFlatBevelIsOnlyItsOutlineAndADeepOneShadesTheWholeHeight)
{
    const auto flat = bevelled (0.0f);
    // Samples 3 px inside the top and bottom edges, clear of the outline, where a depth of 0 must
    // leave the base colour exactly as it was.
    EXPECT_TRUE (coloursNear (flat.getPixelAt (20, 3), look.baseColour, 0));
    EXPECT_TRUE (coloursNear (flat.getPixelAt (20, 36), look.baseColour, 0));
    EXPECT_FALSE (coloursNear (flat.getPixelAt (20, 0), look.baseColour, 2)) << "the outline is drawn";

    // Raised: lighter at the top, darker at the bottom, also with a depth beyond the height.
    for (auto depth : { 10.0f, 400.0f })
    {
        const auto raised = bevelled (depth);
        EXPECT_GT (raised.getPixelAt (20, 2).getBrightness(), look.baseColour.getBrightness()) << depth;
        EXPECT_LT (raised.getPixelAt (20, 37).getBrightness(), look.baseColour.getBrightness()) << depth;
    }

    // Only shading that reaches the middle changes it.
    EXPECT_TRUE (coloursNear (bevelled (10.0f).getPixelAt (20, 20), look.baseColour, 0));
    EXPECT_FALSE (coloursNear (bevelled (400.0f).getPixelAt (20, 20), look.baseColour, 0));

    // Sunken: darker just below the top edge.
    EXPECT_LT (bevelled (-10.0f).getPixelAt (20, 2).getBrightness(), look.baseColour.getBrightness());
}

TEST_F (DrommelLookTest, ATallBoxTurnsItsTextAndATinyBoxStillDraws)
{
    juce::Image image (juce::Image::RGB, 24, 160, true);
    {
        // The graphics context lives in its own block so that drawing is finished before the image
        // is saved and read.
        juce::Graphics g (image);
        g.fillAll (look.baseColour);
        look.drawTextInBox (g, "turned label", image.getBounds().toFloat(), juce::Justification::centred);
    }
    vrakt::test::saveCapture (image, "tall-text");

    const auto ink = inkBounds (image, look.baseColour);
    ASSERT_FALSE (ink.isEmpty());
    // In a box of 24 by 160, text that was not turned would be wider than high. The factor of 3
    // leaves no doubt about the direction.
    EXPECT_GT (ink.getHeight(), 3 * ink.getWidth()) << "the line runs down the box";

    juce::Image tiny (juce::Image::RGB, 4, 4, true);
    juce::Graphics g (tiny);
    look.drawTextInBox (g, "x", tiny.getBounds().toFloat(), juce::Justification::centred);
    // The font stays at 12 px although the box is only 4 high, so a tiny box does not shrink it to
    // nothing.
    EXPECT_EQ (g.getCurrentFont().getHeight(), 12.0f);
}

TEST_F (DrommelLookTest, ALabelScaledByOneKeepsItsOwnFont)
{
    juce::Label label ({}, "Text");
    label.setSize (200, 30);
    label.setFont (juce::Font (20.0f, juce::Font::bold));

    // At scale 1 the label's bold font is used as it is; at 0.5 the text is drawn in a font that
    // is not bold. The height of 20 holds in both cases.
    for (auto scale : { 1.0f, 0.5f })
    {
        label.setMinimumHorizontalScale (scale);
        juce::Image image (juce::Image::RGB, 200, 30, true);
        juce::Graphics g (image);
        look.drawLabel (g, label);
        EXPECT_EQ (g.getCurrentFont().isBold(), scale == 1.0f) << scale;
        EXPECT_EQ (g.getCurrentFont().getHeight(), 20.0f) << scale;
    }
}

TEST_F (DrommelLookTest, LabelTextIsWhiteUnlessTheLabelNamesItsOwnColour)
{
    // The standalone wrapper's notice sets black text on its light ground.
    for (const auto own : { false, true })
    {
        juce::Label label ({}, "WWWWWWWW");
        label.setSize (120, 30);
        label.setFont (juce::Font (28.0f, juce::Font::bold));

        if (own)
            label.setColour (juce::Label::textColourId, juce::Colours::black);

        juce::Image image (juce::Image::RGB, 120, 30, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::lightgoldenrodyellow);
        look.drawLabel (g, label);

        // Tracks the darkest pixel for black text and the brightest colourless one for white text.
        // Brightness alone could not find white, because the ground reaches about 0.98 itself. Its
        // saturation of about 0.16 is what sets it apart, so only pixels below 0.05 count as white
        // ink.
        float darkest = 1.0f, brightestInk = 0.0f;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                darkest = juce::jmin (darkest, pixel.getBrightness());
                if (! coloursNear (pixel, juce::Colours::lightgoldenrodyellow, 10))
                    brightestInk = juce::jmax (brightestInk, pixel.getSaturation() < 0.05f ? pixel.getBrightness() : 0.0f);
            }

        if (own)
            EXPECT_LT (darkest, 0.2f) << "black text";
        else
            EXPECT_GT (brightestInk, 0.95f) << "white text";
    }
}

TEST_F (DrommelLookTest, WindowButtons)
{
    // The look hands back a raw pointer that the caller owns, hence the unique_ptr around each
    // button.
    std::unique_ptr<juce::Button> close (look.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> minimise (look.createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    std::unique_ptr<juce::Button> maximise (look.createDocumentWindowButton (juce::DocumentWindow::maximiseButton));

    auto* closeIcon = dynamic_cast<IconButton*> (close.get());
    ASSERT_NE (closeIcon, nullptr);
    EXPECT_EQ (closeIcon->getIconId(), "close");

    ASSERT_NE (dynamic_cast<juce::TextButton*> (minimise.get()), nullptr);
    EXPECT_EQ (minimise->getButtonText(), "-");
    EXPECT_EQ (minimise->getName(), "minimize");

    ASSERT_NE (dynamic_cast<juce::TextButton*> (maximise.get()), nullptr);
    EXPECT_EQ (maximise->getButtonText(), "O");
    EXPECT_EQ (maximise->getName(), "maximize");
}

TEST_F (DrommelLookTest, AFreshInstanceComesBackAndTheDefaultNeverPointsAtADeadOne)
{
    auto* first = DrommelLook::getInstance();
    juce::LookAndFeel::setDefaultLookAndFeel (first);
    ASSERT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first);

    // From here on the first pointer is dangling and must not be dereferenced.
    DrommelLook::deleteInstance();
    EXPECT_EQ (DrommelLook::getInstanceWithoutCreating(), nullptr);
    // The default look is returned by reference, so there is always one to inspect; the failed
    // cast shows that it is now a look of another type.
    EXPECT_EQ (dynamic_cast<DrommelLook*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    auto* fresh = DrommelLook::getInstance();
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->baseColour, juce::Colour (82, 81, 80));
    // Makes the new instance the default again, so code that runs later in the process does not
    // get the fallback look.
    juce::LookAndFeel::setDefaultLookAndFeel (fresh);
}
