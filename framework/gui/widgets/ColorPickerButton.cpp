/*
 * Shows a colour swatch and keeps it in step with an embedded selector, which holds the current
 * colour. A change from the selector goes on to the listeners; a change from the followed object
 * is first put into the selector, whose own message then reaches the listeners in a second
 * callback.
 */
#include "framework/gui/widgets/ColorPickerButton.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"

namespace
{
constexpr int allSelectorParts = juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop
                                 | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace;
constexpr int selectorSize = 300;
} // namespace

ColorPickerButton::ColorPickerButton (juce::Colour initial)
    : selector (allSelectorParts, 4, 7)
{
    const auto* look = DrommelLook::getInstance();
    selector.setColour (juce::ColourSelector::backgroundColourId, look->darkColour);
    selector.setColour (juce::ColourSelector::labelTextColourId, juce::Colours::white);
    selector.setColour (juce::Slider::thumbColourId, look->accentColour);
    selector.setSize (selectorSize, selectorSize);
    selector.setCurrentColour (initial, juce::sendNotification);
    selector.addChangeListener (this);
    setBufferedToImage (true);
}

// The delegated constructor has already set up the selector, with black standing in for a null
// object.
ColorPickerButton::ColorPickerButton (ColorableObject* colourable)
    : ColorPickerButton (colourable != nullptr ? colourable->getColour() : juce::Colours::black)
{
    if (colourable != nullptr)
    {
        object = colourable;
        objectBroadcaster = colourable;
        objectBroadcaster->addChangeListener (this);
    }
}

ColorPickerButton::~ColorPickerButton()
{
    selector.removeChangeListener (this);

    // objectBroadcaster is a plain pointer, so the weak reference must show that the object still
    // lives before it is used.
    if (object != nullptr && objectBroadcaster != nullptr)
        objectBroadcaster->removeChangeListener (this);
}

void ColorPickerButton::addColorListener (ColorListener* listener)
{
    if (listener != nullptr && ! listeners.contains (listener))
        listeners.add (listener);
}

void ColorPickerButton::mouseUp (const juce::MouseEvent& e)
{
    // JUCE keeps the released button in a mouse-up's modifiers, so this tells which button was let
    // go.
    if (! e.mods.isRightButtonDown())
        return;

    juce::PopupMenu menu;
    // The menu refers to the member selector without owning it, so its state carries over between
    // openings. The false keeps a click inside the selector from triggering the item and closing
    // the menu.
    menu.addCustomItem (1, selector, selectorSize, selectorSize, false, nullptr, "colour");
    DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));
}

void ColorPickerButton::paint (juce::Graphics& g)
{
    const auto* look = DrommelLook::getInstance();
    const auto area = getLocalBounds().toFloat();

    look->fillRoundedRect (g, look->darkColour, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 5.0f);
    // A translucent colour lets the dark fill beneath show through.
    look->fillRoundedRect (g, selector.getCurrentColour(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), 5.0f);
    look->drawBevelledRect (g, look->baseColour, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 10.0f, -1.0f);
}

void ColorPickerButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &selector)
    {
        // Read once, so each listener in this round gets the same colour even if one of them
        // alters the selector.
        const auto colour = selector.getCurrentColour();

        // By index, the last added first: a listener may stop living while it is told.
        for (int i = listeners.size(); --i >= 0;)
            if (auto* listener = listeners.getReference (i).get())
                listener->colourChanged (colour);
    }
    else if (source != nullptr && source == objectBroadcaster)
    {
        // The selector reports back, and the object hears the colour it has already: no loop.
        if (auto* colourable = object.get())
            selector.setCurrentColour (colourable->getColour(), juce::sendNotification);
    }

    repaint();
}
