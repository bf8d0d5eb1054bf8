/*
 * Draws an icon from the shared sheet as a button on a rounded box. Toggling and activation end in
 * buttonStateChanged, which picks the colours; painting then goes from box to icon to bevel, with
 * a veil on top when disabled.
 */
#include "framework/gui/widgets/IconButton.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/SVGIcon.h"

IconButton::IconButton (const juce::String& id, const juce::String& name)
    : juce::ShapeButton (name.isEmpty() ? id : name,
                         DrommelLook::getInstance()->textColour,
                         DrommelLook::getInstance()->highlightColour,
                         DrommelLook::getInstance()->blackColour)
    , iconId (id)
{
    applyShape();
    addListener (this);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (true);
}

IconButton::~IconButton()
{
    removeListener (this);
}

void IconButton::applyShape()
{
    // The flags leave the button's size alone, keep the icon's proportions and add a drop shadow.
    setShape (SVGIcon::getInstance()->getPath (iconId), false, true, true);
}

void IconButton::setIcon (const juce::String& newIconId)
{
    if (newIconId == iconId)
        return;

    iconId = newIconId;
    applyShape();
}

void IconButton::setToggled (bool on)
{
    if (on == getToggleState())
        return;

    setToggleState (on, juce::dontSendNotification);
    buttonStateChanged();
}

void IconButton::setActive (bool active)
{
    // While inactive, clicks pass through to whatever lies behind the button.
    setInterceptsMouseClicks (active, active);
    setEnabled (active);
    setMouseCursor (active ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    setAlpha (active ? 1.0f : 0.3f);
    buttonStateChanged();
}

void IconButton::buttonStateChanged()
{
    auto* look = DrommelLook::getInstance();
    // setColours does not redraw by itself, hence the repaint after it.
    setColours (getToggleState() ? look->accentColour : look->textColour, look->highlightColour, look->accentColour);
    repaint();
}

void IconButton::paint (juce::Graphics& g)
{
    DrommelLook::getInstance()->fillBaseRoundedRect (g, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 5.0f);
    juce::ShapeButton::paint (g);
}

void IconButton::paintOverChildren (juce::Graphics& g)
{
    // JUCE's connected-edge flags are non-negative bits, so a negative value acts as a mark that
    // leaves out both bevel and veil.
    if (getConnectedEdgeFlags() < 0)
        return;

    auto* look = DrommelLook::getInstance();
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A negative depth draws the bevel sunken while the button is held down.
    look->drawBevelledRect (g, look->baseColour, 0.0f, 0.0f, w, h, isDown() ? -10.0f : 10.0f, 5.0f);

    if (! isEnabled())
    {
        g.setColour (look->veilColour);
        g.fillRect (getLocalBounds());
    }
}
