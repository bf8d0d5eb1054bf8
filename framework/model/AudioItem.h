#pragma once

#include "framework/model/ContextEditorSource.h"
#include "framework/model/ListItem.h"
#include "framework/model/MuteSoloItem.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/PresetSource.h"
#include "framework/model/TaggedItemBase.h"
#include "framework/model/XmlAbleFactory.h"

class AudioItem;
class AudioItemList;
class HalvornTreeItemDragAndDropComponent;

/** An object that follows one item: told when the item is about to go to the trash (no item) and
    when its owner list changes (no history). */
class AudioItemClient : public virtual juce::ChangeBroadcaster
{
public:
    AudioItemClient() = default;
    ~AudioItemClient() override;

    static const juce::String& getStaticTypeName();

    virtual void audioItemChanged (AudioItem* item, VraktHistory* history) = 0;

    /** Runs once the item this client follows is being destroyed. */
    virtual void audioItemDestroyed() {}

    AudioItem* getAudioItem() const;

private:
    friend class AudioItem;

    void itemIsBeingDestroyed();

    juce::WeakReference<AudioItem> followedItem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioItemClient)
};

/** The common base of everything that lives in an item list or the routing graph: named, with an id,
    persistent, muted and soloed, lockable against deletion, draggable, replaced by drops, with
    presets and a context editor. Subclasses add the processing and their own attributes. */
class AudioItem : public virtual XmlAbleFactoryProduct,
                  public MuteSoloItem,
                  public XmlAbleListItem,
                  public virtual SimpleNamableObject,
                  public virtual juce::ChangeBroadcaster,
                  public TaggedItemSource,
                  public TaggedItemHandler,
                  public virtual DraggableObject,
                  public virtual PresetListListener,
                  public virtual PresetSource,
                  public ContextEditorSource
{
    VRAKT_XMLABLE (AudioItem)

    explicit AudioItem (const juce::String& name);
    ~AudioItem() override;

    using SimpleNamableObject::setName;

    /** "muted", "soloed", "name", "id"; the lock state is not written. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** Mute and solo, then the name and the id (absent ones keep their values); one change message. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** Into the trash: processing resources are released and the owner list is kept, so a restore
        and a replace still find it. Anywhere else: the owner list follows the new list. */
    void listChanged (List* newList) override;

    /** Tells every client, the last first: no item, the history. */
    void aboutToBeTrashed (VraktHistory* history) override;

    /** Runs twice on the way into the trash, so releaseResources must tolerate a second call. */
    void trashed() override { releaseResources(); }

    /** Tells every client, the last first: this item, no history. */
    virtual void ownerListChanged (AudioItemList* list);

    /** Before an undoable move: leaving the trash restores the selection and the context editor it had;
        going into it remembers both. */
    void willChangeList (List* destination, VraktHistory* history) override;

    /** A preset of the item's element holding its attributes written with flags. */
    std::unique_ptr<Preset> createPreset (PresetListBase* list, int flags) override;
    juce::String getPresetName() override { return getName(); }

    void mouseUp (const juce::MouseEvent&) override {}

    virtual void prepareToPlay (double sampleRate, int blockSize) = 0;
    virtual void releaseResources() = 0;

    juce::String getIconName() const override { return "star"; }

    std::unique_ptr<TaggedItemBase> createTaggedItem() override { return nullptr; }

    /** Tagged items whose type text is this item's type name. */
    bool acceptsTaggedItem (TaggedItemBase* item) override;
    void handleTaggedItem (TaggedItemBase*) override {}

    juce::Component* createContextEditor() override;
    juce::String getContextEditorName() override { return "audioitem"; }

    /** A copy in into (or the owner list): written with flags 1, read with flags 4, appended, with a
        fresh id and " copy" after the name. Null when there is no list to hold it. */
    virtual AudioItem* duplicate (AudioItemList* into, VraktHistory* history);

    /** Drags that carry a tagged item whose type text is this item's tag name. */
    bool isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag) override;

    /** Replaces this item by the dropped one, in one transaction of the drag's history; the new item
        is appended to the owner list. Without a history the item is replaced without undo. */
    void itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

    /** Whether the lists and the routing graph process the item at all. */
    virtual bool isProcessed() const { return true; }

    /** The item's list row, made by the editor framework's row factory; null until one is installed. */
    virtual std::unique_ptr<juce::Component> createListComponent();
    std::unique_ptr<juce::Component> createComponent() override { return createListComponent(); }

    /** The component that edits the item; current is the one shown now, or null. */
    virtual std::unique_ptr<juce::Component> createEditor (juce::Component* current);
    using TaggedItemHandler::createEditor;

    /** What an item-list editor shows while this item is the selected one. */
    virtual std::unique_ptr<juce::Component> createSelectionEditor (juce::Component* current) { return createEditor (current); }

    /** False while the lock parameter is on: the item then stays when its list is cleared. */
    virtual bool isUnlocked() const;
    bool canBeRemoved() override { return isUnlocked(); }

    /** Runs on every item AudioItemList::addNewItem creates. */
    virtual void itemCreated() {}

    OnOffParameter& getLockParameter() { return *lockParameter; }

    /** The list that holds or last held the item, or null. */
    AudioItemList* getOwnerList() const;

    /** Joins the list's mute/solo set and is prepared with the list's rate and block size once the
        list has a rate. */
    void setOwnerList (AudioItemList* list);

    /** On the owner list's selection: only this item, or this one added. */
    void select (bool only);

    bool wasSelectedWhenTrashed() const { return wasSelected; }

    /** Tells the clients, which then let go, while every part of the item is still there. */
    void aboutToBeDeleted() override;

    void addClient (AudioItemClient* client);
    void removeClient (AudioItemClient* client) { clients.removeAllInstancesOf (client); }

    /** How the editor framework makes the row component of an item; it installs one in the
        EditorServices registry, and until it does, items make no rows. */
    class ListComponentFactory
    {
    public:
        virtual ~ListComponentFactory() = default;
        virtual std::unique_ptr<juce::Component> createListComponent (AudioItem& item) = 0;
    };

private:
    std::unique_ptr<OnOffParameter> lockParameter;
    juce::Array<AudioItemClient*> clients;
    bool wasSelected = false;
    juce::WeakReference<AudioItemList> ownerList;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioItem)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioItem)
};
