#pragma once

#include "framework/model/ListReadInterface.h"

/** Presents several readers one after the other, the last added reader's items first. It owns
    neither the readers nor their items; a subclass provides the lock. */
class AggregatedListReader : public ListReadInterface
{
public:
    AggregatedListReader() = default;
    ~AggregatedListReader() override;

    /** Null outside 0 to size - 1. */
    ListItem* getItem (int index) const override;
    int size() const override;

    /** Adds the reader once; sends a change message either way. */
    virtual void addReader (ListReadInterface* reader);

    /** Removes every occurrence of the reader and sends a change message. */
    virtual void removeReader (ListReadInterface* reader);

    virtual int getNumReaders() const { return readers.size(); }

    /** removeReader for each reader, the last first. */
    void removeAllReaders();

private:
    juce::Array<ListReadInterface*> readers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AggregatedListReader)
};
