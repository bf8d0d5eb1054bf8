#pragma once

#include "framework/model/ListReadInterface.h"
#include "framework/model/VirtualDragAndDropTarget.h"

class VraktHistory;
class List;

/** Makes the new items of a list; the caller owns what it returns. */
class ListItemFactory
{
public:
    virtual ~ListItemFactory() = default;

    /** state is null for a fresh item. */
    virtual std::unique_ptr<ListItem> createListItem (const juce::XmlElement* state) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ListItemFactory)
};

/** Told about every insertion into and removal from a list. */
class ListListener
{
public:
    virtual ~ListListener() = default;

    virtual void itemAdded (List* list, ListItem* item) = 0;
    virtual void itemRemoved (List* list, ListItem* item) = 0;
};

/** An editable list: items are added, moved and cleared with undo, all as moves of ListItem.

    removeItem and insertItem only change the storage; whatever must be undoable goes through
    ListItem::moveToList. */
class List : public ListReadInterface, public virtual juce::ChangeBroadcaster, public virtual VirtualDragAndDropTarget
{
public:
    List();
    ~List() override;

    juce::CriticalSection& getLock() override { return lock; }

    /** Makes an item with the item factory and moves it to the end of the list; null when the factory
        is gone or makes nothing. */
    virtual ListItem* addNewItem (VraktHistory* history);

    /** Moves every item, in index order, to the end of destination. */
    virtual void moveAllItemsTo (List* destination, VraktHistory* history);

    /** Empties the selection, then removes every removable item, the last first: into the trash with
        a history, deleted at once (deleteWithoutUndo) without one. */
    virtual void clearWithUndo (VraktHistory* history);

    /** Deletes an item of this list for good: the item is told first, while it is whole, as the
        history's trash tells it, so that whatever shows it lets go; then it leaves the list and goes. */
    void deleteWithoutUndo (ListItem* item);

    virtual void removeItem (ListItem* item) = 0;
    virtual void insertItem (ListItem* item, int index) = 0;

    void setItemFactory (ListItemFactory* factory) { itemFactory = factory; }
    ListItemFactory* getItemFactory() const { return itemFactory.get(); }

    /** Listeners for a view's add and clear buttons: each opens its transaction ("add item",
        "clear list") in the history found from the clicked button. */
    juce::Button::Listener* getAddButtonListener() const { return addButtonListener.get(); }
    juce::Button::Listener* getClearButtonListener() const { return clearButtonListener.get(); }

private:
    class ButtonListener;

    std::unique_ptr<juce::Button::Listener> addButtonListener;
    std::unique_ptr<juce::Button::Listener> clearButtonListener;
    juce::WeakReference<ListItemFactory> itemFactory;
    juce::CriticalSection lock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (List)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (List)
};
