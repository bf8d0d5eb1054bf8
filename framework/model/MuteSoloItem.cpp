#include "framework/model/MuteSoloItem.h"

MuteSoloItem::MuteSoloItem (MuteSoloSet* newSet)
{
    setMuteSoloSet (newSet);
}

MuteSoloItem::~MuteSoloItem()
{
    setMuteSoloSet (nullptr);
    masterReference.clear();
}

void MuteSoloItem::updateSet (bool notify)
{
    if (auto* s = set.get())
        s->recompute (notify);
}

void MuteSoloItem::setMuted (bool on, bool notify)
{
    if (on == muted)
        return;

    muted = on;
    updateSet (notify);
    sendChangeMessage();
}

void MuteSoloItem::setSoloed (bool on, bool notify)
{
    if (on == soloed)
        return;

    if (auto* s = set.get(); on && s != nullptr && s->isExclusiveSolo())
    {
        for (auto* other : s->items)
        {
            if (other != this && other->soloed)
            {
                other->soloed = false;
                other->sendChangeMessage();
            }
        }
    }

    soloed = on;
    updateSet (notify);
    sendChangeMessage();
}

void MuteSoloItem::setMuteSoloSet (MuteSoloSet* newSet)
{
    if (auto* old = set.get())
    {
        old->items.removeAllInstancesOf (this);
        old->recompute();
        sendChangeMessage();
    }

    set = newSet;

    if (newSet != nullptr)
    {
        newSet->items.add (this);
        newSet->recompute();
        sendChangeMessage();
    }
}

void MuteSoloItem::writeAttributes (juce::XmlElement& element, int) const
{
    element.setAttribute ("muted", muted ? 1 : 0);
    element.setAttribute ("soloed", soloed ? 1 : 0);
}

void MuteSoloItem::readAttributes (const juce::XmlElement& element, int, VraktHistory*)
{
    setSoloed (element.getBoolAttribute ("soloed", false));
    setMuted (element.getBoolAttribute ("muted", false));
}

//==============================================================================
MuteSoloSet::~MuteSoloSet()
{
    cancelPendingUpdate();
    masterReference.clear();
}

void MuteSoloSet::recompute (bool notify)
{
    soloedItems.clearQuick();
    juce::Array<MuteSoloItem*> unmuted;

    for (int i = items.size(); --i >= 0;)
    {
        auto* item = items.getUnchecked (i);

        if (item->soloed)
            soloedItems.add (item);

        if (! item->muted)
            unmuted.add (item);
    }

    audibleItems = soloedItems.isEmpty() ? unmuted : soloedItems;

    // Each flag is written once with its final value, so processing never sees a member switched off
    // halfway through a recompute.
    const bool anySoloed = ! soloedItems.isEmpty();

    for (auto* item : items)
        item->audible = anySoloed ? item->soloed : ! item->muted;

    if (notify)
    {
        cancelPendingUpdate();
        notifyAudibility();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void MuteSoloSet::notifyAudibility()
{
    for (int i = items.size(); --i >= 0;)
        if (auto* item = items[i])
            item->audibilityChanged();

    // A listener may change mute or solo in its callback, which recomputes into audibleItems.
    const auto audible = audibleItems;

    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->audibleItemsChanged (audible);
}

//==============================================================================
UndoAbleMutoSoloChange::UndoAbleMutoSoloChange (MuteSoloItem* i)
    : UndoAbleMutoSoloChange (i, ! i->isMuted())
{
}

UndoAbleMutoSoloChange::UndoAbleMutoSoloChange (MuteSoloItem* i, bool muted)
    : item (i)
    , oldMuted (i->isMuted())
    , newMuted (muted)
{
}

bool UndoAbleMutoSoloChange::apply (bool value)
{
    auto* target = item.get();

    if (target == nullptr)
        return false;

    target->setMuted (value);
    return true;
}
