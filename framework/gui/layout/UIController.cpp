/*
 * Links a toggle button to the visibility of another component in the same window. A click goes
 * from buttonClicked through findTarget to the target, and restoreState takes the same path after
 * loading the toggle from the UI state. The target is searched for when first needed, so it may be
 * created after its controller.
 */
#include "framework/gui/layout/UIController.h"

#include "framework/gui/layout/UIStateSource.h"

UIController::UIController (const juce::String& id, bool isInverted)
    : targetID (id)
    , inverted (isInverted)
{
}

juce::Component* UIController::findByID (juce::Component& c, const juce::String& id)
{
    if (c.getComponentID() == id)
        return &c;

    // Children are searched from the last index down and depth first, so among duplicate IDs under
    // one parent the frontmost child wins.
    for (int i = c.getNumChildComponents(); --i >= 0;)
        if (auto* found = findByID (*c.getChildComponent (i), id))
            return found;

    return nullptr;
}

juce::Component* UIController::findTarget (juce::Component* from)
{
    // The found target is kept until it is deleted; the safe pointer then reads null and the next
    // call searches again.
    if (target == nullptr && from != nullptr && targetID.isNotEmpty())
        target = findByID (*from->getTopLevelComponent(), targetID);

    return target.getComponent();
}

//==============================================================================
UIControllerButtonListener::UIControllerButtonListener (const juce::String& id, bool isInverted)
    : UIController (id, isInverted)
{
}

void UIControllerButtonListener::buttonClicked (juce::Button* button)
{
    if (auto* t = findTarget (button))
        t->setVisible (button->getToggleState() != inverted);
}

//==============================================================================
UIControllButton::UIControllButton (const juce::String& id, bool initiallyOn, const juce::String& iconId)
    : UIControllerButtonListener (id, false)
    , button (std::make_unique<IconButton> (iconId, juce::String()))
{
    addAndMakeVisible (*button);
    setMouseCursor (button->getMouseCursor());
    // Listening to itself makes each change of parent call restoreState, which needs a
    // UIStateSource above it.
    addComponentListener (this);
    button->setToggleState (initiallyOn, juce::dontSendNotification);
    button->setInterceptsMouseClicks (false, false);
    button->addListener (this);
    button->setClickingTogglesState (true);
}

UIControllButton::~UIControllButton()
{
    removeComponentListener (this);
    button->removeListener (this);
}

void UIControllButton::mouseEnter (const juce::MouseEvent&)
{
    button->setState (juce::Button::buttonOver);
}

void UIControllButton::mouseExit (const juce::MouseEvent&)
{
    button->setState (juce::Button::buttonNormal);
}

void UIControllButton::mouseUp (const juce::MouseEvent& e)
{
    // JUCE still reports the released button in a mouse-up's modifiers.
    if (e.mods.isLeftButtonDown())
        button->triggerClick();
}

void UIControllButton::resized()
{
    button->setBounds (getLocalBounds());
}

void UIControllButton::restoreState()
{
    auto* source = UIStateSource::findFor (this);

    if (source == nullptr)
        return;

    if (auto* state = UIStateSource::getStateForID (source, targetID))
    {
        button->setToggleState (state->getBoolAttribute ("visible", button->getToggleState()), juce::dontSendNotification);
        // The toggle was set without notification, so the target is updated by hand here.
        buttonClicked (button.get());
    }
}
