/*
 * Ties a list of AudioItems to its mute/solo set, its selection and the current processing rate.
 * Items made for loading, drops, the menu and addNewItem all pass through createItem, which gets a
 * bare item from newItem, reads the XML into it and then moves it into the list. Joining gives an
 * item its owner, and through it the set and the stored rate and block size, so prepareItems has
 * to reach only the items already present. Loading clears first, then fills, and restores the
 * selection last.
 */
#include "framework/model/AudioItemList.h"

#include "framework/model/DialogService.h"
#include "framework/model/GuardedXml.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/VraktHistory.h"
#include "framework/model/XmlAbleUndoableAction.h"

namespace
{
const juce::Colour selectedRowColour (108, 150, 196);
}

AudioItemList::AudioItemList()
    : muteSoloSet (std::make_unique<MuteSoloSet>())
{
    muteSoloSet->addListener (this);
    setItemFactory (this);
}

AudioItemList::~AudioItemList()
{
    // Items hold their owner list by weak reference. Clearing it first makes those references read
    // null before any part of the list is torn down.
    masterReference.clear();
    muteSoloSet.reset();
}

//==============================================================================
void AudioItemList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    auto* item = getAudioItem (row);

    // A list box may ask for rows past the last item; those stay blank.
    if (item == nullptr)
        return;

    if (selected)
        g.fillAll (selectedRowColour); // leaves the text colour as it was

    g.drawText (juce::String (row) + " " + item->getName(), 0, 0, width, height, juce::Justification::centredLeft, true);
}

juce::Component* AudioItemList::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    auto* item = getAudioItem (row);

    if (item == nullptr)
        return existing;

    // The list box gives up existing with this call, so it is deleted here before its replacement
    // is handed over. Each refresh builds a new component, so nothing that must last can be kept
    // in one.
    delete existing;
    return item->createListComponent().release();
}

void AudioItemList::selectedRowsChanged (int lastRowSelected)
{
    // Only the last selected row counts: several highlighted rows still leave one item in the
    // selection.
    if (auto* item = getAudioItem (lastRowSelected))
        getSelection().selectOnly (item);
}

//==============================================================================
void AudioItemList::insertItem (ListItem* item, int index)
{
    auto* audioItem = dynamic_cast<AudioItem*> (item);

    if (audioItem == nullptr)
        return;

    // Preparing allocates and may design filters: it happens before the lock the audio thread takes.
    audioItem->setOwnerList (this);

    const juce::ScopedLock sl (getLock());
    SimpleOwnedList::insertItem (item, index);
}

void AudioItemList::removeItem (ListItem* item)
{
    auto* audioItem = dynamic_cast<AudioItem*> (item);

    if (audioItem == nullptr)
        return;

    SimpleOwnedList::removeItem (item);
    // Only the set is dropped here. The owner reference is left to the item, which keeps it in the
    // trash so that a restore finds this list.
    audioItem->setMuteSoloSet (nullptr);
    getSelection().deselect (item);
}

void AudioItemList::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    clearWithUndo (history);

    // What the clear left are locked items; a child with the id of one of them describes that very
    // item, so it is read into it rather than added beside it.
    auto kept = getAllItems();

    for (auto* child : element.getChildIterator())
    {
        if (! acceptsChildElement (*child))
            continue;

        AudioItem* match = nullptr;

        // A child without an id never matches and always becomes a new item.
        if (child->hasAttribute ("id"))
        {
            const juce::Uuid id (child->getStringAttribute ("id"));

            for (auto* candidate : kept)
                if (auto* keptItem = dynamic_cast<AudioItem*> (candidate); keptItem != nullptr && keptItem->getId() == id)
                    match = keptItem;
        }

        if (match != nullptr)
        {
            // Each kept item takes one child at most: a second child with the same id no longer
            // finds it and is added as a new item.
            kept.removeFirstMatchingValue (match);
            readIntoKeptItem (*match, *child, flags, history);
        }
        else
        {
            createItem (history, child, flags);
        }
    }

    getSelection().deselectAll();

    // Each value is an index into the filled list, so this has to wait until all children are in.
    // An entry without a value means index 0.
    if (auto* selected = element.getChildByName ("selecteditems"); selected != nullptr && flags == 0)
        for (auto* entry : selected->getChildIterator())
            if (auto* item = getAudioItem (entry->getIntAttribute ("value", 0)))
                getSelection().addToSelection (item);

    muteSoloSet->recompute();
    sendChangeMessage();
}

void AudioItemList::readIntoKeptItem (AudioItem& kept, const juce::XmlElement& child, int flags, VraktHistory* history)
{
    if (history != nullptr)
        history->perform (new XmlAbleUndoableAction (&kept, &child, flags));
    else
        kept.readAttributes (child, flags, nullptr);
}

void AudioItemList::writeItems (juce::XmlElement& element, int flags) const
{
    for (int i = 0; i < size(); ++i)
        if (auto* item = getAudioItem (i))
            item->writeXmlElement (element, flags);
}

