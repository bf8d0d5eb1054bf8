#pragma once

#include "framework/gui/dnd/AudioDragAndDropTarget.h"

/** A drop target bound to its owner component, with named drop zones: it highlights the zone under
    the pointer and hands drops to the owner through dropped. Without zones the whole owner is one. */
class HalvornDragAndDropTarget : public AudioDragAndDropTarget
{
public:
    explicit HalvornDragAndDropTarget (juce::Component* owner);
    ~HalvornDragAndDropTarget() override;

    /** The program's own drags when acceptsDrag takes the drag object's content; tree items and chain
        elements when their hooks say so. */
    bool isInterestedInDragSource (const SourceDetails& details) override;

    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;

    /** Files dragged in from outside the program show the zones as the program's own drags do. */
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Points the drag's history at the owner's window before the drop is handed on, so the drop's
        transactions land in the history of the window that receives it. */
    void itemDropped (const SourceDetails& details) override;

    bool shouldDrawDragImageWhenOver() override { return true; }

    /** Owners replace it. */
    void dropped (int, int, HalvornTreeItemDragAndDropComponent*) override {}

    /** Registers with the outermost container above the owner once the owner has one. */
    void componentParentHierarchyChanged (juce::Component& component) override;

    void componentMovedOrResized (juce::Component&, bool, bool) override {}

    /** Whether the drag holds a tagged item that this object, as a TaggedItemHandler, takes. */
    virtual bool acceptsDrag (HalvornTreeItemDragAndDropComponent* drag);
    virtual bool acceptsTreeItems() { return true; }

    /** Zones are not owned; the owner keeps them alive and lays them out. */
    void addDropZone (DropZone* zone) { zones.addIfNotAlreadyThere (zone); }

    /** Fills the zones while a wanted drag is under way; owners call it from paintOverChildren. */
    void paintDropZones (juce::Graphics& g);

private:
    const juce::Array<DropZone*>& getZonesInUse();
    void hoverAt (juce::Point<int> position);

    juce::Array<DropZone*> zones;
    juce::Array<DropZone*> defaultZones;
    std::unique_ptr<DropZone> defaultZone;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvornDragAndDropTarget)
};
