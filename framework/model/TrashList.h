#pragma once

#include "framework/model/OwnedList.h"

/** Where deleted items wait, alive, until the history is cleared; the one list the model knows by type. */
class TrashList final : public OwnedList<ListItem>
{
public:
    TrashList() = default;
    ~TrashList() override;

    /** Tells every item it is about to go, last first, then deletes them all; no listener or change
        message hears of it. */
    void deleteAllItems();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrashList)
};
