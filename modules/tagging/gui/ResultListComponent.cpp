/*
 * Shows one search result as a row and turns clicks, drags, keys and label edits on it into calls
 * on the results or into undoable actions. The row holds weak references to the results and to its
 * item, together with the index it was bound to, and the input handlers act only while the item
 * still exists. bindToRow changes item and index together, so a list can reuse the component for
 * another row. The selection is not stored here: it is looked up in the results through
 * findRowOfItem each time it is needed.
 */
#include "modules/tagging/gui/ResultListComponent.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/SQLLiteStatement.h"


ResultListComponent::ResultListComponent (TaggedItem* newItem, int row)
    : item (newItem)
{
    setComponentID ("ResultItem");
    typeIcon.setComponentID ("ResultIcon");
    deleteButton.setComponentID ("RemoveResult");

    // A single click does not edit, a double click does, and losing the focus keeps the typed text
    // instead of discarding it.
    nameLabel.setEditable (false, true, false);
    nameLabel.setColour (juce::Label::textColourId, DrommelLook::getInstance()->textColour);

    // The three children have different types, so the casts give the braced list one element type
    // to loop over.
    for (auto* child : { (juce::Component*) &typeIcon, (juce::Component*) &nameLabel, (juce::Component*) &deleteButton })
        addAndMakeVisible (child);

    nameLabel.addListener (this);
    // The label passes on its own mouse events only, while the icon also passes on those of
    // components inside it; mouseDown tests for such nested components.
    nameLabel.addMouseListener (this, false);
    typeIcon.addMouseListener (this, true);
    deleteButton.addListener (this);

    // Without an item or its database, results stays null. bindToRow then returns at once and the
    // other lookups report no row.
    if (auto* model = newItem != nullptr ? newItem->getDatabase() : nullptr)
        results = &model->getResults();

    // boundRow has to be set first because findRowOfItem reads it. Given row 4 and results whose
    // row 4 already holds the item, row 4 is bound directly; with the default of -1 the check
    // fails and the item is searched for instead.
    boundRow = row;
    bindToRow (findRowOfItem() >= 0 ? row : searchRowOfItem());
}

ResultListComponent::~ResultListComponent()
{
    nameLabel.removeListener (this);
    nameLabel.removeMouseListener (this);
    typeIcon.removeMouseListener (this);
    deleteButton.removeListener (this);
}

int ResultListComponent::findRowOfItem() const
{
    auto* r = results.get();
    auto* i = item.get();

    if (r == nullptr || i == nullptr || boundRow < 0)
        return -1;

    // Results that changed under the row rebind it; until then it is in no row. Asked without
    // making the row's item: a new list's row has none until it is bound.
    return r->getItemIfMade (boundRow) == i ? boundRow : -1;
}

int ResultListComponent::searchRowOfItem() const
{
    auto* r = results.get();
    auto* i = item.get();

    if (r == nullptr || i == nullptr)
        return -1;

    return r->findRowOf (i);
}

// Asks findRowOfItem rather than boundRow, so a row whose results have changed underneath it does
// not count as selected, even if its old index is.
bool ResultListComponent::isInSelectedRow() const
{
    auto* r = results.get();
    const int row = findRowOfItem();
    return r != nullptr && row >= 0 && r->getSelectedRows().contains (row);
}

void ResultListComponent::bindToRow (int row)
{
    auto* r = results.get();

    if (r == nullptr)
        return;

    {
        // The range check and the fetch share one lock, so code that changes the results under the
        // same lock cannot shorten them in between.
        const juce::ScopedLock sl (r->getLock());
        // With 5 results, row 4 yields an item, while 5 and -1 yield null. boundRow then becomes
        // -1, so an index is never kept without its item.
        item = row >= 0 && row < r->getNumRows() ? r->getItem (row) : nullptr;
        boundRow = item != nullptr ? row : -1;
    }

    auto* i = item.get();

    if (i == nullptr)
        return;

    typeIcon.setIcon (i->getIconName());
    reloadName();

    if (isInSelectedRow())
    {
        // Raising the row does not take the focus by itself; whether it gets the focus is decided
        // separately below.
        toFront (false);

        // Rows bound while the user types a search leave the field its focus.
        const bool typing = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr;

        // JUCE expects a component to be on screen before it grabs the focus, and a row may be
        // bound earlier than that.
        if (isShowing() && ! typing)
            grabKeyboardFocus();
    }

    repaint();
}

