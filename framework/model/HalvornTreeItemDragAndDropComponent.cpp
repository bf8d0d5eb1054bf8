/*
 * Collects what a drag carries and answers the questions a drop asks about it. A drag begins with
 * getClearedInstance, is filled through the add methods, which turn each object into one record of
 * weak references, and is handed by startDrag to the registered starter. The readers then walk
 * those records: lists of live objects keep the order of adding, while lookups for a single item
 * go backwards, so the latest match wins. Records of deleted objects stay in the list and are
 * skipped by the readers, though their icons are still drawn.
 */
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"

#include "framework/model/AudioItem.h"
#include "framework/model/EditorServices.h"
#include "framework/model/GuardedXml.h"
#include "framework/model/IconProvider.h"
#include "framework/model/VraktHistory.h"

JUCE_IMPLEMENT_SINGLETON (HalvornTreeItemDragAndDropComponent)

HalvornTreeItemDragAndDropComponent::~HalvornTreeItemDragAndDropComponent()
{
    // Resets the singleton's pointer, which would otherwise still point here once JUCE has deleted
    // this object at shutdown.
    clearSingletonInstance();
}

HalvornTreeItemDragAndDropComponent* HalvornTreeItemDragAndDropComponent::getClearedInstance()
{
    auto* drag = getInstance();
    const juce::ScopedLock sl (drag->lock);
    drag->clear();
    return drag;
}

void HalvornTreeItemDragAndDropComponent::clear()
{
    draggedObjects.clear();
    draggedObjects.shrink_to_fit();
    files.clear();
    ownedCopies.clear();
}

void HalvornTreeItemDragAndDropComponent::addDraggedItem (AudioItem* item)
{
    addDraggedObject (item);
}

void HalvornTreeItemDragAndDropComponent::addDraggedObject (DraggableObject* object)
{
    if (object == nullptr)
        return;

    auto* item = dynamic_cast<AudioItem*> (object);
    // An object that is an AudioItem is not recorded as a tagged item even if it is both, so
    // getTaggedItems leaves it out. Its role as a TaggedItemSource is recorded either way.
    draggedObjects.push_back ({ item, item == nullptr ? dynamic_cast<TaggedItemBase*> (object) : nullptr, item != nullptr, dynamic_cast<TaggedItemSource*> (object), object->getIconName(), object });
}

void HalvornTreeItemDragAndDropComponent::addDraggedFile (const juce::String& path)
{
    files.add (path);
}

void HalvornTreeItemDragAndDropComponent::addDraggedTaggedItem (const TaggedItemBase& item)
{
    // The copy gets its owner before anything else is called on it; clear deletes it later. A null
    // from createDraggable produces no record.
    auto* copy = ownedCopies.add (item.createDraggable().release());

    if (copy == nullptr)
        return;

    // This comes before the record is made, so the icon name read below reflects whatever
    // addedToDrag changed.
    if (auto* tagged = dynamic_cast<TaggedItemBase*> (copy))
        tagged->addedToDrag();

    draggedObjects.push_back ({ nullptr, dynamic_cast<TaggedItemBase*> (copy), false, dynamic_cast<TaggedItemSource*> (copy), copy->getIconName(), copy });
}

void HalvornTreeItemDragAndDropComponent::setSourceHistory (VraktHistory* history)
{
    // The clear method leaves this in place, so a drag that needs another history has to set it.
    sourceHistory = history;
}

VraktHistory* HalvornTreeItemDragAndDropComponent::getSourceHistory() const
{
    return sourceHistory.get();
}

juce::StringArray HalvornTreeItemDragAndDropComponent::getAllDragDescriptions() const
{
    auto descriptions = files;

    // Walking ownedCopies rather than draggedObjects means that objects added through
    // addDraggedObject contribute no text. A text equal to a path or to an earlier copy's text is
    // dropped, but paths repeated within files stay.
    for (auto* copy : ownedCopies)
        if (auto* tagged = dynamic_cast<TaggedItemBase*> (copy))
            descriptions.addIfNotAlreadyThere (tagged->getContentText());

    return descriptions;
}

juce::Array<TaggedItemBase*> HalvornTreeItemDragAndDropComponent::getTaggedItems() const
{
    juce::Array<TaggedItemBase*> tagged;

    for (const auto& dragged : draggedObjects)
        if (! dragged.isItem)
            if (auto* t = dragged.tagged.get())
                tagged.add (t);

    return tagged;
}

bool HalvornTreeItemDragAndDropComponent::containsTaggedItemOfType (const juce::String& type) const
{
    for (auto* tagged : getTaggedItems())
        if (tagged->getTypeText() == type)
            return true;

    return false;
}

