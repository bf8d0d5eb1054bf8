#pragma once

#include "framework/model/AggregatedListReader.h"
#include "framework/model/OwnedList.h"

/** An aggregated reader over owned lists that follows them: it listens to every list it reads, an item
    added to one becomes its only selected item, an item removed from one leaves its selection, and
    each such change is broadcast. It has a lock of its own. */
class AggregatedOwnedListReader final : public AggregatedListReader, public ListListener
{
public:
    AggregatedOwnedListReader() = default;
    ~AggregatedOwnedListReader() override;

    juce::CriticalSection& getLock() override { return lock; }

    /** Reads the list after the others and listens to it when it is an owned list. */
    void addReader (ListReadInterface* reader) override;
    /** Stops reading and listening to the list, if it still exists. */
    void removeReader (ListReadInterface* reader) override;

    void itemAdded (List* list, ListItem* item) override;
    void itemRemoved (List* list, ListItem* item) override;

private:
    juce::Array<juce::WeakReference<ListReadInterface>> followed;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AggregatedOwnedListReader)
};
