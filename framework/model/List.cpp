#include "framework/model/List.h"

#include "framework/model/HistorySource.h"
#include "framework/model/ListItem.h"

/** Opens a named transaction in the history found from the clicked button and edits the list in it. */
class List::ButtonListener final : public juce::Button::Listener
{
public:
    using Edit = std::function<void (List&, VraktHistory*)>;

    ButtonListener (List& l, const char* transaction, Edit editToMake)
        : list (&l)
        , transactionName (transaction)
        , edit (std::move (editToMake))
    {
    }

    void buttonClicked (juce::Button* button) override
    {
        if (list == nullptr)
            return;

        HistorySource::beginTransaction (transactionName, button);
        edit (*list, HistorySource::findHistory (button));
    }

private:
    juce::WeakReference<List> list;
    const char* transactionName;
    Edit edit;
};

List::List()
{
    // In the body: the listeners take weak references, whose master the members above hold.
    addButtonListener = std::make_unique<ButtonListener> (*this, "add item", [] (List& l, VraktHistory* h)
                                                          { l.addNewItem (h); });
    clearButtonListener = std::make_unique<ButtonListener> (*this, "clear list", [] (List& l, VraktHistory* h)
                                                            { l.clearWithUndo (h); });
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
            deleteWithoutUndo (item);
        }
    }
}

void List::deleteWithoutUndo (ListItem* item)
{
    if (item == nullptr)
        return;

    item->aboutToBeDeleted();
    removeItem (item);
    delete item;
}
