/*
 * Keeps the registered EQs as plain pointers: edits and searches hold the list's lock, while
 * listeners and the change message come after it is released, so that a listener can call back in
 * without the lock held around it.
 */
#include "modules/eq/EQInstanceList.h"

JUCE_IMPLEMENT_SINGLETON (EQInstanceList)

EQInstanceList::EQInstanceList() = default;

EQInstanceList::~EQInstanceList()
{
    // Whatever is still registered belongs to its owner, which deletes it after this.
    {
        const juce::ScopedLock sl (getLock());
        items.clear (false);
    }

    clearSingletonInstance();
}

void EQInstanceList::insertItem (ListItem* item, int index)
{
    if (auto* eq = dynamic_cast<EQScenes*> (item))
    {
        const juce::ScopedLock sl (getLock());

        if (indexOf (item) < 0)
            items.insert (index, eq);
    }

    // Goes backwards, so a listener that takes itself out does not shift those still to be called.
    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->itemAdded (this, item);

    sendChangeMessage();
}

void EQInstanceList::removeItem (ListItem* item)
{
    {
        const juce::ScopedLock sl (getLock());
        const int index = indexOf (item);

        if (index >= 0)
            items.remove (index, false);
    }

    for (int i = listeners.size(); --i >= 0;)
        listeners.getUnchecked (i)->itemRemoved (this, item);

    sendChangeMessage();
}

EQScenes* EQInstanceList::findById (const juce::Uuid& id) const
{
    // The lock covers the search only: the pointer returned does not keep the EQ alive afterwards.
    const juce::ScopedLock sl (const_cast<EQInstanceList*> (this)->getLock());

    for (int i = items.size(); --i >= 0;)
        if (items.getUnchecked (i)->getId() == id)
            return items.getUnchecked (i);

    return nullptr;
}

EQScenes* EQInstanceList::findByName (const juce::String& name) const
{
    const juce::ScopedLock sl (const_cast<EQInstanceList*> (this)->getLock());

    for (int i = items.size(); --i >= 0;)
        if (items.getUnchecked (i)->getName() == name)
            return items.getUnchecked (i);

    return nullptr;
}

juce::Array<EQScenes*> EQInstanceList::getInstances() const
{
    // The result is a snapshot. EQs registered or removed later do not change it, and its pointers
    // own nothing.
    const juce::ScopedLock sl (const_cast<EQInstanceList*> (this)->getLock());
    juce::Array<EQScenes*> copy;
    copy.ensureStorageAllocated (items.size());

    for (auto* eq : items)
        copy.add (eq);

    return copy;
}
