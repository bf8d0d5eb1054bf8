#pragma once

#include "framework/model/NamedObject.h"
#include "framework/model/Object.h"
#include "framework/model/VirtualDragAndDropTarget.h"
#include "framework/model/XmlAble.h"

class List;
class VraktHistory;

/** An object that lives in at most one list at a time and moves between lists, undoably through a
    history; deleting it with undo is a move into the history's trash. */
class ListItem : public virtual VirtualDragAndDropTarget, public virtual juce::ChangeBroadcaster, public virtual NamableObject, public virtual Object
{
public:
    ListItem() = default;
    ~ListItem() override;

    /** Called after every move made without a history (so also on each perform, undo and redo). */
    virtual void listChanged (List* /*newList*/) {}

    /** With a history, moves the item to the end of the history's trash; without one, does nothing. */
    virtual void removeWithUndo (VraktHistory* history);

    /** Called after a move into the trash. */
    virtual void trashed() {}

    /** Called before an undoable move into the trash. */
    virtual void aboutToBeTrashed (VraktHistory*) {}

    /** Called, while the item is still whole, just before it is deleted for good (by the history's
        trash, or by a list that deletes it without undo), so that whatever shows it can let go first. */
    virtual void aboutToBeDeleted() {}

    virtual bool canBeRemoved() { return true; }

    /** Shares the name and signature of juce::MouseListener's, so that an item that is also a mouse
        listener answers both with one function. */
    virtual void mouseUp (const juce::MouseEvent&) {}

    /** The item's row component, owned by the caller; null by default. */
    virtual std::unique_ptr<juce::Component> createComponent() { return nullptr; }

    /** Called before an undoable move to another list. */
    virtual void willChangeList (List* /*destination*/, VraktHistory*) {}

    virtual List* getParentList() const { return parentList.get(); }

    /** The one operation that moves an item; index -1 appends. With a history the move is recorded
        in the open transaction; without one it happens at once. */
    void moveToList (List* destination, int index, VraktHistory* history);

    int getIndexInList() const;

    /** Orders items by their list positions. */
    static int compareListPositions (const ListItem* a, const ListItem* b);

    void setHighlighted (bool shouldBeHighlighted);
    bool isHighlighted() const { return highlighted; }

    bool isSelected() const;

    /** Index + 1: on the last item the order stays, yet a move is recorded. */
    void moveDownWithUndo (VraktHistory* history);

    /** Index - 1: on the first item that is -1, which moves it to the end. */
    void moveUpWithUndo (VraktHistory* history);

    /** The neighbours in the parent list, wrapping around; null without a parent list. */
    ListItem* getPreviousItem() const;
    ListItem* getNextItem() const;

    /** The next item without wrapping around. */
    ListItem* getItemAfter() const;

private:
    bool highlighted = false;
    juce::WeakReference<List> parentList;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ListItem)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListItem)
};

/** A list item that persists itself. */
class XmlAbleListItem : public virtual ListItem, public virtual XmlAble
{
public:
    XmlAbleListItem() = default;
    ~XmlAbleListItem() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlAbleListItem)
};
