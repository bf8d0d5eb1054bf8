/*
 * Keeps a stack of row components in step with a list and its filters. Change messages of either
 * lead to refresh, which compares the items that pass with those shown last and rebuilds the rows
 * on a difference. shownItems keeps one entry per list index, null where a filter refused the
 * item, and getSelectedRange relies on that indexing to match rows with items. The mouse methods
 * act on the list and its selection, not on the rows.
 */
#include "framework/gui/lists/ListComp.h"

#include "framework/gui/lists/AudioItemCompLight.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HistorySource.h"
#include "framework/model/List.h"
#include "framework/model/ListItem.h"

ListComp::ListComp (ListReadInterface* listToShow, int orientation)
    : ContentSizedComponent (orientation)
    , list (listToShow)
{
    if (listToShow != nullptr)
        listToShow->addChangeListener (this);

    refresh();
}

ListComp::~ListComp()
{
    if (auto* l = list.get())
        l->removeChangeListener (this);

    for (auto* f : filters)
        f->removeChangeListener (this);

    // Weak references to this view read null from here on, before the base class is torn down.
    masterReference.clear();
}

void ListComp::addFilter (ListItemFilter* filter)
{
    if (filter == nullptr || filters.contains (filter))
        return;

    filters.add (filter);
    filter->addChangeListener (this);
    refresh();
}

void ListComp::removeFilter (ListItemFilter* filter)
{
    if (! filters.contains (filter))
        return;

    filters.removeFirstMatchingValue (filter);
    filter->removeChangeListener (this);
    refresh();
}

juce::Array<ListItem*> ListComp::getShownItems() const
{
    juce::Array<ListItem*> shown;

    for (auto& item : shownItems)
        shown.add (item.get());

    return shown;
}

juce::Component* ListComp::getRowFor (const ListItem* item) const
{
    if (item == nullptr)
        return nullptr;

    for (int i = 0; i < getNumContents(); ++i)
        if (auto* row = dynamic_cast<AudioItemCompLight*> (getContent (i)); row != nullptr && row->getItem() == item)
            return row;

    return nullptr;
}

void ListComp::refresh()
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    // Read without the list's lock: only the message thread changes the list.
    auto items = l->getAllItems();

    // A refused item becomes null instead of being removed, so i stays the list index that
    // createItemComponent needs: A, B, C with B refused gives A, null, C and rows for 2 and 0. The
    // break keeps the null from the next filter.
    for (int i = items.size(); --i >= 0;)
        for (int f = filters.size(); --f >= 0;)
            if (! filters.getUnchecked (f)->accepts (items.getUnchecked (i)))
            {
                items.set (i, nullptr);
                break;
            }

    bool unchanged = (int) shownItems.size() == items.size();

    // The entry of a deleted item reads null, so a new item at the same address is not taken for
    // the old one.
    for (int i = 0; unchanged && i < items.size(); ++i)
        unchanged = shownItems[(size_t) i].get() == items.getUnchecked (i);

    if (unchanged)
        return;

    shownItems.clear();

    for (auto* item : items)
        shownItems.emplace_back (item);

    clearContent();

    // The stack puts the last added first, so the rows are made from the last index to the first.
    for (int i = items.size(); --i >= 0;)
        if (items.getUnchecked (i) != nullptr)
            if (auto row = l->createItemComponent (i))
                addContent (row.release());

    updateSize();
}

std::pair<float, float> ListComp::getSelectedRange()
{
    auto* l = list.get();

    // Rows and shownItems share an index only while each list item has a row.
    if (l == nullptr || getNumContents() != l->size())
        return { 0.0f, 1.0f };

    const juce::ScopedLock sl (l->getLock());
    auto& selection = l->getSelection();
    const int minimum = DrommelLook::getInstance()->iconSize;
    const bool horizontal = getOrientation() == ContentSizedComponent::horizontal;

    // Rows of 30, 40 and 30 pixels with the second selected give (30, 70), if the minimum is no
    // larger. With nothing selected, first stays at the full extent and the result is an empty
    // span there.
    float first = (float) getExtent(), last = 0.0f, position = 0.0f;

    // Display order is the reverse of the stack's: the last row added sits first.
    for (int i = getNumContents(), index = 0; --i >= 0; ++index)
    {
        auto* row = getContent (i);
        const float extent = (float) juce::jmax (minimum, horizontal ? row->getWidth() : row->getHeight());

        if (index < (int) shownItems.size())
            if (auto* item = shownItems[(size_t) index].get(); item != nullptr && selection.isSelected (item))
            {
                first = juce::jmin (first, position);
                last = juce::jmax (last, position + extent);
            }

        position += extent;
    }

    return { first, juce::jmax (last, first) };
}

void ListComp::mouseUp (const juce::MouseEvent&)
{
    auto* l = list.get();

    if (l == nullptr)
        return;

    auto& selection = l->getSelection();

    // deselectAll on an empty selection tells nobody, so the message is sent by hand and listeners
    // still hear of the click.
    if (selection.getNumSelected() == 0)
        selection.sendChangeMessage();
    else
        selection.deselectAll();
}

void ListComp::mouseDoubleClick (const juce::MouseEvent&)
{
    // A read-only view of items (an aggregate, a wrapper) has nowhere to put a new one.
    if (auto* editable = dynamic_cast<List*> (list.get()))
    {
        auto* history = HistorySource::beginTransaction ("add item", this);
        editable->addNewItem (history);
    }
}