std::unique_ptr<juce::XmlElement> HalvornTreeItemDragAndDropComponent::createXmlOfType (const juce::String& type) const
{
    const auto tagged = getTaggedItems();

    // Only the latest item of the type is tried: if its text does not parse, the answer is null
    // even when an earlier one would.
    for (int i = tagged.size(); --i >= 0;)
        if (tagged.getUnchecked (i)->getTypeText() == type)
            return GuardedXml::parse (tagged.getUnchecked (i)->getContentText());

    return nullptr;
}

bool HalvornTreeItemDragAndDropComponent::isAnyTaggedItemAcceptedBy (TaggedItemHandler* handler) const
{
    if (handler == nullptr)
        return false;

    const auto tagged = getTaggedItems();

    for (int i = tagged.size(); --i >= 0;)
        if (handler->acceptsTaggedItem (tagged.getUnchecked (i)))
            return true;

    return false;
}

juce::Array<TaggedItemBase*> HalvornTreeItemDragAndDropComponent::getTaggedItemsFor (TaggedItemHandler* handler) const
{
    const auto tagged = getTaggedItems();
    juce::Array<TaggedItemBase*> lastFirst;

    for (int i = tagged.size(); --i >= 0;)
    {
        if (handler != nullptr)
            handler->acceptsTaggedItem (tagged.getUnchecked (i));

        lastFirst.add (tagged.getUnchecked (i));
    }

    return lastFirst;
}

juce::Array<DraggableObject*> HalvornTreeItemDragAndDropComponent::getDraggedObjects() const
{
    juce::Array<DraggableObject*> objects;

    for (const auto& dragged : draggedObjects)
        if (auto* object = dragged.object.get())
            objects.add (object);

    return objects;
}

AudioItem* HalvornTreeItemDragAndDropComponent::getDraggedAudioItem() const
{
    for (auto it = draggedObjects.rbegin(); it != draggedObjects.rend(); ++it)
        if (auto* item = it->item.get())
            return item;

    return nullptr;
}

void HalvornTreeItemDragAndDropComponent::notifyLastTaggedItem()
{
    const auto tagged = getTaggedItems();

    // Deleted objects are already missing from this list, so the one told is the last that still
    // lives.
    if (! tagged.isEmpty())
        tagged.getLast()->dragExitedOrDropped();
}

juce::Array<AudioItem*> HalvornTreeItemDragAndDropComponent::getDraggedAudioItems() const
{
    juce::Array<AudioItem*> items;

    for (const auto& dragged : draggedObjects)
        if (auto* item = dragged.item.get())
            items.add (item);

    return items;
}

TaggedItemSource* HalvornTreeItemDragAndDropComponent::getDraggedTaggedItemSource() const
{
    for (auto it = draggedObjects.rbegin(); it != draggedObjects.rend(); ++it)
        if (auto* source = it->taggedSource.get())
            return source;

    return nullptr;
}

juce::String HalvornTreeItemDragAndDropComponent::getTextOfType (const juce::String& type) const
{
    // The most recent one, as createXmlOfType reads it: a drop takes the last thing dragged.
    const auto tagged = getTaggedItems();

    for (int i = tagged.size(); --i >= 0;)
        if (tagged.getUnchecked (i)->getTypeText() == type)
            return tagged.getUnchecked (i)->getContentText();

    return {};
}

//==============================================================================
void HalvornTreeItemDragAndDropComponent::paint (juce::Graphics& g, int height) const
{
    const auto h = (float) height;

    // The square follows the record's index, so a deleted object keeps its place, and a missing
    // icon leaves a gap. With a height of 20 the third record is drawn at x = 40.
    for (size_t i = 0; i < draggedObjects.size(); ++i)
        if (auto icon = IconProvider::createIconFor (draggedObjects[i].iconName, false))
            icon->drawWithin (g, { h * (float) i, 0.0f, h, h }, juce::RectanglePlacement::centred, 1.0f);
}

juce::Image HalvornTreeItemDragAndDropComponent::createDragImage (int iconSize) const
{
    const int n = files.size() + (int) draggedObjects.size();
    // Two files and one object at size 24 give an image of 72 by 24: the icon takes the first 24
    // pixels and the remaining 48 stay transparent. An empty drag would be 0 wide, so both sides
    // are raised to at least 1.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, iconSize * n), juce::jmax (1, iconSize), true);
    juce::Graphics g (image);
    paint (g, iconSize);
    return image;
}

bool HalvornTreeItemDragAndDropComponent::startDrag (juce::Component* from)
{
    if (auto* starter = EditorServices::find<DragStarter>())
        return starter->startDrag (*this, from);

    return false;
}
