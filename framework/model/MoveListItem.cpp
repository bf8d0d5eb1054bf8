#include "framework/model/MoveListItem.h"

#include "framework/model/ListItem.h"
#include "framework/model/VraktHistory.h"

MoveListItem::MoveListItem (ListItem* itemToMove, List* destinationList, VraktHistory* h, int index)
    : newIndex (index)
    , item (itemToMove)
    , destination (destinationList)
    , hadDestination (destinationList != nullptr)
{
    jassert (itemToMove != nullptr && h != nullptr);

    if (auto* parent = itemToMove->getParentList())
    {
        source = parent;
        oldIndex = parent->indexOf (itemToMove);
    }
    else
    {
        source = &h->getTrashList();
    }
}

MoveListItem::~MoveListItem() = default;

bool MoveListItem::perform() { return moveItemTo (destination.get(), hadDestination, newIndex); }

// The source is always a list: the item's own, or the trash for an item that came from nowhere.
bool MoveListItem::undo() { return moveItemTo (source.get(), true, oldIndex); }

bool MoveListItem::moveItemTo (List* target, bool targetWasGiven, int index)
{
    if (item == nullptr)
        return false;

    // Moving towards a deleted list would take the item out of its list and leave it in none.
    if (targetWasGiven && target == nullptr)
        return false;

    item->moveToList (target, index, nullptr);
    return true;
}
