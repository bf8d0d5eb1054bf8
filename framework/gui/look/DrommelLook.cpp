/*
 * Paints JUCE's stock widgets in one style by overriding the look-and-feel drawing calls. Most
 * overrides run through the same few helpers: a rounded fill for the ground, drawTextInBox for the
 * caption and a bevel for the relief, where a positive depth looks raised and a negative one
 * sunken. Order matters within an override, because later fills cover earlier ones: hover tints
 * and the veil of a disabled widget come after the text. The helpers leave their last colour or
 * gradient set in the graphics context, so code that draws after them either sets its own or
 * relies on what they left. The constructor registers colours for the parts that JUCE paints or
 * looks up itself.
 */
#include "framework/gui/look/DrommelLook.h"

#include "framework/gui/look/SVGIcon.h"
#include "framework/gui/widgets/IconButton.h"

// getInstance() builds the look on its first call and returns that same object afterwards, until
// it is deleted.
JUCE_IMPLEMENT_SINGLETON (DrommelLook)

namespace
{
// Exactly transparent white stands for "no colour given" and becomes the base colour. Other
// transparent colours, such as transparent black, pass through and paint nothing.
juce::Colour orBase (juce::Colour colour, juce::Colour base)
{
    return colour == juce::Colours::transparentWhite ? base : colour;
}

// A negative size asks for the default of 5 pixels, while 0 is a real value and gives square
// corners.
float orDefaultCorner (float cornerSize)
{
    return cornerSize < 0.0f ? 5.0f : cornerSize;
}
} // namespace

// These entries are what findColour() returns for a component that has not set the colour itself,
// so a colour set on a single widget still wins.
DrommelLook::DrommelLook()
{
    setColour (juce::ListBox::textColourId, textColour);
    setColour (juce::TextEditor::highlightColourId, accentColour);
    // Transparent, so that whatever lies behind a list shows through between its rows.
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentColour);
    setColour (juce::PopupMenu::highlightedTextColourId, textColour);
    setColour (juce::PopupMenu::textColourId, textColour);
    setColour (juce::PopupMenu::headerTextColourId, textColour);

    // The file dialogs and the relocation dialog's rows sit on the look's dark colours: their text
    // is the look's, not the dark default.
    const std::pair<int, juce::Colour> fileDialogColours[] = {
        { juce::DirectoryContentsDisplayComponent::textColourId, textColour },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, accentColour },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, textColour },
        { juce::FileSearchPathListComponent::backgroundColourId, darkColour },
        { juce::FileChooserDialogBox::titleTextColourId, textColour },
        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, darkColour },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, textColour },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, textColour },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, darkColour },
        { juce::FileBrowserComponent::filenameBoxTextColourId, textColour },
        { juce::ComboBox::backgroundColourId, darkColour },
        { juce::ComboBox::textColourId, textColour },
        { juce::ComboBox::arrowColourId, textColour },
        { juce::TextEditor::backgroundColourId, darkColour },
        { juce::TextEditor::textColourId, textColour },
        { juce::AlertWindow::backgroundColourId, baseColour },
        { juce::AlertWindow::textColourId, textColour },
        { juce::DocumentWindow::textColourId, textColour },
        { juce::ResizableWindow::backgroundColourId, baseColour },
    };

    for (const auto& [id, colour] : fileDialogColours)
        setColour (id, colour);
}

DrommelLook::~DrommelLook()
{
    // The framework holds its default look by weak reference, so nothing is left pointing here.
    clearSingletonInstance();
}

// The triangle points down, since y grows downwards: its flat side is at y 0 and its tip at y 15.
// Whoever draws it scales a copy to fit, so only the proportions count here, not the 15 pixels.
juce::Path DrommelLook::createArrowPath()
{
    juce::Path triangle;
    triangle.addTriangle (0.0f, 0.0f, 7.5f, 15.0f, 15.0f, 0.0f);
    return triangle.createPathWithRoundedCorners (5.0f);
}

//==============================================================================
void DrommelLook::fillRoundedRect (juce::Graphics& g, juce::Colour colour, float x, float y, float w, float h, float cornerSize) const
{
    // The colour stays set in the context after the call, so a caller that draws text or lines
    // next must choose its own.
    g.setColour (orBase (colour, baseColour));
    g.fillRoundedRectangle (x, y, w, h, orDefaultCorner (cornerSize));
}

