/*
 * Builds its lookups on getItem and size, which derived lists supply.
 */
#include "framework/model/ListReadInterface.h"

#include "framework/model/ListItem.h"

ListReadInterface::~ListReadInterface() = default;

std::unique_ptr<juce::Component> ListReadInterface::createItemComponent (int index)
{
    if (auto* item = getItem (index))
        return item->createComponent();

    return nullptr;
}

int ListReadInterface::indexOf (const ListItem* item) const
{
    // With three items this visits 2, 1, 0; an empty list falls through to -1.
    for (int i = size(); --i >= 0;)
        if (getItem (i) == item)
            return i;

    return -1;
}

juce::Array<ListItem*> ListReadInterface::getAllItems() const
{
    // List::moveAllItemsTo needs this copy, since its moves change the list while it loops.
    juce::Array<ListItem*> all;
    const int n = size();
    all.ensureStorageAllocated (n);

    for (int i = 0; i < n; ++i)
        all.add (getItem (i));

    return all;
}
