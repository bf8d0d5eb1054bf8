/*
 * Keeps weak references to the owned lists beside the base class's readers, so it can stop
 * listening to those that still exist. Changes in the lists come back through itemAdded and
 * itemRemoved, which adjust the selection before they broadcast.
 */
#include "framework/model/AggregatedOwnedListReader.h"

AggregatedOwnedListReader::~AggregatedOwnedListReader()
{
    // A list that died first reads as null here, fails the cast and is skipped.
    for (auto& reader : followed)
        if (auto* owned = dynamic_cast<SimpleOwnedList*> (reader.get()))
            owned->removeListListener (this);
}

void AggregatedOwnedListReader::addReader (ListReadInterface* reader)
{
    {
        const juce::ScopedLock sl (lock);

        if (auto* owned = dynamic_cast<SimpleOwnedList*> (reader))
        {
            owned->addListListener (this);
            followed.add (reader);
        }
    }

    AggregatedListReader::addReader (reader);
}

void AggregatedOwnedListReader::removeReader (ListReadInterface* reader)
{
    {
        const juce::ScopedLock sl (lock);

        // Runs backwards, so removing an entry shifts only those already checked.
        for (int i = followed.size(); --i >= 0;)
        {
            auto* held = followed.getReference (i).get();

            // A list that went is only forgotten: there is nothing left to unregister from.
            if (held == nullptr || held == reader)
            {
                if (auto* owned = dynamic_cast<SimpleOwnedList*> (held))
                    owned->removeListListener (this);

                followed.remove (i);
            }
        }
    }

    AggregatedListReader::removeReader (reader);
}

void AggregatedOwnedListReader::itemAdded (List*, ListItem* item)
{
    if (item != nullptr)
        getSelection().selectOnly (item);

    sendChangeMessage();
}

void AggregatedOwnedListReader::itemRemoved (List*, ListItem* item)
{
    getSelection().deselect (item);
    sendChangeMessage();
}
