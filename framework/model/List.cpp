#include "framework/model/List.h"

#include "framework/model/HistorySource.h"
#include "framework/model/ListItem.h"

class List::AddButtonListener final : public juce::Button::Listener
{
public:
    explicit AddButtonListener (List& l)
        : list (&l)
    {
    }

    void buttonClicked (juce::Button* button) override
    {
        if (list == nullptr)
            return;

        HistorySource::beginTransaction ("add item", button);
        list->addNewItem (HistorySource::findHistory (button));
    }

private:
    juce::WeakReference<List> list;
};

class List::ClearButtonListener final : public juce::Button::Listener
{
public:
    explicit ClearButtonListener (List& l)
        : list (&l)
    {
    }

    void buttonClicked (juce::Button* button) override
    {
        if (list == nullptr)
            return;

        HistorySource::beginTransaction ("clear list", button);
        list->clearWithUndo (HistorySource::findHistory (button));
    }

private:
    juce::WeakReference<List> list;
};

List::List()
{
    // In the body: the listeners take weak references, whose master the members above hold.
    addButtonListener = std::make_unique<AddButtonListener> (*this);
    clearButtonListener = std::make_unique<ClearButtonListener> (*this);
}

List::~List() = default;

ListItem* List::addNewItem (VraktHistory* history)
{
    if (itemFactory == nullptr)
        return nullptr;

    std::unique_ptr<ListItem> item (itemFactory->createListItem (nullptr));

    if (item == nullptr)
        return nullptr;

    item->moveToList (this, -1, history);

    // A move the history refused (one asked for during an undo) leaves the item in no list.
    if (indexOf (item.get()) < 0)
        return nullptr;

    return item.release();
}

void List::moveAllItemsTo (List* destination, VraktHistory* history)
{
    for (auto* item : getAllItems())
        item->moveToList (destination, -1, history);
}

void List::clearWithUndo (VraktHistory* history)
{
    getSelection().deselectAll();

    for (int i = size(); --i >= 0;)
    {
        auto* item = getItem (i);

        if (item == nullptr || ! item->canBeRemoved())
            continue;

        if (history != nullptr)
        {
            item->removeWithUndo (history);
        }
        else
        {
            removeItem (item);
            delete item;
        }
    }
}
