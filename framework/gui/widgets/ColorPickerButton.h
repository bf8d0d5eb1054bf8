#pragma once

#include "framework/fx/ColorableObject.h"

#include <juce_gui_extra/juce_gui_extra.h>

/** A colour swatch whose right-click menu holds a colour selector; the selector's colour goes to the
    button's colour listeners, and a colourable object's own changes come back into the selector. */
class ColorPickerButton : public juce::Component,
                          public juce::ChangeListener,
                          public juce::SettableTooltipClient
{
public:
    explicit ColorPickerButton (juce::Colour initial);

    /** Starts from the object's colour and follows its changes while it lives. */
    explicit ColorPickerButton (ColorableObject* object);
    ~ColorPickerButton() override;

    /** Each listener once; listeners are held weakly, so one that goes is skipped. */
    void addColorListener (ColorListener* listener);

    juce::ColourSelector& getSelector() noexcept { return selector; }

    /** The right button opens the selector; other clicks do nothing. */
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    juce::ColourSelector selector;
    juce::Array<juce::WeakReference<ColorListener>> listeners;
    // Held through its colour base, the one weak reference a colourable object offers unambiguously.
    juce::WeakReference<ColoredObject> object;
    juce::ChangeBroadcaster* objectBroadcaster = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorPickerButton)
};
