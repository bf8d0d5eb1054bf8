#pragma once

#include "framework/model/List.h"
#include "framework/model/ListItem.h"

/** A list that owns its items (deleting them, last first, with itself), tells its listeners about
    every insertion and removal, and serves as the model of a juce::ListBox. */
template <class ItemType>
class OwnedList : public juce::ListBoxModel, public virtual List
{
public:
    OwnedList() = default;
    ~OwnedList() override = default;

    int getNumRows() override { return size(); }

    void paintListBoxItem (int /*row*/, juce::Graphics& g, int width, int height, bool selected) override
    {
        if (selected)
            g.fillAll (juce::Colours::red);

        g.setColour (juce::Colours::black);
        g.fillRect (0, height - 1, width, 1);
    }

    /** Takes the item out of the storage without deleting it; the listeners hear of it in any case. */
    void removeItem (ListItem* item) override
    {
        const int index = indexOf (item);

        if (index >= 0)
            items.remove (index, false);

        for (int i = listeners.size(); --i >= 0;)
            listeners.getUnchecked (i)->itemRemoved (this, item);

        sendChangeMessage();
    }

    ItemType* getItem (int index) const override { return items[index]; }

    /** An index outside the list appends. An item already held stays where it is, yet the listeners
        hear of it in any case. */
    void insertItem (ListItem* item, int index) override
    {
        auto* typed = dynamic_cast<ItemType*> (item);
        jassert (typed != nullptr || item == nullptr); // an item of another class cannot live here

        if (typed != nullptr && indexOf (item) < 0)
            items.insert (index, typed);

        for (int i = listeners.size(); --i >= 0;)
            listeners.getUnchecked (i)->itemAdded (this, item);

        sendChangeMessage();
    }

    int indexOf (const ListItem* item) const override
    {
        for (int i = 0; i < items.size(); ++i)
            if (static_cast<const ListItem*> (items.getUnchecked (i)) == item)
                return i;

        return -1;
    }

    int size() const override { return items.size(); }

    void addListListener (ListListener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListListener (ListListener* listener) { listeners.removeAllInstancesOf (listener); }

protected:
    /** Deletes every item, last first, without telling a listener or sending a change message. */
    void deleteAllItemsSilently() { items.clear (true); }

    juce::OwnedArray<ItemType> items;
    juce::Array<ListListener*> listeners;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OwnedList)
};

/** The generic owning list of items, base of the persistent item lists. */
using SimpleOwnedList = OwnedList<ListItem>;
