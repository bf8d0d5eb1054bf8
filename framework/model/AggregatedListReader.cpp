/*
 * Maps one index range onto several lists by walking the readers from last to first. Sizes are
 * asked for on each call, so no stored total can go stale.
 */
#include "framework/model/AggregatedListReader.h"

AggregatedListReader::~AggregatedListReader() = default;

ListItem* AggregatedListReader::getItem (int index) const
{
    if (index < 0)
        return nullptr;

    // Walks the concatenation instead of building it, so a read allocates nothing.
    for (int r = readers.size(); --r >= 0;)
    {
        auto* reader = readers.getUnchecked (r);
        const int n = reader->size();

        // With sizes 2 (added last) and 3, index 4 fails 4 < 2, becomes 2 and gives item 2 of the
        // other reader.
        if (index < n)
            return reader->getItem (index);

        index -= n;
    }

    return nullptr;
}

int AggregatedListReader::size() const
{
    int total = 0;

    for (auto* reader : readers)
        total += reader->size();

    return total;
}

void AggregatedListReader::addReader (ListReadInterface* reader)
{
    if (reader != nullptr)
        readers.addIfNotAlreadyThere (reader);

    sendChangeMessage();
}

void AggregatedListReader::removeReader (ListReadInterface* reader)
{
    readers.removeAllInstancesOf (reader);
    sendChangeMessage();
}

void AggregatedListReader::removeAllReaders()
{
    // The loop runs over a copy because removeReader shrinks the original array.
    const auto copy = readers;

    for (int i = copy.size(); --i >= 0;)
        removeReader (copy.getUnchecked (i));
}
