#pragma once

#include "framework/model/AudioItem.h"
#include "framework/model/OwnedList.h"

/** The base of every list of AudioItems: it owns and persists its items, makes new ones (it is its
    own item factory), keeps a mute/solo set over them, hands them the processing rate and block
    size, and takes drops of items and tagged items. */
class AudioItemList : public SimpleOwnedList,
                      public virtual XmlAble,
                      public ListItemFactory,
                      public TaggedItemHandler,
                      public virtual PresetListListener,
                      public MuteSoloSet::Listener
{
    VRAKT_XMLABLE (AudioItemList)

    AudioItemList();
    ~AudioItemList() override;

    //==============================================================================
    /** A selected row is filled with the accent colour; the text is the row number and the name. */
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;

    /** The row component of the item; the list box owns it. */
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;

    void listBoxItemClicked (int, const juce::MouseEvent&) override {}
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int) override {}

    //==============================================================================
    /** The item takes this list as owner (joins the set and is prepared), then, under the list's
        lock, is inserted unless it is already here. Objects that are not AudioItems are ignored. */
    void insertItem (ListItem* item, int index) override;

    /** The item leaves the storage, the mute/solo set and the selection; it is not deleted. */
    void removeItem (ListItem* item) override;

    /** Clears with the history, then makes an item of every child the list admits. A child whose id
        is that of an item the clear kept (a locked one) is read into that item instead of adding a
        second one. "selecteditems" is read only with flags 0. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;
    void writeAttributes (juce::XmlElement& element, int flags) const override { writeItems (element, flags); }

    /** Every item, in index order, writes its own element into element. */
    virtual void writeItems (juce::XmlElement& element, int flags) const;

    /** A new item of the list's kind read from xml (a default one for null), appended with history
        (undoable) or without (at once); null when none can be made. */
    virtual AudioItem* createItem (VraktHistory* history, const juce::XmlElement* xml, int flags);

    std::unique_ptr<ListItem> createListItem (const juce::XmlElement* state) override;

    /** A new item for the element (a default one for null), in no list; null when none can be made. */
    virtual std::unique_ptr<AudioItem> newItem (const juce::XmlElement* xml) = 0;

    virtual void selectItem (AudioItem* item);

    virtual bool acceptsChildElement (const juce::XmlElement& child) const { return ! child.hasTagName ("selecteditems"); }

    /** Keeps the processed items current for one item; the typed lists implement it. */
    virtual void updateActiveItem (AudioItem* item, bool removing) = 0;

    virtual juce::String getItemTypeName() const { return "audioitem"; }

    bool acceptsTaggedItem (TaggedItemBase* item) override;
    void handleTaggedItem (TaggedItemBase*) override {}

    /** A menu of the items (the last on top), "none" unless the list always has an item, and "new";
        dismissed, it gives current back. */
    virtual AudioItem* chooseItem (AudioItem* current);

    virtual AudioItem* getFirstSelectedItem();

    /** A new default item, selected alone; without one the open transaction is rolled back. */
    ListItem* addNewItem (VraktHistory* history) override;

    /** The last item with that id, or null. */
    virtual AudioItem* findItemById (const juce::Uuid& id) const;

    virtual AudioItem* getDefaultItem();
    virtual std::unique_ptr<AudioItem> createDefaultItem() { return newItem (nullptr); }

    /** Drags that carry a tagged item of the list's item type. */
    bool isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag) override;

    /** Every dragged tagged item of the item type that parses becomes a new item, each in a "load
        preset" transaction of the drag's history (at once without one). */
    void itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

    /** Stores both and prepares every item, the last first; items added later are prepared with them. */
    virtual void prepareItems (int blockSize, double sampleRate);
    virtual void releaseItems();

    //==============================================================================
    MuteSoloSet& getMuteSoloSet() { return *muteSoloSet; }
    double getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }
    bool alwaysHasItem() const { return alwaysHasItemFlag; }

    /** Every selected item, the last first, without undo. */
    void setMutedForSelection (bool on);
    void setSoloedForSelection (bool on);

    AudioItem* getAudioItem (int index) const { return dynamic_cast<AudioItem*> (getItem (index)); }

protected:
    /** For lists that must always keep an item: no "none" choice, and the first is the default. */
    bool alwaysHasItemFlag = false;

private:
    /** The selection, the last entry first. */
    void forEachSelectedItem (const std::function<void (AudioItem&)>& action);
    void readIntoKeptItem (AudioItem& kept, const juce::XmlElement& child, int flags, VraktHistory* history);

    std::unique_ptr<MuteSoloSet> muteSoloSet;
    double sampleRate = 0.0;
    int blockSize = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioItemList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioItemList)
};