void DrommelLook::fillBaseRoundedRect (juce::Graphics& g, float x, float y, float w, float h, float cornerSize) const
{
    fillRoundedRect (g, baseColour, x, y, w, h, cornerSize);
}

// Draws relief only, as an outline and translucent shading, so the ground must be painted first.
// The light comes from above: a raised box is bright at the top edge and dark at the bottom, a
// sunken one the other way round.
void DrommelLook::drawBevelledRect (juce::Graphics& g, juce::Colour colour, float x, float y, float w, float h, float depth, float cornerSize) const
{
    const auto c = orBase (colour, baseColour);
    const auto r = orDefaultCorner (cornerSize);
    const auto dark = c.withMultipliedBrightness (0.5f);
    const auto bright = c.withMultipliedBrightness (1.5f);
    const auto light = c.withMultipliedBrightness (2.0f);

    // Both ends have the same x, which makes each gradient purely vertical. Beyond its two ends a
    // gradient keeps its end colours.
    const auto gradient = [&g] (juce::Colour from, float fromY, juce::Colour to, float toY)
    { g.setGradientFill (juce::ColourGradient (from, 0.0f, fromY, to, 0.0f, toY, false)); };

    if (depth > 0.0f)
    {
        gradient (bright, y, dark, y + h);
        g.drawRoundedRectangle (x, y, w, h, r, 1.0f);

        // The shading strip can't be taller than the box. With h 30 and depth 10 the dark strip
        // fades in from y + 20 to y + 30 and the light one fades out from y to y + 10; with h 6
        // both span the whole box and overlap.
        const auto d = juce::jmin (depth, h);
        gradient (dark.withAlpha (0.0f), y + h - d, dark.withAlpha (0.2f), y + h);
        // The whole rounded box is filled, not just the strip: the gradient is fully transparent
        // outside the strip, and the strip itself follows the rounded corners this way.
        g.fillRoundedRectangle (x, y, w, h, r);
        gradient (light.withAlpha (0.2f), y, light.withAlpha (0.0f), y + d);
        g.fillRoundedRectangle (x, y, w, h, r);
        return;
    }

    // Depth 0 also comes here, and gets the sunken outline without any shading, as the scroll
    // bar's track does.
    gradient (bright, y + h, dark, y);
    g.drawRoundedRectangle (x, y, w, h, r, 1.0f);

    // A flat bevel is only its outline: a gradient of no length has no direction.
    if (const auto d = juce::jmin (-depth, h); d > 0.0f)
    {
        gradient (dark.withAlpha (0.1f), y, dark.withAlpha (0.0f), y + d);
        g.fillRoundedRectangle (x, y, w, h, r);
    }
}

void DrommelLook::drawBevel (juce::Graphics& g, juce::Rectangle<float> area, float depth) const
{
    // The relief is derived from the base colour whatever the ground is, so a lit button and an
    // unlit one get the same edges.
    drawBevelledRect (g, baseColour, area.getX(), area.getY(), area.getWidth(), area.getHeight(), depth, 5.0f);
}

juce::Font DrommelLook::getFontForHeight (float height) const
{
    // A height of exactly 0 stands for the icon size. The font is four fifths of the height but at
    // most 12, a limit reached at height 15: 10 gives 8, while 15 and 40 both give 12.
    const auto h = height == 0.0f ? (float) iconSize : height;
    return juce::Font (juce::jmin (0.8f * h, 12.0f), juce::Font::plain);
}

