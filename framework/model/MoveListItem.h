#pragma once

#include <juce_data_structures/juce_data_structures.h>

class List;
class ListItem;
class VraktHistory;

/** The one undoable change of list structure: an add is a move from nowhere, a delete a move into
    the trash, a reorder a move within the list. It never deletes the item. */
class MoveListItem final : public juce::UndoableAction
{
public:
    /** Made by ListItem::moveToList with a history; an item in no list comes from the trash. */
    MoveListItem (ListItem* item, List* destination, VraktHistory* history, int index);
    ~MoveListItem() override;

    /** Fails, moving nothing, when the item is gone or a list it should go to no longer exists. */
    bool perform() override;
    bool undo() override;

private:
    bool moveItemTo (List* target, bool targetWasGiven, int index);

    int oldIndex = -1;
    int newIndex = -1;
    juce::WeakReference<ListItem> item;
    juce::WeakReference<List> source;
    juce::WeakReference<List> destination;
    bool hadDestination = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoveListItem)
};
