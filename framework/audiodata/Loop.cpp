/*
 * Keeps the markers and regions that lie on a loop, adds those read from XML and passes gestures
 * on the view to the listeners. Membership and ownership are separate: markers and regions list
 * what is on the loop, while ownMarkers and ownRegions hold what the loop made itself and must
 * free. Items that know their loop call back into its removal methods from their destructors, so
 * removal has to cope with being entered again.
 */
#include "framework/audiodata/Loop.h"

Loop::Loop (Part* ownerPart)
    : owner (ownerPart)
{
}

Loop::~Loop()
{
    // Weak references to the loop turn null first, so the owned items freed with the members do
    // not call back into it.
    masterReference.clear();

    for (int i = regions.size(); --i >= 0;)
        if (auto* region = regions[i])
            region->setPart (nullptr);
}

double Loop::getLength() const
{
    if (auto* o = owner.get())
        return o->getLength();

    return 0.0;
}

void Loop::addMarker (Marker* marker)
{
    if (marker == nullptr || markers.contains (marker))
        return;

    marker->setLoop (this);
    markers.add (marker);
    sendChangeMessage();
}

Marker* Loop::addMarkerAt (double position)
{
    auto* marker = ownMarkers.add (new Marker (this, {}));
    marker->setPosition (true, position);
    markers.add (marker);
    return marker;
}

template <typename Item>
void Loop::takeOut (juce::Array<Item*>& items, juce::OwnedArray<Item>& made, Item* item, bool deleteIt)
{
    if (! items.contains (item))
        return;

    // The item leaves the list before it is deleted: its destructor calls this again with deleteIt
    // false, and that call then ends at the check above.
    items.removeAllInstancesOf (item);

    if (deleteIt)
    {
        if (made.contains (item))
            made.removeObject (item, true);
        else
            delete item;
    }
    else
    {
        item->setLoop (nullptr);
        item->removeClassMessageListener (this);
        // Lets go without deleting, since the caller keeps the item or is its destructor.
        made.removeObject (item, false);
    }

    sendChangeMessage();
}

void Loop::removeMarker (Marker* marker, bool deleteIt)
{
    takeOut (markers, ownMarkers, marker, deleteIt);
}

void Loop::addRegion (Region* region)
{
    if (region == nullptr || regions.contains (region))
        return;

    region->setLoop (this);
    region->getStartMarker().setLoop (this);
    region->getEndMarker().setLoop (this);
    region->addClassMessageListener (this);
    regions.add (region);
    sendChangeMessage();
}

void Loop::removeRegion (Region* region, bool deleteIt)
{
    takeOut (regions, ownRegions, region, deleteIt);
}

void Loop::notifyRegionSelected (juce::Component* source, double start, double end)
{
    // Counting down with the bounds-checked [] allows a listener to remove itself during its call.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->regionSelected (source, start, end);
}

void Loop::notifyMarkerPlaced (juce::Component* source, double position)
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->markerPlaced (source, position);
}

void Loop::notifyMarkerReleased (Marker* marker, const juce::MouseEvent& event)
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->markerReleased (marker, event);
}

void Loop::readFromXml (const juce::XmlElement& loop)
{
    for (auto* child : loop.getChildIterator())
    {
        if (child->hasTagName ("marker"))
        {
            addMarkerAt ((float) child->getDoubleAttribute ("position", 0.0));
        }
        else if (child->hasTagName ("region"))
        {
            auto* region = ownRegions.add (new Region (this));
            // The start comes first because setLength measures from it: start 0.25 and length 0.5
            // put the end at 0.75.
            region->setStart (true, (float) child->getDoubleAttribute ("start", 0.0));
            region->setLength (true, (float) child->getDoubleAttribute ("length", 0.0));
            addRegion (region);
        }
    }
}
