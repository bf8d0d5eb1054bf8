#pragma once

class HalvornTreeItemDragAndDropComponent;

/** A model object that can take what is dragged in the editor (items, files, tagged items). */
class VirtualDragAndDropTarget
{
public:
    virtual ~VirtualDragAndDropTarget() = default;

    virtual bool isInterestedInDrag (HalvornTreeItemDragAndDropComponent*) { return false; }
    virtual void itemsDropped (int /*x*/, int /*y*/, HalvornTreeItemDragAndDropComponent*) {}
};
