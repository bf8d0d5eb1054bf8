/*
 * Ties an item to the list that owns it and to the clients that follow it. Moves between lists go
 * through willChangeList and listChanged, which look after the selection and the owner and pass a
 * new owner on to the clients. Name and id travel as XML attributes, which duplicate and
 * createPreset reuse. On destruction the clients are told and dropped from the list.
 */
#include "framework/model/AudioItem.h"

#include "framework/model/AudioItemList.h"
#include "framework/model/EditorServices.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/VraktHistory.h"

const juce::String& AudioItemClient::getStaticTypeName()
{
    static const juce::String name ("AudioItemClient");
    return name;
}

AudioItemClient::~AudioItemClient()
{
    if (auto* followed = followedItem.get())
        followed->removeClient (this);
}

AudioItem* AudioItemClient::getAudioItem() const
{
    return followedItem.get();
}

void AudioItemClient::itemIsBeingDestroyed()
{
    // Cleared before the callback, so audioItemDestroyed already sees getAudioItem() return null,
    // and the client's destructor will not call removeClient on an item that is gone.
    followedItem = nullptr;
    audioItemDestroyed();
    sendChangeMessage();
}

//==============================================================================
AudioItem::AudioItem (const juce::String& name)
    : lockParameter (std::make_unique<OnOffParameter> ("locked", false))
{
    SimpleNamableObject::setName (name, false);
    lockParameter->setIconName ("lock");
}

AudioItem::~AudioItem()
{
    // Turns weak references to the item null first, so a client called from the next line cannot
    // reach the half-destroyed item through one.
    masterReference.clear();
    aboutToBeDeleted();
}

void AudioItem::aboutToBeDeleted()
{
    // Each client is taken out before it is called, and the list is checked afresh each time, so a
    // callback may alter it without upsetting the loop.
    while (! clients.isEmpty())
        if (auto* client = clients.removeAndReturn (clients.size() - 1))
            client->itemIsBeingDestroyed();
}

void AudioItem::writeAttributes (juce::XmlElement& element, int flags) const
{
    MuteSoloItem::writeAttributes (element, flags);
    element.setAttribute ("name", getName());
    element.setAttribute ("id", getId().toString());
}

void AudioItem::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    MuteSoloItem::readAttributes (element, flags, history);
    // The current name and id serve as defaults, so an element without these attributes leaves
    // them as they are.
    setName (element.getStringAttribute ("name", getName()));
    setId (juce::Uuid (element.getStringAttribute ("id", getId().toString())));
    sendChangeMessage();
}

void AudioItem::listChanged (List* newList)
{
    // A move to the trash returns before ownerList is touched: the item still knows its old list,
    // which willChangeList needs to reselect it on the way back. Null or another kind of list
    // clears the owner.
    if (newList != nullptr && dynamic_cast<TrashList*> (newList) != nullptr)
    {
        trashed();
        return;
    }

    ownerList = dynamic_cast<AudioItemList*> (newList);
    ownerListChanged (ownerList.get());
}

void AudioItem::aboutToBeTrashed (VraktHistory* history)
{
    // Clients are handed null as their item here, along with the history; ownerListChanged hands
    // them the item and no history. Counting down lets a client drop out during its call without
    // another being skipped.
    for (int i = clients.size(); --i >= 0;)
        if (auto* client = clients[i])
            client->audioItemChanged (nullptr, history);
}

void AudioItem::ownerListChanged (AudioItemList*)
{
    for (int i = clients.size(); --i >= 0;)
        if (auto* client = clients[i])
            client->audioItemChanged (this, nullptr);
}

void AudioItem::willChangeList (List* destination, VraktHistory*)
{
    // The item is leaving the trash: it is selected again only if wasSelected was noted on the way
    // in.
    if (dynamic_cast<TrashList*> (getParentList()) != nullptr)
    {
        activateIfPending();

        if (auto* owner = getOwnerList(); owner != nullptr && wasSelected)
            owner->getSelection().selectOnly (this);
    }
    else if (dynamic_cast<TrashList*> (destination) != nullptr)
    {
        wasSelected = isSelected();
        withdrawContextEditor();
    }
}

