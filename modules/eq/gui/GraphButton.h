#pragma once

#include "framework/gui/widgets/IconButton.h"

class EQScenes;
class EQScenesInstanceReference;

/** A reference row's analyser button: accent blue while the reference is in the analyser set. In
    the references list a left click toggles it there; any other release opens the analyser menu. */
class GraphButton final : public IconButton, public juce::ChangeListener
{
public:
    explicit GraphButton (EQScenesInstanceReference* reference);
    ~GraphButton() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void buttonStateChanged() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The colour it shows at rest. */
    juce::Colour getNormalColour() const noexcept { return normalColour; }

    /** Shows a reference button's menu at the button, inside its frame editor when there is one. */
    static int showMenuAt (juce::PopupMenu& menu, juce::Component& button);

private:
    juce::WeakReference<EQScenesInstanceReference> reference;
    // Held apart from the reference: the reference can go before the button, and the set it was
    // listening to stays with the owner.
    juce::WeakReference<EQScenes> owner;
    juce::Colour normalColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphButton)
};