// The font is settled in three ways: a fontHeight of 0 or more wins; otherwise a scale other than
// 1 sizes the font to the box; with scale 1 and a negative fontHeight the font already set in the
// context is kept. The text colour is still set on return, and some callers draw their lines with
// it.
void DrommelLook::drawTextInBox (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification, float minimumHorizontalScale, float fontHeight, std::optional<juce::Colour> colour) const
{
    // Two pixels are kept free on each side. The jmax stops a box narrower or lower than 4 pixels
    // from getting a negative size.
    const juce::Rectangle<float> inner (area.getX() + 2.0f, area.getY() + 2.0f, juce::jmax (0.0f, area.getWidth() - 4.0f), juce::jmax (0.0f, area.getHeight() - 4.0f));

    if (minimumHorizontalScale != 1.0f)
        g.setFont (getFontForHeight (juce::jmin (inner.getWidth(), inner.getHeight())));

    if (fontHeight >= 0.0f)
        g.setFont (juce::Font (fontHeight, juce::Font::plain));

    g.setColour (colour.value_or (textColour));

    // A box taller than wide gets its text turned a quarter clockwise, on one line reading
    // downwards.
    if (inner.getHeight() > inner.getWidth())
    {
        // Undoes the turn on return, so that the bevels and veils drawn by the caller stay
        // upright.
        const juce::Graphics::ScopedSaveState turned (g);
        g.addTransform (juce::AffineTransform::translation (inner.getWidth(), 0.0f)
                            .rotated (juce::MathConstants<float>::halfPi, inner.getWidth(), 0.0f)
                            .translated (0.25f * area.getWidth(), 0.0f));
        // Width and height are swapped because the text runs along the box's long side once
        // turned.
        g.drawText (text, juce::Rectangle<float> (inner.getX(), inner.getY(), inner.getHeight(), inner.getWidth()), justification, true);
        return;
    }

    // With scale 1 a line is as high as the current font, otherwise as high as an icon. An inner
    // height of 36 and a font of height 12 allow 3 lines.
    const auto lineHeight = minimumHorizontalScale == 1.0f ? g.getCurrentFont().getHeight() : (float) iconSize;
    const auto lines = juce::roundToInt (inner.getHeight() / lineHeight);
    // Rounds outwards so that a fractional box never loses a pixel of text: 2.5 to 17.5 becomes 2
    // to 18.
    const auto box = juce::Rectangle<float>::leftTopRightBottom (std::floor (inner.getX()), std::floor (inner.getY()), std::ceil (inner.getRight()), std::ceil (inner.getBottom()))
                         .toNearestInt();
    g.drawFittedText (text, box, justification, lines, minimumHorizontalScale);
}

//==============================================================================
void DrommelLook::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar&, int width, int height, int buttonDirection, bool, bool isMouseOverButton, bool isButtonDown)
{
    const auto w = (float) width, h = (float) height;
    juce::Path triangle;

    // JUCE numbers the directions clockwise from 0 for up, so 2 is down and has its tip at the
    // bottom.
    if (buttonDirection == 2)
        triangle.addTriangle (0.0f, 0.0f, w / 2.0f, h, w, 0.0f);
    else if (buttonDirection == 0)
        triangle.addTriangle (w / 2.0f, 0.0f, w, h, 0.0f, h);

    if (! triangle.isEmpty())
    {
        // The corners are rounded at the button's own size and the shape is then scaled, in
        // proportion, into a 2 pixel margin.
        triangle = triangle.createPathWithRoundedCorners (5.0f);
        triangle.applyTransform (triangle.getTransformToScaleToFit (2.0f, 2.0f, w - 4.0f, h - 4.0f, true));
        g.setColour (textColour);

        // The arrow is an outline at rest and solid while hovered or pressed.
        if (isMouseOverButton || isButtonDown)
            g.fillPath (triangle);
        else
            g.strokePath (triangle, juce::PathStrokeType (1.0f));
    }

    drawBevel (g, { w, h }, 10.0f);
}

void DrommelLook::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    const auto track = juce::Rectangle<int> (x, y, width, height).toFloat();
    g.setColour (baseColour.darker (0.4f));
    g.fillRect (track);
    // Depth 0 gives the track an outline only, so that the raised thumb stands out from it.
    drawBevel (g, track, 0.0f);

    // The thumb's start and size run along the bar's own axis, and the other two values come from
    // the track. A vertical bar at x 0, 12 wide, with start 40 and size 30 gives a thumb at (0,
    // 40), 12 by 30.
    const auto thumb = (isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                            : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height))
                           .toFloat();

    // A thumb of size 0 leaves the bare track.
    if (thumbSize > 0)
    {
        fillBaseRoundedRect (g, thumb.getX(), thumb.getY(), thumb.getWidth(), thumb.getHeight(), 5.0f);
        drawBevel (g, thumb, 10.0f);
    }
}

