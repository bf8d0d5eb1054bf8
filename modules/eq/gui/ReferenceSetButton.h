#pragma once

#include "framework/gui/widgets/IconButton.h"

#include <memory>
#include <vector>

class EQScenes;
class EQScenesChildren;
class EQScenesInstanceReference;

/** A reference row's button on one of its owner's reference sets: accent blue while the reference is
    in the set, else by its mode for that set. In the references list a left click toggles it there;
    any other release opens the button's menu, where items 1 and 2 switch the mode between 0 and 1. */
class ReferenceSetButton : public IconButton, public juce::ChangeListener
{
public:
    using Set = juce::SelectedItemSet<EQScenesInstanceReference*>;

    /** Which of the owner's sets the button shows, and the reference's mode for it. */
    struct Kind
    {
        Set& (EQScenesChildren::*set)() noexcept;
        int (EQScenesInstanceReference::*getMode)() const noexcept;
        void (EQScenesInstanceReference::*setMode) (int);
    };

    ~ReferenceSetButton() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void buttonStateChanged() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The colour it shows at rest. */
    juce::Colour getNormalColour() const noexcept { return normalColour; }

    /** Shows a reference button's menu at the button, inside its frame editor when there is one. */
    static int showMenuAt (juce::PopupMenu& menu, juce::Component& button);

protected:
    /** The menu is modal: the components its custom items show live here until it closes. */
    using MenuParts = std::vector<std::unique_ptr<juce::Component>>;

    /** The derived class calls changeListenerCallback once it is built, for its first colours. */
    ReferenceSetButton (const juce::String& iconName, EQScenesInstanceReference* reference, Kind kind);

    /** The colour at rest of a reference that is not in the set. */
    virtual juce::Colour getOutOfSetColour (const EQScenesInstanceReference& r) const = 0;
    /** The colour under the mouse, from the one at rest. */
    virtual juce::Colour getOverColour (juce::Colour normal) const = 0;
    /** Adds the menu's items before its closing "ok". */
    virtual void fillMenu (juce::PopupMenu& menu, EQScenesInstanceReference& r, MenuParts& parts) = 0;

    /** An item of the button's own was chosen (any but the mode items 1 and 2, and "ok"). */
    virtual void menuItemChosen (int /*result*/, EQScenesInstanceReference&) {}

private:
    Set* setOf (EQScenesInstanceReference* r) const;

    const Kind kind;
    juce::WeakReference<EQScenesInstanceReference> reference;
    // Held apart from the reference: the reference can go before the button, and the set it was
    // listening to stays with the owner.
    juce::WeakReference<EQScenes> owner;
    juce::Colour normalColour;

    JUCE_DECLARE_NON_COPYABLE (ReferenceSetButton)
};