// Takes the name from a loaded item, or else from a short database read. cachedId records whose
// name cachedName is: if the read fails for item 7 and cachedId is 7, the old text stays, but for
// item 9 the label is emptied.
void ResultListComponent::reloadName()
{
    auto* i = item.get();

    if (results == nullptr || i == nullptr)
        return;

    // The search's rows brought the name (and a rename updates the item), so nothing is read.
    if (i->isLoaded())
    {
        cachedName = i->getName();
        cachedId = i->getId();
        // No notification is sent, since labelTextChanged would take this text for a user's edit
        // and start a rename.
        nameLabel.setText (cachedName, juce::dontSendNotification);
        return;
    }

    // Rows bind on the message thread while the list paints: the catalogue gets a few ms, then the
    // text the row showed last stands.
    auto* model = i->getDatabase();
    auto* db = model != nullptr ? model->getDatabase() : nullptr;
    juce::String error;
    bool found = false;

    if (auto* connection = db != nullptr ? SQLLiteDB::openConnection (db->getConnectionName(), false, error, nullptr, nameReadBudgetMs) : nullptr)
    {
        {
            // The inner block ends the statement's life before the connection it runs on is
            // closed.
            SQLLiteStatement select (connection, "SELECT name FROM data WHERE id=?");

            // A query can succeed without finding the id; found tells the two apart, and the
            // cached name and id change only when a row came back.
            if (select.isPrepared() && select.selectRow ({ i->getId() }, found) && found)
            {
                cachedName = select.getText (0);
                cachedId = i->getId();
            }
        }

        SQLLiteDB::closeConnection (connection);
        SQLLiteStatement::clearFailure();
    }

    // Never the name of the file this row showed before.
    nameLabel.setText (cachedId == i->getId() ? cachedName : juce::String(), juce::dontSendNotification);
}

void ResultListComponent::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts a new gesture, so mouseDrag may start one drag again.
    dragStarted = false;
    auto* i = item.get();

    if (i == nullptr)
        return;

    // originalComponent is the innermost component under the mouse, which may be a child of the
    // icon. A press on the icon opens the item and returns before the selection is touched.
    if (e.originalComponent == &typeIcon || typeIcon.isParentOf (e.originalComponent))
    {
        i->openWithHandler();
        return;
    }

    // Ctrl is the Command key here, with which the results toggle a row; only the popup button
    // leaves the selection alone.
    if (auto* r = results.get(); r != nullptr && ! e.mods.isRightButtonDown())
    {
        const int row = findRowOfItem();

        // If the results changed since binding, the row is -1 and the click is dropped rather than
        // applied to whichever item is now at the old index.
        if (row >= 0)
            r->listBoxItemClicked (row, e);
    }
}

void ResultListComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto* i = item.get();

    // JUCE calls this repeatedly while the mouse moves. dragStarted limits a press to one drag,
    // and a distance of 0 is not yet a movement.
    if (i == nullptr || dragStarted || e.getDistanceFromDragStart() == 0)
        return;

    dragStarted = true;
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedTaggedItem (*i);
    drag->setDragModifiers (e.mods);
    drag->startDrag (this);
}

// Returning true consumes the key; returning false lets JUCE offer it to the parent components,
// which also happens for keys pressed while the row has no item.
bool ResultListComponent::keyPressed (const juce::KeyPress& key)
{
    auto* i = item.get();

    if (i == nullptr)
        return false;

    const int code = key.getKeyCode();

    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        // The key deletes the whole selection, unlike the row's button, which deletes this item
        // alone.
        if (auto* r = results.get())
            r->deleteSelected (this);

        return true;
    }

    if (code == juce::KeyPress::rightKey)
    {
        i->openWithHandler();
        return true;
    }

    return false;
}

void ResultListComponent::labelTextChanged (juce::Label* label)
{
    auto* i = item.get();

    if (label != &nameLabel || i == nullptr)
        return;

    HistorySource::beginTransaction ("rename tagged item", this);
    // The new name is set on a copy. The item itself is changed through the action, which is given
    // both, so the rename passes through the undo history.
    TaggedItem copy (*i);
    copy.setName (nameLabel.getText());
    HistorySource::perform (new TaggedItem::UndoableChangeAction (*i, copy), this);
}

void ResultListComponent::buttonClicked (juce::Button* button)
{
    auto* i = item.get();

    if (button != &deleteButton || i == nullptr)
        return;

    juce::Array<int> ids;
    // The action takes a list of ids; the button passes just this one, whatever else is selected.
    ids.add (i->getId());
    HistorySource::beginTransaction ("delete tagged items", this);
    HistorySource::perform (new TaggedItem::UndoableDeleteAction (ids, i->getDatabase()), this);
}

void ResultListComponent::resized()
{
    const int h = getHeight(), w = getWidth();
    typeIcon.setBounds (0, 0, h, h);
    deleteButton.setBounds (w - h, 0, h, h);
    // A row 200 wide and 20 high gives the label 160 pixels between two squares of 20. At a width
    // of 30 the sum is -10, which jmax raises to 0.
    nameLabel.setBounds (h, 0, juce::jmax (0, w - 2 * h), h);
}

void ResultListComponent::paint (juce::Graphics& g)
{
    const auto& look = *DrommelLook::getInstance();
    look.fillRoundedRect (g, isInSelectedRow() ? look.accentColour : look.baseColour, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 0.0f);
}

void ResultListComponent::paintOverChildren (juce::Graphics& g)
{
    const auto& look = *DrommelLook::getInstance();
    look.drawBevelledRect (g, look.baseColour, 0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 10.0f, 0.0f);
}
