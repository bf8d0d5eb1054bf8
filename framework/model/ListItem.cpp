/*
 * Moves an item between lists in one of two ways. With a history, moveToList calls the advance
 * hooks and hands a MoveListItem to the history; without one, it changes the lists and the parent
 * reference itself, then calls listChanged. The position and neighbour queries start from that
 * parent reference and ask the list for the item's index.
 */
#include "framework/model/ListItem.h"

#include "framework/model/List.h"
#include "framework/model/MoveListItem.h"
#include "framework/model/VraktHistory.h"

ListItem::~ListItem()
{
    // Undo actions and views must see the item gone before its parts are destroyed.
    masterReference.clear();
}

void ListItem::removeWithUndo (VraktHistory* history)
{
    if (history != nullptr)
        moveToList (&history->getTrashList(), -1, history);
}

void ListItem::moveToList (List* destination, int index, VraktHistory* history)
{
    const bool intoTrash = dynamic_cast<TrashList*> (destination) != nullptr;

    if (history != nullptr)
    {
        if (intoTrash)
            aboutToBeTrashed (history);

        // Reordering within one list skips this hook.
        if (destination != getParentList())
            willChangeList (destination, history);

        history->perform (new MoveListItem (this, destination, history, index));
        return;
    }

    auto* parent = getParentList();
    const bool changed = destination != parent;
    // An index of -1 never equals a real position, so appending within the same list takes even
    // the last item out and puts it back.
    const bool moved = parent != nullptr && parent->indexOf (this) != index;

    if (changed || moved)
    {
        // Removal comes first, so index counts positions without the item: moving B down in A B C
        // D passes 2, and A C D becomes A C B D.
        if (parent != nullptr)
            parent->removeItem (this);

        parentList = destination;

        if (destination != nullptr)
            destination->insertItem (this, index);

        listChanged (destination);
    }

    if (intoTrash)
        trashed();
}

int ListItem::getIndexInList() const
{
    if (auto* parent = getParentList())
        return parent->indexOf (this);

    return -1;
}

int ListItem::compareListPositions (const ListItem* a, const ListItem* b)
{
    // Positions 2 and 5 give -3, so a sorts first; an item in no list counts as -1 and precedes
    // listed ones.
    return a->getIndexInList() - b->getIndexInList();
}

void ListItem::setHighlighted (bool shouldBeHighlighted)
{
    if (highlighted == shouldBeHighlighted)
        return;

    highlighted = shouldBeHighlighted;
    sendChangeMessage();
}

bool ListItem::isSelected() const
{
    if (auto* parent = getParentList())
        return parent->getSelection().isSelected (const_cast<ListItem*> (this));

    return false;
}

void ListItem::moveDownWithUndo (VraktHistory* history)
{
    if (auto* parent = getParentList(); parent != nullptr && history != nullptr)
        moveToList (parent, getIndexInList() + 1, history);
}

void ListItem::moveUpWithUndo (VraktHistory* history)
{
    if (auto* parent = getParentList(); parent != nullptr && history != nullptr)
        moveToList (parent, getIndexInList() - 1, history);
}

ListItem* ListItem::getPreviousItem() const
{
    auto* parent = getParentList();

    if (parent == nullptr)
        return nullptr;

    const int n = parent->size();
    const int i = parent->indexOf (this);
    // Adding n keeps the remainder from going negative: for i = 0 and n = 4, 3 % 4 gives the last
    // item. The test of i comes first, so an empty list never divides by zero.
    return i < 0 ? nullptr : parent->getItem ((i + n - 1) % n);
}

ListItem* ListItem::getNextItem() const
{
    auto* parent = getParentList();

    if (parent == nullptr)
        return nullptr;

    const int i = parent->indexOf (this);
    return i < 0 ? nullptr : parent->getItem ((i + 1) % parent->size());
}

ListItem* ListItem::getItemAfter() const
{
    auto* parent = getParentList();

    if (parent == nullptr)
        return nullptr;

    const int i = parent->indexOf (this);
    return i < 0 ? nullptr : parent->getItem (i + 1);
}

XmlAbleListItem::~XmlAbleListItem() = default;