// Shows only the toggle state and the joints with neighbouring buttons. Hover and press are left
// to the drawing of the text, which JUCE calls afterwards for a text button.
void DrommelLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    fillRoundedRect (g, button.getToggleState() ? accentColour : baseColour, 0.0f, 0.0f, w, h, 5.0f);

    const auto edges = button.getConnectedEdgeFlags();
    g.setColour (highlightColour);

    // A side joined to another button gets a highlight line. The bottom and right lines sit one
    // pixel in, as a line centred on the very edge would lie half outside the button.
    if ((edges & juce::Button::ConnectedOnBottom) != 0)
        g.drawLine (0.0f, h - 1.0f, w, h - 1.0f, 1.0f);
    if ((edges & juce::Button::ConnectedOnTop) != 0)
        g.drawLine (0.0f, 0.0f, w, 0.0f, 1.0f);
    if ((edges & juce::Button::ConnectedOnLeft) != 0)
        g.drawLine (0.0f, 0.0f, 0.0f, h, 1.0f);
    if ((edges & juce::Button::ConnectedOnRight) != 0)
        g.drawLine (w - 1.0f, 0.0f, w - 1.0f, h, 1.0f);
}

void DrommelLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOverButton, bool isButtonDown)
{
    const auto area = button.getLocalBounds().toFloat();
    drawTextInBox (g, button.getButtonText(), area, juce::Justification::centred);

    // Comes after the text so that it covers the caption too. The disabled veil takes precedence
    // over the hover tint, so a disabled button never looks hovered.
    if (! button.isEnabled())
        fillRoundedRect (g, veilColour, 0.0f, 0.0f, area.getWidth(), area.getHeight(), 5.0f);
    else if (isMouseOverButton)
        fillRoundedRect (g, accentDownColour, 0.0f, 0.0f, area.getWidth(), area.getHeight(), 5.0f);

    // Pressing flips the sign of the depth, which turns the raised edge into a sunken one.
    drawBevel (g, area, isButtonDown ? -10.0f : 10.0f);
}

void DrommelLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOverButton, bool isButtonDown)
{
    const auto area = button.getLocalBounds().toFloat();
    // There is no tick here: the on state is the accent ground that this call picks from the
    // toggle state.
    drawButtonBackground (g, button, baseColour, isMouseOverButton, isButtonDown);
    drawTextInBox (g, button.getButtonText(), area, juce::Justification::centred);
    drawBevel (g, area, 10.0f);

    if (isMouseOverButton)
        fillRoundedRect (g, accentDownColour, 0.0f, 0.0f, area.getWidth(), area.getHeight(), 5.0f);
}

void DrommelLook::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked, bool, bool, bool)
{
    // The path is a local copy, so fitting it to the box below doesn't alter the icon for the next
    // caller.
    auto icon = SVGIcon::getInstance()->getPath (ticked ? "checked" : "empty");

    if (icon.isEmpty())
        return;

    icon.applyTransform (icon.getTransformToScaleToFit (x - 5.0f, y, w, h, true));
    g.setColour (textColour);
    g.fillPath (icon);
}

void DrommelLook::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool isMouseOverButton, bool isButtonDown)
{
    LookAndFeel_V3::drawDrawableButton (g, button, isMouseOverButton, isButtonDown);
    // The bevel goes over what the base class has drawn, so it also shades the edge of the image.
    drawBevel (g, button.getLocalBounds().toFloat(), isButtonDown ? -10.0f : 10.0f);
}

void DrommelLook::drawAlertBox (juce::Graphics& g, juce::AlertWindow& window, const juce::Rectangle<int>& textArea, juce::TextLayout& layout)
{
    g.fillAll (darkColour);
    // The layout carries its own text colours, which JUCE takes from the alert window colour
    // registered in the constructor.
    layout.draw (g, textArea.toFloat());
    drawBevel (g, window.getLocalBounds().toFloat(), 10.0f);
}

void DrommelLook::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // An opaque component must paint every pixel it covers, and rounded corners would leave stale
    // ones. Only a non-opaque editor can therefore have the rounded ground.
    if (editor.isOpaque())
    {
        g.setColour (darkColour);
        g.fillRect (0, 0, width, height);
    }
    else
    {
        fillBaseRoundedRect (g, 0.0f, 0.0f, (float) width, (float) height, 5.0f);
    }

    drawBevel (g, { (float) width, (float) height }, -10.0f);
}

