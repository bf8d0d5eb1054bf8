/*
 * Warns the items from last to first before the silent deletion starts.
 */
#include "framework/model/TrashList.h"

TrashList::~TrashList() = default;

void TrashList::deleteAllItems()
{
    for (int i = items.size(); --i >= 0;)
        if (auto* item = items[i])
            item->aboutToBeDeleted();

    deleteAllItemsSilently();
}