AudioItem* AudioItemList::createItem (VraktHistory* history, const juce::XmlElement* xml, int flags)
{
    auto item = newItem (xml);

    if (item == nullptr)
        return nullptr;

    // Read before the move, so the item enters the list with its name, id, mute and solo already
    // in place.
    if (xml != nullptr)
        item->readAttributes (*xml, flags, history);

    // From here the list (or, after an undo, the history's trash) owns the item.
    auto* created = item.release();
    created->moveToList (this, -1, history);
    return created;
}

std::unique_ptr<ListItem> AudioItemList::createListItem (const juce::XmlElement* state)
{
    return newItem (state);
}

void AudioItemList::selectItem (AudioItem* item)
{
    if (item != nullptr)
        item->select (true);
}

bool AudioItemList::acceptsTaggedItem (TaggedItemBase* item)
{
    return item != nullptr && item->getTypeText() == getItemTypeName();
}

AudioItem* AudioItemList::chooseItem (AudioItem* current)
{
    juce::PopupMenu menu;

    // Ids are the index plus 3, because 0 means dismissed, 1 is "new" and 2 is "none". The item at
    // index 4 gets id 7, and 7 - 3 leads back to it.
    for (int i = size(); --i >= 0;)
        if (auto* item = getAudioItem (i))
            menu.addItem (i + 3, item->getName(), true, item == current);

    if (! alwaysHasItem())
        menu.addItem (2, "none", true, current == nullptr);

    menu.addSeparator();
    menu.addItem (1, "new");

    const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options());

    if (result == 0)
        return current;

    // Made without a history, so this choice leaves no undo step; null comes back when no item can
    // be made.
    if (result == 1)
        return createItem (nullptr, nullptr, 0);

    if (result == 2)
        return nullptr;

    return getAudioItem (result - 3);
}

AudioItem* AudioItemList::getFirstSelectedItem()
{
    auto& selected = getSelection();
    return selected.getNumSelected() > 0 ? dynamic_cast<AudioItem*> (selected.getSelectedItem (0)) : nullptr;
}

ListItem* AudioItemList::addNewItem (VraktHistory* history)
{
    if (auto* item = createItem (history, nullptr, 0))
    {
        // Runs once the item is in the list, and only on this path: items from loading, drops or
        // the menu skip it.
        item->itemCreated();
        item->select (true);
        return item;
    }

    if (history != nullptr)
        history->undoCurrentTransactionOnly();

    return nullptr;
}

AudioItem* AudioItemList::findItemById (const juce::Uuid& id) const
{
    for (int i = size(); --i >= 0;)
        if (auto* item = getAudioItem (i); item != nullptr && item->getId() == id)
            return item;

    return nullptr;
}

AudioItem* AudioItemList::getDefaultItem()
{
    return alwaysHasItem() ? getAudioItem (0) : nullptr;
}

bool AudioItemList::isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    return drag != nullptr && drag->isAnyTaggedItemAcceptedBy (this);
}

void AudioItemList::itemsDropped (int, int, HalvornTreeItemDragAndDropComponent* drag)
{
    if (drag == nullptr)
        return;

    auto* history = drag->getSourceHistory();

    for (auto* tagged : drag->getTaggedItemsFor (this))
    {
        if (tagged->getTypeText() != getItemTypeName())
            continue;

        if (const auto xml = GuardedXml::parse (tagged->getContentText()))
        {
            // Opened only after the text has parsed, and once per item: three dropped presets take
            // three undo steps.
            if (history != nullptr)
                history->startTransaction ("load preset");

            createItem (history, xml.get(), 1);
        }
    }
}

void AudioItemList::prepareItems (int newBlockSize, double newSampleRate)
{
    // Stored before the loop for items that join later. Until the first call the rate is 0, and an
    // item joining then is left unprepared until this loop reaches it.
    blockSize = newBlockSize;
    sampleRate = newSampleRate;

    for (int i = size(); --i >= 0;)
        if (auto* item = getAudioItem (i))
            item->prepareToPlay (newSampleRate, newBlockSize);
}

// The stored rate and block size stay, so an item added after a release is still prepared as it
// joins.
void AudioItemList::releaseItems()
{
    for (int i = size(); --i >= 0;)
        if (auto* item = getAudioItem (i))
            item->releaseResources();
}

void AudioItemList::forEachSelectedItem (const std::function<void (AudioItem&)>& action)
{
    auto& selected = getSelection();

    // Counting down keeps the remaining indices valid if the action takes the current item out of
    // the selection.
    for (int i = selected.getNumSelected(); --i >= 0;)
        if (auto* item = dynamic_cast<AudioItem*> (selected.getSelectedItem (i)))
            action (*item);
}

void AudioItemList::setMutedForSelection (bool on)
{
    forEachSelectedItem ([on] (AudioItem& item)
                         { item.setMuted (on); });
}

void AudioItemList::setSoloedForSelection (bool on)
{
    forEachSelectedItem ([on] (AudioItem& item)
                         { item.setSoloed (on); });
}