// JUCE calls this after the editor's text is painted, so here the sunken shade also falls on text
// that has scrolled up to the edge.
void DrommelLook::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    drawBevel (g, { (float) width, (float) height }, -10.0f);
}

void DrommelLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (baseColour);
    drawBevel (g, { (float) width, (float) height }, 10.0f);
}

void DrommelLook::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    // Fills keep the caller's colour, in which the items draw their text and frames.
    const juce::Graphics::ScopedSaveState keep (g);
    g.setColour (baseColour);
    g.fillRect (0, 0, width, height);
}

void DrommelLook::drawMenuBarItem (juce::Graphics& g, int width, int height, int, const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool, juce::MenuBarComponent&)
{
    {
        const juce::Graphics::ScopedSaveState keep (g);
        // The item stays red while its menu is open, even when the mouse has moved off into the
        // menu.
        g.setColour (isMouseOverItem || isMenuOpen ? juce::Colours::red : baseColour);
        g.fillRect (0, 0, width, height);
    }

    g.drawFittedText (itemText, 1, 1, width - 2, height - 2, juce::Justification::centred, 2);
    g.drawRect (0, 0, width, height, 1);
}

void DrommelLook::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto button = juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat();
    // A copy, because fitting it to the button would otherwise change the shared arrow for all
    // later boxes.
    auto arrow = arrowPath;
    arrow.applyTransform (arrow.getTransformToScaleToFit (button.reduced (1.0f), true));
    g.setColour (textColour);
    g.fillPath (arrow);

    if (isButtonDown)
    {
        g.setColour (blackColour);
        g.fillPath (arrow);
        g.setColour (accentDownColour);
        g.fillRect (button);
    }

    if (! box.isEnabled())
    {
        // The veil covers the entire box, whereas the bevel below surrounds only the arrow button
        // and stays on top of the veil.
        g.setColour (veilColour);
        g.fillRect (0, 0, width, height);
    }

    drawBevel (g, button, 10.0f);
}

void DrommelLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // While a label is edited, its text editor shows the text; drawing it here too would put it
    // behind the editor a second time.
    if (label.isBeingEdited())
        return;

    const auto area = label.getLocalBounds().toFloat();
    const auto scale = label.getMinimumHorizontalScale();

    // A label that names its own text colour keeps it: JUCE's own notices set dark text on light ground.
    std::optional<juce::Colour> colour;

    if (label.isColourSpecified (juce::Label::textColourId))
        colour = label.findColour (juce::Label::textColourId);

    if (scale == 1.0f)
    {
        // Must precede the call: scale 1 with a font height of -1 makes drawTextInBox keep the
        // context's font, so the label's typeface and style survive. In the other branch only the
        // font's height is passed on, and the text is drawn plain.
        g.setFont (label.getFont());
        drawTextInBox (g, label.getText(), area, label.getJustificationType(), scale, -1.0f, colour);
    }
    else
    {
        drawTextInBox (g, label.getText(), area, label.getJustificationType(), scale, label.getFont().getHeight(), colour);
    }

    // The outline colour acts purely as a switch: any that isn't fully transparent brings the
    // bevel, whose own colours come from the base colour. Editable labels go without.
    if (! label.isEditableOnSingleClick() && ! label.isEditableOnDoubleClick()
        && ! label.findColour (juce::Label::outlineColourId).isTransparent())
        drawBevel (g, area, 10.0f);

    if (! label.isEnabled())
        fillRoundedRect (g, veilColour, 0.0f, 0.0f, area.getWidth(), area.getHeight(), 5.0f);
}

// A box rather than a dial: the value shows as the strength of a red fill, so the angles and the
// relative position that JUCE passes go unused.
void DrommelLook::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float, juce::Slider& slider)
{
    g.drawRect (x, y, width, height, 1);

    const auto range = slider.getMaximum() - slider.getMinimum();
    // Full red is reached at three quarters of the range. On a slider from 0 to 100, 30 gives 30 /
    // 75 = 0.4 and everything from 75 up gives 1. The lower limit of 0.0001 avoids dividing by
    // zero when minimum and maximum are equal.
    const auto amount = juce::jmin (std::abs ((slider.getValue() - slider.getMinimum()) / juce::jmax (0.75 * range, 0.0001)), 1.0);
    g.setColour (juce::Colours::red.withAlpha ((float) amount));
    g.fillRect (x, y, width, height);

    juce::String text = slider.getName();

    if (slider.isMouseButtonDown())
    {
        const auto interval = slider.getInterval();
        const auto whole = std::round (interval);
        // Replaces the name by the value while the mouse is held down. A whole interval such as 1
        // or 5 asks for 0 decimal places; 0.1, 2.5 and the interval 0 of a continuous slider ask
        // for 2, so 0.5 reads 0.50.
        text = juce::String (slider.getValue(), whole != 0.0 && std::abs (interval - whole) <= 0.005 ? 0 : 2);
    }

    g.setColour (blackColour);
    g.drawFittedText (text, x, y, width, height, juce::Justification::centred, 2);

    if (! slider.isEnabled())
    {
        g.setColour (veilColour);
        g.fillRect (x, y, width, height);
    }
}

