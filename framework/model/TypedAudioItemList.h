#pragma once

#include "framework/model/AudioItemList.h"
#include "framework/model/DialogService.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/VraktHistory.h"

/** An item list of one item class T that keeps, under the list's lock, the items to be processed:
    those that are audible and processed, in list order after each mute/solo change. */
template <class T>
class TypedAudioItemList : public AudioItemList
{
public:
    TypedAudioItemList() = default;
    ~TypedAudioItemList() override = default;

    /** Hooks after a T joined and after it left. */
    virtual void itemAdded (T*) {}
    virtual void itemRemoved (T*) {}

    void insertItem (ListItem* item, int index) override
    {
        auto* typed = dynamic_cast<T*> (item);

        if (typed == nullptr || typedItems.contains (typed))
            return;

        // Made ready (owner, preparation, the subclass's hook) while the audio thread cannot see it
        // yet; then one recompute under the lock puts it among the processed items in list order.
        const int typedIndex = index < typedItems.size() ? index : -1;
        AudioItemList::insertItem (item, index);
        typedItems.insert (typedIndex, typed);
        itemAdded (typed);
        getMuteSoloSet().recompute();
    }

    /** The item leaves the processed items (under the lock) before it leaves the storage. */
    void removeItem (ListItem* item) override
    {
        auto* typed = dynamic_cast<T*> (item);

        if (typed == nullptr || ! typedItems.contains (typed))
            return;

        updateActiveItem (typed, true);
        typedItems.removeFirstMatchingValue (typed);
        AudioItemList::removeItem (item);
        itemRemoved (typed);
    }

    void updateActiveItem (AudioItem* item, bool removing) override
    {
        auto* typed = dynamic_cast<T*> (item);

        if (typed == nullptr)
            return;

        {
            const juce::ScopedLock sl (getLock());

            if (removing || ! typed->isProcessed() || ! typed->isAudible())
                activeItems.removeAllInstancesOf (typed);
            else
                activeItems.addIfNotAlreadyThere (typed);
        }

        sendChangeMessage();
    }

    void audibleItemsChanged (const juce::Array<MuteSoloItem*>& audible) override
    {
        {
            const juce::ScopedLock sl (getLock());
            activeItems.clearQuick();

            for (auto* typed : typedItems)
                if (typed->isProcessed() && audible.contains (typed))
                    activeItems.add (typed);
        }

        sendChangeMessage();
    }

    juce::String getItemTypeName() const override { return T::getStaticTypeName().toLowerCase(); }

    bool isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag) override
    {
        if (drag != nullptr && dynamic_cast<T*> (drag->getDraggedAudioItem()) != nullptr)
            return true;

        return AudioItemList::isInterestedInDrag (drag);
    }

    /** A dragged T is moved to the end of this list, or copied with Alt held at the drop; a drag begun
        with the right button or Ctrl asks which. Other drops are the list's usual ones. */
    void itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override
    {
        if (drag == nullptr)
            return;

        if (auto* typed = dynamic_cast<T*> (drag->getDraggedAudioItem()))
        {
            enum
            {
                move = 1,
                copy = 2
            };

            int choice = ModifierKeysSource::getCurrent().isAltDown() ? copy : move;
            const auto begun = drag->getDragModifiers();

            if (begun.isRightButtonDown() || begun.isCtrlDown())
            {
                juce::PopupMenu menu;
                menu.addItem (move, "move");
                menu.addItem (copy, "copy");
                choice = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options());
            }

            auto* history = drag->getSourceHistory();

            if (choice == copy)
            {
                if (history != nullptr)
                    history->startTransaction ("copy");

                typed->duplicate (this, history);
            }
            else if (choice == move)
            {
                if (history != nullptr)
                    history->startTransaction ("move");

                typed->moveToList (this, -1, history);
            }
        }
        else
        {
            AudioItemList::itemsDropped (x, y, drag);
        }

        getMuteSoloSet().recompute();
    }

    /** The items as T, in list order. */
    const juce::Array<T*>& getTypedItems() const { return typedItems; }

    /** The items to process; read and changed only under getLock(). */
    const juce::Array<T*>& getActiveItems() const { return activeItems; }

private:
    juce::Array<T*> typedItems;
    juce::Array<T*> activeItems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TypedAudioItemList)
};
