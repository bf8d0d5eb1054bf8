#pragma once

#include "framework/model/LockSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ListItem;

/** The read-only face of an ordered collection of items: its lock, its items and their selection. */
class ListReadInterface : public virtual juce::ChangeBroadcaster, public virtual LockSource
{
public:
    ListReadInterface() = default;
    ~ListReadInterface() override;

    virtual ListItem* getItem (int index) const = 0;
    virtual int size() const = 0;
    virtual juce::SelectedItemSet<ListItem*>& getSelection() { return selection; }

    /** The row component of the item at index, owned by the caller; null without an item. */
    virtual std::unique_ptr<juce::Component> createItemComponent (int index);

    virtual ListItem* getLastItem() const { return getItem (size() - 1); }

    /** Searches from the last item to the first, so an item presented twice gives its later index. */
    virtual int indexOf (const ListItem* item) const;

    juce::Array<ListItem*> getAllItems() const;

private:
    juce::SelectedItemSet<ListItem*> selection;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ListReadInterface)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListReadInterface)
};