std::unique_ptr<Preset> AudioItem::createPreset (PresetListBase*, int flags)
{
    auto preset = std::make_unique<Preset> (*createXmlElement());
    writeAttributes (*preset, flags);
    return preset;
}

bool AudioItem::acceptsTaggedItem (TaggedItemBase* item)
{
    return item != nullptr && item->getTypeText() == getTypeName();
}

juce::Component* AudioItem::createContextEditor()
{
    return createEditor (nullptr).release();
}

AudioItem* AudioItem::duplicate (AudioItemList* into, VraktHistory* history)
{
    juce::XmlElement state (getTagName());
    writeAttributes (state, 1);

    auto* list = into != nullptr ? into : getOwnerList();

    if (list == nullptr)
        return nullptr;

    auto* copy = list->createItem (history, &state, 4);

    if (copy != nullptr)
    {
        // The state holds this item's id and name, so without a new id both items could share one.
        // A copy named "Bass" becomes "Bass copy".
        copy->createNewId();
        copy->setName (copy->getName() + " copy");
    }

    return copy;
}

bool AudioItem::isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    return drag != nullptr && drag->containsTaggedItemOfType (getTagName());
}

void AudioItem::itemsDropped (int, int, HalvornTreeItemDragAndDropComponent* drag)
{
    if (drag == nullptr)
        return;

    auto* history = drag->getSourceHistory();
    // Read before the removal, because listChanged can clear ownerList when the item leaves its
    // list.
    auto* list = getOwnerList();

    if (history != nullptr)
    {
        history->startTransaction ("replace " + getName());
        removeWithUndo (history);
    }
    else if (getParentList() != nullptr)
    {
        moveToList (nullptr, -1, nullptr);
    }
    else
    {
        return; // held by no list, so nothing here may let it go
    }

    if (list != nullptr)
    {
        const auto dropped = drag->createXmlOfType (getTagName());
        list->createItem (history, dropped.get(), 0);
    }

    // Without a history nothing can bring this item back, so it goes like any item removed
    // without undo: its remover deletes it.
    if (history == nullptr)
        delete this;
}

std::unique_ptr<juce::Component> AudioItem::createListComponent()
{
    if (auto* factory = EditorServices::find<ListComponentFactory>())
        return factory->createListComponent (*this);

    return nullptr;
}

std::unique_ptr<juce::Component> AudioItem::createEditor (juce::Component*)
{
    return createListComponent();
}

bool AudioItem::isUnlocked() const
{
    return ! lockParameter->isOn();
}

AudioItemList* AudioItem::getOwnerList() const
{
    return ownerList.get();
}

void AudioItem::setOwnerList (AudioItemList* list)
{
    if (list == nullptr)
        return;

    ownerList = list;
    setMuteSoloSet (&list->getMuteSoloSet());

    // An item joining a list that was never prepared would be prepared at rate 0; it is prepared
    // with the real values when the list is.
    if (list->getSampleRate() > 0.0)
        prepareToPlay (list->getSampleRate(), list->getBlockSize());
}

void AudioItem::select (bool only)
{
    auto* owner = getOwnerList();

    if (owner == nullptr)
        return;

    if (only)
        owner->getSelection().selectOnly (this);
    else
        owner->getSelection().addToSelection (this);
}

void AudioItem::addClient (AudioItemClient* client)
{
    if (client == nullptr)
        return;

    // Links both ways: the entry in clients brings the callbacks, and followedItem lets the
    // client's destructor call removeClient. Adding the same client twice keeps one entry.
    clients.addIfNotAlreadyThere (client);
    client->followedItem = this;
}