void DrommelLook::fillResizableWindowBackground (juce::Graphics& g, int, int, const juce::BorderSize<int>&, juce::ResizableWindow&)
{
    g.fillAll (darkColour);
}

void DrommelLook::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int, int, const juce::Image*, bool)
{
    const juce::Rectangle<float> area ((float) w, (float) h);
    g.setColour (baseColour);
    g.fillRect (area);
    // The title is centred on the entire bar, not on the space between icon and buttons that JUCE
    // offers.
    drawTextInBox (g, window.getName(), area, juce::Justification::centred);
    drawBevel (g, area, 10.0f);
}

// The caller owns the returned button; JUCE's document window takes it over and deletes it.
juce::Button* DrommelLook::createDocumentWindowButton (int buttonType)
{
    if (buttonType == juce::DocumentWindow::closeButton)
        return new IconButton ("close", {});

    auto* button = new juce::TextButton (buttonType == juce::DocumentWindow::minimiseButton ? "minimize" : "maximize");
    button->setButtonText (buttonType == juce::DocumentWindow::minimiseButton ? "-" : "O");
    return button;
}

void DrommelLook::drawStretchableLayoutResizerBar (juce::Graphics& g, int w, int h, bool, bool isMouseOver, bool isMouseDragging)
{
    // Dragging is tested first, because the mouse is usually over the bar during a drag as well.
    const auto colour = isMouseDragging ? accentColour : isMouseOver ? accentDownColour
                                                                     : baseColour;
    fillRoundedRect (g, colour, 0.0f, 0.0f, (float) w, (float) h, 5.0f);
    drawBevel (g, { (float) w, (float) h }, 10.0f);
}

void DrommelLook::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto area = button.getLocalBounds().toFloat();
    g.setColour (button.isFrontTab() ? accentColour : baseColour);
    // The ground is a plain rectangle, so the corners outside the rounded bevel are filled too.
    g.fillRect (area);

    g.setColour (blackColour);
    g.setFont (getFontForHeight (area.getHeight()));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
    drawBevel (g, area, 10.0f);
}

void DrommelLook::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName, int, int width, int height, bool, bool, int)
{
    // Font and colour are the ones the context holds on entry, since none is set here.
    g.drawFittedText (columnName, 0, 0, width, height, juce::Justification::centredLeft, 1);
}

void DrommelLook::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name, bool isOpen, int width, int height)
{
    drawTextInBox (g, (isOpen ? "- " : "+ ") + name, { (float) width, (float) height }, juce::Justification::centredLeft);
    // The rule is drawn in the text colour that drawTextInBox has left in the context.
    g.drawLine (0.0f, (float) height, (float) width, (float) height, 1.0f);
}

void DrommelLook::drawPropertyComponentLabel (juce::Graphics& g, int width, int height, juce::PropertyComponent& component)
{
    // The name may use the component's full width, although its right third belongs to the editing
    // control placed by getPropertyComponentContentPosition().
    drawTextInBox (g, component.getName(), component.getLocalBounds().toFloat(), juce::Justification::centredLeft);
    g.drawLine (0.0f, (float) height, (float) width, (float) height, 1.0f);
}

juce::Rectangle<int> DrommelLook::getPropertyComponentContentPosition (juce::PropertyComponent& component)
{
    const auto width = component.getWidth();
    // The control gets the right third, rounded down, and the same rounded value sets its left
    // edge, so it ends flush with the component: width 100 gives x 67 and width 33.
    return { width - width / 3, 0, width / 3, component.getHeight() };
}
