#pragma once

#include "framework/model/DropZone.h"

class AudioDragAndDropContainer;
class HalvornTreeItemDragAndDropComponent;

/** The drop-target part a component carries. Registered with the window's container it learns when a
    drag starts and ends, so that it can show whether it wants that drag. */
class AudioDragAndDropTarget : public juce::DragAndDropTarget,
                               public juce::FileDragAndDropTarget,
                               public juce::ComponentListener
{
public:
    /** Told about drops on the target. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void dropReceived (int x, int y, HalvornTreeItemDragAndDropComponent* drag) = 0;
    };

    AudioDragAndDropTarget() = default;
    ~AudioDragAndDropTarget() override;

    /** Chain-element drags are wanted when acceptsChainElements says so; browser-file drags when the
        drag object's files are wanted. Cached per owner and description. */
    bool isInterestedInDragSource (const SourceDetails& details) override;

    /** Ends the highlight of a DragDescriptions::object drop. */
    void itemDropped (const SourceDetails& details) override;

    bool shouldDrawDragImageWhenOver() override { return true; }

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }

    /** Files from outside reach dropped through the drag object, which then holds them last first. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void fileDragEnter (const juce::StringArray&, int, int) override {}

    virtual bool acceptsChainElements() { return true; }
    virtual bool acceptsBrowserFiles() { return true; }

    /** Tells every listener, the last first. */
    virtual void dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag);

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeAllInstancesOf (listener); }

    /** Leaves the current container and registers with c (once). */
    void setContainer (AudioDragAndDropContainer* c);
    AudioDragAndDropContainer* getContainer() const;

    juce::Component* getOwner() const { return owner.get(); }

    /** Whether the current drag, as the container saw it at its start, is one this target wants. */
    bool isInterested() const { return interested; }
    bool isDragActive() const { return dragActive; }

    /** The zone under the pointer during the current drag, or null. */
    DropZone* getHoveredZone() const { return hoveredZone.get(); }

protected:
    void repaintOwner();

    juce::WeakReference<AudioDragAndDropContainer> container;
    juce::WeakReference<juce::Component> owner;
    juce::StringArray cachedFiles;
    juce::Component* cachedOwner = nullptr;
    juce::String cachedDescription;
    bool cachedAnswer = false;
    bool interested = false;
    bool dragActive = false;
    juce::WeakReference<DropZone> hoveredZone;

private:
    friend class AudioDragAndDropContainer;

    juce::Array<Listener*> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioDragAndDropTarget)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDragAndDropTarget)
};
