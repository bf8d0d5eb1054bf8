#pragma once

#include "framework/audiodata/Region.h"

class LoopGUI;

/** Hears what is done on a loop's view. */
class LoopListener
{
public:
    virtual ~LoopListener() = default;

    /** A span was selected on the view. */
    virtual void regionSelected (juce::Component* /*source*/, double /*start*/, double /*end*/) {}

    /** A position was picked on the view. */
    virtual void markerPlaced (juce::Component* /*source*/, double /*position*/) {}

    /** The drag of a marker's handle ended. */
    virtual void markerReleased (Marker*, const juce::MouseEvent&) {}

    /** Lets a listener draw over a region's view. */
    virtual void paintRegion (Region*, juce::Graphics&, const juce::Rectangle<int>& /*bounds*/) {}
};

/** A part that carries markers and regions (which it does not own) and tells its listeners about the
    gestures made on its view; its length is its owner part's. */
class Loop : public Part,
             public virtual juce::ChangeBroadcaster,
             public ClassMessageBroadcaster,
             public ClassMessageListener,
             public juce::AsyncUpdater
{
public:
    explicit Loop (Part* owner = nullptr);
    ~Loop() override;

    /** The owner part's length, 0 without one. */
    double getLength() const override;

    /** Adds a marker at each "marker" child and a region for each "region" child; the loop owns what it
        makes here. */
    virtual void readFromXml (const juce::XmlElement& loop);
    virtual juce::String getTagName() const { return "loop"; }

    void addMarker (Marker* marker);
    /** A new unnamed marker on this loop, owned by the loop. */
    Marker* addMarkerAt (double position);
    void removeMarker (Marker* marker, bool deleteIt);

    void addRegion (Region* region);
    void removeRegion (Region* region, bool deleteIt);

    int getNumMarkers() const noexcept { return markers.size(); }
    Marker* getMarker (int index) const noexcept { return markers[index]; }
    int getNumRegions() const noexcept { return regions.size(); }
    Region* getRegion (int index) const noexcept { return regions[index]; }

    void addListener (LoopListener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (LoopListener* listener) { listeners.removeAllInstancesOf (listener); }

    /** Tell every listener, the last added first. */
    void notifyRegionSelected (juce::Component* source, double start, double end);
    void notifyMarkerPlaced (juce::Component* source, double position);
    void notifyMarkerReleased (Marker* marker, const juce::MouseEvent& event);

    /** The listener that may draw over region views; null without listeners. */
    LoopListener* getFirstListener() const noexcept { return listeners.getFirst(); }

    /** The state of the view that shows the loop. */
    juce::XmlElement& getGuiState() noexcept { return guiState; }
    void setView (LoopGUI* newView) noexcept { view = newView; }
    LoopGUI* getView() const noexcept { return view; }

    void handleClassMessage (ClassMessageBroadcaster*, int) override {}
    void handleAsyncUpdate() override {}

private:
    template <typename Item>
    void takeOut (juce::Array<Item*>& items, juce::OwnedArray<Item>& made, Item* item, bool deleteIt);

    juce::XmlElement guiState { "guistate" };
    LoopGUI* view = nullptr;
    juce::WeakReference<Part> owner;
    juce::Array<Region*> regions;
    juce::Array<Marker*> markers;
    juce::Array<LoopListener*> listeners;
    juce::OwnedArray<Marker> ownMarkers;
    juce::OwnedArray<Region> ownRegions;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Loop)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Loop)
};
