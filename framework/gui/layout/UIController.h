#pragma once

#include "framework/gui/widgets/IconButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Controls another component found by its component ID anywhere in the same window. */
class UIController : public juce::ComponentListener
{
public:
    UIController (const juce::String& targetComponentID, bool isInverted);
    ~UIController() override = default;

    /** The target while it lives; otherwise searched anew in the whole window of `from`. */
    juce::Component* findTarget (juce::Component* from);

    /** Reapplies the saved state; nothing in the base. */
    virtual void restoreState() {}

    /** Called when the controlled state changes; nothing in the base. */
    virtual void controlledStateChanged() {}

    void componentParentHierarchyChanged (juce::Component&) override { restoreState(); }

    const juce::String targetID;
    const bool inverted;

private:
    static juce::Component* findByID (juce::Component& c, const juce::String& id);

    juce::Component::SafePointer<juce::Component> target;
};

/** Shows the target exactly when the button's toggle state differs from `inverted`. */
class UIControllerButtonListener : public juce::Button::Listener,
                                   public UIController
{
public:
    UIControllerButtonListener (const juce::String& targetComponentID, bool isInverted);

    void buttonClicked (juce::Button* button) override;
};

/** A toggle icon that shows or hides the component with the target ID, starting from the target's
    saved "visible" (written by the target's own visibility keeper). */
class UIControllButton : public juce::Component,
                         public UIControllerButtonListener
{
public:
    UIControllButton (const juce::String& targetComponentID, bool initiallyOn, const juce::String& iconId);
    ~UIControllButton() override;

    IconButton* getButton() const { return button.get(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void restoreState() override;

private:
    std::unique_ptr<IconButton> button;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UIControllButton)
};
