/*
 * Two switches that mirror the mute and solo flags of one item. A click changes the item, and the
 * lit state is set in changeListenerCallback, which the constructors also call once to start from
 * the item's present state. The item is held weakly; once it is gone, mouseUp does nothing.
 */
#include "framework/gui/lists/MuteButton.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"
#include "framework/model/VraktHistory.h"

MuteButton::MuteButton (MuteSoloItem* itemToFollow)
    : IconButton ("power", {})
    , item (itemToFollow)
{
    if (itemToFollow == nullptr)
    {
        setActive (false);
        setInterceptsMouseClicks (false, false);
        return;
    }

    itemToFollow->addChangeListener (this);
    changeListenerCallback (itemToFollow);
}

MuteButton::~MuteButton()
{
    if (auto* i = item.get())
        i->removeChangeListener (this);
}

void MuteButton::setIconStyle (int style)
{
    // A value other than 0 or 1 is stored too; changeListenerCallback then leaves the lit state as
    // it is.
    iconStyle = style;

    if (style == 1)
        setIcon ("mute");
    else if (style == 0)
        setIcon ("power");

    changeListenerCallback (item.get());
}

void MuteButton::mouseUp (const juce::MouseEvent& e)
{
    auto* i = item.get();

    if (i == nullptr)
        return;

    {
        // The lock is held for the toggle alone: the block ends before the base class handles the
        // click. Without a history the mute is set directly, with no undo step.
        const LockSource::ScopedEdit edit (LockSource::findLock (this));

        if (auto* history = HistorySource::findHistory (this))
        {
            history->startTransaction ("toggle mute");
            history->perform (new UndoAbleMutoSoloChange (i));
        }
        else
        {
            i->setMuted (! i->isMuted());
        }
    }

    IconButton::mouseUp (e);
}

void MuteButton::paintOverChildren (juce::Graphics& g)
{
    if (auto* i = item.get(); i != nullptr && i->isSoloed() && i->isMuted())
    {
        g.setColour (DrommelLook::getInstance()->accentColour.withAlpha (0.5f));
        g.fillRect (getLocalBounds());
    }

    IconButton::paintOverChildren (g);
}

void MuteButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* i = item.get();

    // A null or foreign source leads to a repaint only, which is what setIconStyle causes without
    // an item.
    if (i != nullptr && source == static_cast<juce::ChangeBroadcaster*> (i))
    {
        // A lit "power" means the item is heard; a lit "mute" that it is muted.
        if (iconStyle == 1)
            setToggled (i->isMuted());
        else if (iconStyle == 0)
            setToggled (! i->isMuted());
    }

    // Repainted even when the lit state stays the same: a solo change of a muted item alters only
    // the tint of paintOverChildren.
    repaint();
}

//==============================================================================
SoloButton::SoloButton (MuteSoloItem* itemToFollow)
    : IconButton ("solo", {})
    , item (itemToFollow)
{
    if (itemToFollow != nullptr)
    {
        itemToFollow->addChangeListener (this);
        changeListenerCallback (itemToFollow);
    }

    setActive (itemToFollow != nullptr);
    setInterceptsMouseClicks (itemToFollow != nullptr, itemToFollow != nullptr);
}

SoloButton::~SoloButton()
{
    if (auto* i = item.get())
        i->removeChangeListener (this);
}

void SoloButton::mouseUp (const juce::MouseEvent& e)
{
    auto* i = item.get();

    if (i == nullptr)
        return;

    {
        const LockSource::ScopedEdit edit (LockSource::findLock (this));
        i->setSoloed (! i->isSoloed());
    }

    IconButton::mouseUp (e);
}

void SoloButton::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* i = item.get();

    if (i != nullptr && source == static_cast<juce::ChangeBroadcaster*> (i))
        setToggled (i->isSoloed());

    repaint();
}
