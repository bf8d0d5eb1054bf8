/*
 * Follows a drag over one owner component, keeps the zone under the pointer in hoveredZone and
 * paints the zones while dragActive and interested are both set. For drags inside the program the
 * container sets these flags at the start; for files from outside fileDragEnter does it. A drop
 * clears them in both cases. Hit tests and painting take their zones from getZonesInUse, so they
 * agree on which zones count.
 */
#include "framework/gui/dnd/HalvornDragAndDropTarget.h"

#include "framework/gui/dnd/AudioDragAndDropContainer.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"

namespace
{
const juce::Colour zoneColour (108, 150, 196);
}

// A null owner gives an empty default zone and no listener.
HalvornDragAndDropTarget::HalvornDragAndDropTarget (juce::Component* ownerComponent)
    : defaultZone (std::make_unique<DropZone> (juce::String(), ownerComponent != nullptr ? ownerComponent->getLocalBounds() : juce::Rectangle<int>()))
{
    owner = ownerComponent;
    // The default zone has an array of its own so that getZonesInUse can return either set by
    // reference.
    defaultZones.add (defaultZone.get());

    if (ownerComponent != nullptr)
        ownerComponent->addComponentListener (this);
}

HalvornDragAndDropTarget::~HalvornDragAndDropTarget()
{
    // The owner may be deleted first; the weak reference is then null and there is nothing to
    // unhook.
    if (auto* o = owner.get())
        o->removeComponentListener (this);
}

bool HalvornDragAndDropTarget::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();

    // Asked anew on each call, without the base class's cache, because the drag object's content
    // can differ under the same description.
    if (description == DragDescriptions::source)
        cachedAnswer = acceptsDrag (HalvornTreeItemDragAndDropComponent::getInstance());
    else
        cachedAnswer = (acceptsTreeItems() && description == DragDescriptions::treeItem)
                       || (description == DragDescriptions::chainElement && acceptsChainElements());

    return cachedAnswer;
}

void HalvornDragAndDropTarget::itemDragEnter (const SourceDetails&)
{
    repaintOwner();
}

const juce::Array<DropZone*>& HalvornDragAndDropTarget::getZonesInUse()
{
    // One added zone is enough to put the default zone out of use.
    if (! zones.isEmpty())
        return zones;

    // The owner may have been resized since the last call, and componentMovedOrResized does
    // nothing, so the area is brought up to date here.
    if (auto* o = owner.get())
        defaultZone->setArea (o->getLocalBounds());

    return defaultZones;
}

void HalvornDragAndDropTarget::itemDragMove (const SourceDetails& details)
{
    const auto& inUse = getZonesInUse();

    // The last added zone is tried first: if A and then B were added and both contain the pointer,
    // B is hovered.
    for (int i = inUse.size(); --i >= 0;)
    {
        auto* zone = inUse.getUnchecked (i);

        if (zone->contains (details.localPosition))
        {
            // Move calls come in quick succession, so only a change of zone repaints.
            if (zone != hoveredZone.get())
            {
                hoveredZone = zone;
                repaintOwner();
            }
            return;
        }
    }
}

// Does for file drags what itemDragMove does for the program's own, with the same search order;
// file drags bring a plain point and no SourceDetails.
void HalvornDragAndDropTarget::hoverAt (juce::Point<int> position)
{
    const auto& inUse = getZonesInUse();

    for (int i = inUse.size(); --i >= 0;)
    {
        if (auto* zone = inUse.getUnchecked (i); zone->contains (position))
        {
            if (zone != hoveredZone.get())
            {
                hoveredZone = zone;
                repaintOwner();
            }

            return;
        }
    }
}

void HalvornDragAndDropTarget::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    // A file drag from outside triggers no dragOperationStarted, so the flags are set here.
    interested = isInterestedInFileDrag (files);
    dragActive = true;
    hoveredZone = nullptr;
    hoverAt ({ x, y });
    repaintOwner();
}

void HalvornDragAndDropTarget::fileDragMove (const juce::StringArray&, int x, int y)
{
    hoverAt ({ x, y });
}

void HalvornDragAndDropTarget::fileDragExit (const juce::StringArray&)
{
    // No end-of-drag call follows for outside files, so leaving the owner has to end the whole
    // highlight.
    interested = dragActive = false;
    hoveredZone = nullptr;
    repaintOwner();
}

void HalvornDragAndDropTarget::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The state is already that of a finished drag when the base method calls dropped, whatever
    // the owner does there.
    interested = dragActive = false;
    hoveredZone = nullptr;
    repaintOwner();
    AudioDragAndDropTarget::filesDropped (files, x, y);
}

void HalvornDragAndDropTarget::itemDragExit (const SourceDetails&)
{
    // The flags stay set: the drag is still under way, and the zones remain visible until the
    // container reports its end.
    hoveredZone = nullptr;
    repaintOwner();
}

void HalvornDragAndDropTarget::itemDropped (const SourceDetails& details)
{
    auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();
    drag->setSourceHistory (HistorySource::findHistory (owner.get()));

    const auto description = details.description.toString();

    // Only these two kinds reach dropped; the base method called for the others tells no listener.
    if (description == DragDescriptions::source || description == DragDescriptions::treeItem)
        dropped (details.localPosition.x, details.localPosition.y, drag);
    else
        AudioDragAndDropTarget::itemDropped (details);

    // Comes after dropped, so the tagged item hears of the drop once it has been handled.
    drag->notifyLastTaggedItem();
    interested = dragActive = false;
    repaintOwner();
}

void HalvornDragAndDropTarget::componentParentHierarchyChanged (juce::Component&)
{
    // Tries again at each hierarchy change until a container is found, then keeps that one for as
    // long as it exists.
    if (getContainer() == nullptr)
        setContainer (AudioDragAndDropContainer::findOutermost (owner.get()));
}

bool HalvornDragAndDropTarget::acceptsDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    // The cast succeeds only if the derived class is also a TaggedItemHandler; without that every
    // such drag is refused.
    if (auto* handler = dynamic_cast<TaggedItemHandler*> (this))
        return drag != nullptr && drag->isAnyTaggedItemAcceptedBy (handler);

    return false;
}

void HalvornDragAndDropTarget::paintDropZones (juce::Graphics& g)
{
    if (! (dragActive && interested) || owner == nullptr)
        return;

    const auto& inUse = getZonesInUse();

    for (int i = inUse.size(); --i >= 0;)
    {
        auto* zone = inUse.getUnchecked (i);
        const auto area = zone->getArea();

        // The hovered zone gets about two thirds opacity, the others one third.
        g.setColour (zoneColour.withAlpha (zone == hoveredZone.get() ? 0.666f : 0.333f));
        g.fillRect (area);
        g.drawRect (area.toFloat(), 1.0f);
        g.drawFittedText (zone->getName(), area, juce::Justification::centred, 2, 0.0f);
    }
}
