/*
 * Presents an array set from outside and borrows the selection of a weakly held source list.
 */
#include "framework/model/ListReadInterfaceArrayWrapper.h"

ListReadInterfaceArrayWrapper::ListReadInterfaceArrayWrapper (ListReadInterface* sourceList)
    : source (sourceList)
{
}

ListReadInterfaceArrayWrapper::~ListReadInterfaceArrayWrapper() = default;

juce::SelectedItemSet<ListItem*>& ListReadInterfaceArrayWrapper::getSelection()
{
    if (auto* s = source.get())
        return s->getSelection();

    return ListReadInterface::getSelection();
}

void ListReadInterfaceArrayWrapper::setItems (const juce::Array<ListItem*>& newItems)
{
    // Copies pointers only, so the owner must present a new array before a shown item is deleted.
    items = newItems;
    sendChangeMessage();
}
