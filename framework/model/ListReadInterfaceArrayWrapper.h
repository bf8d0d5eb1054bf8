#pragma once

#include "framework/model/ListReadInterface.h"

/** Presents a plain array of items that its owner fills (a filtered or sorted view of a list),
    sharing the selection of that source list while it exists. It owns and moves no item. */
class ListReadInterfaceArrayWrapper final : public ListReadInterface
{
public:
    explicit ListReadInterfaceArrayWrapper (ListReadInterface* source);
    ~ListReadInterfaceArrayWrapper() override;

    juce::CriticalSection& getLock() override { return lock; }
    ListItem* getItem (int index) const override { return items[index]; }
    int size() const override { return items.size(); }

    /** The source's selection, or the wrapper's own empty one once the source is gone. */
    juce::SelectedItemSet<ListItem*>& getSelection() override;

    /** Replaces what is presented and sends a change message, even when nothing changed. */
    void setItems (const juce::Array<ListItem*>& newItems);

private:
    juce::WeakReference<ListReadInterface> source;
    juce::Array<ListItem*> items;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListReadInterfaceArrayWrapper)
};
