/*
 * Keeps one desktop popup whose content and target can be swapped while it is showing. showFor
 * installs them and calls show, which places the box and starts the fade-in; the timer or
 * hidePopup leads to hide, which fades it out, and the animator's change message then makes it
 * invisible. targetAlpha holds where the fade is heading, while the component's own alpha is where
 * it has got to, and both decide what a repeated call does.
 */
#include "framework/gui/layout/CompPopup.h"

JUCE_IMPLEMENT_SINGLETON (CompPopup)

namespace
{
constexpr float shownAlpha = 0.7f;
constexpr int fadeMs = 500;
constexpr int hideAfterExitMs = 1000;
} // namespace

CompPopup::CompPopup()
{
    setAlpha (0.0f);
    setFocusContainerType (FocusContainerType::none);
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

CompPopup::~CompPopup()
{
    juce::Desktop::getInstance().getAnimator().removeChangeListener (this);
    clearSingletonInstance();

    if (auto* t = target.getComponent())
        t->removeComponentListener (this);

    deleteAllChildren();
}

void CompPopup::showFor (juce::Component* content, juce::Component* newTarget)
{
    auto* popup = getInstance();

    if (popup == nullptr)
        return;

    if (content != nullptr && content != popup->getContent())
    {
        // Deletes the previous content, so callers must not hold on to it after showing something
        // else.
        popup->deleteAllChildren();
        popup->addAndMakeVisible (content);
        content->setTopLeftPosition (0, 0);
        content->addComponentListener (popup);
    }

    if (newTarget != nullptr)
    {
        if (auto* old = popup->target.getComponent())
            old->removeComponentListener (popup);

        popup->target = newTarget;
        newTarget->addComponentListener (popup);
    }

    popup->show();
}

void CompPopup::hidePopup (int delayMs)
{
    if (auto* popup = getInstanceWithoutCreating())
    {
        if (delayMs == 0)
            popup->hide();
        else
            popup->startTimer (delayMs);
    }
}

void CompPopup::show()
{
    const auto t = target != nullptr ? target->getScreenBounds() : juce::Rectangle<int>();
    auto* content = getContent();
    const auto w = content != nullptr ? content->getWidth() : 0;
    const auto h = content != nullptr ? content->getHeight() : 0;
    // A target at x 100 and 200 wide with content 60 wide puts the popup at 100 + (200 - 60) / 2 =
    // 170, its top on the target's bottom edge.
    const juce::Rectangle<int> bounds (t.getX() + (t.getWidth() - w) / 2, t.getBottom(), w, h);

    // A fully faded popup jumps to its new place; one still partly visible is moved there by the
    // animation instead.
    if (getAlpha() == 0.0f)
        setBounds (bounds);

    setFocusContainerType (FocusContainerType::focusContainer);

    if (! isOnDesktop())
        addToDesktop (juce::ComponentPeer::windowIsTemporary);

    setInterceptsMouseClicks (true, true);
    stopTimer();

    if (content != nullptr)
    {
        content->removeMouseListener (this);
        content->addMouseListener (this, true);
    }

    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (animator.getComponentDestination (this) == bounds && targetAlpha != 0.0f)
    {
        // Already on its way there: carry on towards the shown alpha rather than freeze a fade-in.
        if (isVisible())
            animator.animateComponent (this, bounds, targetAlpha, fadeMs, false, 1.0, 1.0);

        return;
    }

    targetAlpha = shownAlpha;
    animator.animateComponent (this, bounds, shownAlpha, fadeMs, false, 1.0, 1.0);
}

void CompPopup::hide()
{
    setFocusContainerType (FocusContainerType::none);
    setInterceptsMouseClicks (false, false);

    // A fade-out is already running or done, so it is not started again.
    if (targetAlpha == 0.0f)
        return;

    targetAlpha = 0.0f;
    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.addChangeListener (this);
    animator.animateComponent (this, getBounds(), 0.0f, fadeMs, false, 1.0, 1.0);
}

void CompPopup::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // The message of the fade's start may arrive first: wait for the fade to end.
    if (animator.isAnimating (this))
        return;

    // A show during the fade-out leaves the alpha above 0; the popup then stays visible and only
    // the listener goes.
    if (getAlpha() == 0.0f)
        setVisible (false);

    animator.removeChangeListener (this);
}

void CompPopup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void CompPopup::timerCallback()
{
    // JUCE timers repeat, so this one is stopped after its single hide.
    hide();
    stopTimer();
}

void CompPopup::mouseExit (const juce::MouseEvent&)
{
    // Moving between parts of the content also gives an exit, but the enter that follows stops the
    // timer before it hides the popup.
    startTimer (hideAfterExitMs);
}

void CompPopup::mouseEnter (const juce::MouseEvent&)
{
    stopTimer();
}

void CompPopup::componentMovedOrResized (juce::Component& c, bool wasMoved, bool wasResized)
{
    // Content that changes size resizes the box from its top left corner; it is centred again at
    // the next show.
    if (&c == getContent() && wasResized)
        setSize (c.getWidth(), c.getHeight());
    else if (&c == target.getComponent() && wasMoved && isVisible())
        show();
}

juce::CriticalSection& CompPopup::getLock()
{
    return LockSource::findLock (target.getComponent());
}

VraktHistory* CompPopup::getHistory()
{
    return HistorySource::findHistory (target.getComponent());
}
