#pragma once

#include "framework/gui/widgets/IconButton.h"

class EQScenes;
class EQScenesInstanceReference;

/** A reference row's curve button: accent blue while the reference is in the focus set, else by its
    curve mode. In the references list a left click toggles it there; any other release opens the
    curve menu. */
class CurveButton final : public IconButton, public juce::ChangeListener
{
public:
    explicit CurveButton (EQScenesInstanceReference* reference);
    ~CurveButton() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void buttonStateChanged() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The colour it shows at rest. */
    juce::Colour getNormalColour() const noexcept { return normalColour; }

private:
    juce::WeakReference<EQScenesInstanceReference> reference;
    // Held apart from the reference: the reference can go before the button, and the set it was
    // listening to stays with the owner.
    juce::WeakReference<EQScenes> owner;
    juce::Colour normalColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurveButton)
};
