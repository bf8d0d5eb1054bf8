#pragma once

#include "framework/model/TaggedItemBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AudioItem;
class VraktHistory;

/** The one object that holds what is being dragged inside the program: file paths, dragged objects
    (items, owned copies of tagged items), the undo history drops record into and the modifier keys
    of the mouse event that began the drag. The framework's drag itself only says
    DragDescriptions::source.

    Its contents stay readable after a drag ends, until the next getClearedInstance or clear. */
class HalvornTreeItemDragAndDropComponent final : private juce::DeletedAtShutdown
{
public:
    ~HalvornTreeItemDragAndDropComponent() override;

    // getInstance: the drag object, created on first use under the singleton's lock.
    JUCE_DECLARE_SINGLETON (HalvornTreeItemDragAndDropComponent, false)

    /** The drag object emptied of whatever the previous drag left; every drag starts with it. */
    static HalvornTreeItemDragAndDropComponent* getClearedInstance();

    /** Deletes the owned copies and empties the file and object lists; the modifier keys stay. */
    void clear();

    void addDraggedItem (AudioItem* item);
    void addDraggedObject (DraggableObject* object);
    void addDraggedFile (const juce::String& path);

    /** Drags a copy of the item (owned here), which is told it joined the drag. */
    void addDraggedTaggedItem (const TaggedItemBase& item);

    /** Held weakly: null once the history is gone. */
    void setSourceHistory (VraktHistory* history);
    VraktHistory* getSourceHistory() const;

    /** The modifier keys of the mouse event that began the drag, recorded by whoever starts it. */
    void setDragModifiers (juce::ModifierKeys modifiers) { dragModifiers = modifiers; }
    juce::ModifierKeys getDragModifiers() const { return dragModifiers; }

    juce::StringArray getDraggedFiles() const { return files; }

    /** The file paths, then the content texts of the owned copies, each text once. */
    juce::StringArray getAllDragDescriptions() const;

    bool containsTaggedItemOfType (const juce::String& type) const;

    /** The content of the last dragged tagged item of that type, parsed; null when there is none or
        it does not parse. */
    std::unique_ptr<juce::XmlElement> createXmlOfType (const juce::String& type) const;

    /** Asks the handler about every dragged tagged item, the last first; true at the first it takes. */
    bool isAnyTaggedItemAcceptedBy (TaggedItemHandler* handler) const;

    /** The dragged tagged items, the last first; each is shown to the handler, whose answer does not
        filter them. */
    juce::Array<TaggedItemBase*> getTaggedItemsFor (TaggedItemHandler* handler) const;

    /** The most recently added dragged object that is an AudioItem, or null. */
    AudioItem* getDraggedAudioItem() const;

    /** The dragged objects that still live, in the order they were added. */
    juce::Array<DraggableObject*> getDraggedObjects() const;
    /** The dragged objects that are AudioItems and still live, in the order they were added. */
    juce::Array<AudioItem*> getDraggedAudioItems() const;

    /** The most recently added dragged object that is a TaggedItemSource, or null. */
    TaggedItemSource* getDraggedTaggedItemSource() const;

    /** The content of the most recently dragged tagged item of that type, or an empty text. */
    juce::String getTextOfType (const juce::String& type) const;

    int getNumDraggedObjects() const { return (int) draggedObjects.size(); }

    //==============================================================================
    /** The drag image: one square of the height per file and dragged object, each dragged object's
        icon (through the registered icon provider) in its own square, files left empty. */
    void paint (juce::Graphics& g, int height) const;

    /** A new image of the drag, iconSize high and iconSize per file and object wide. */
    juce::Image createDragImage (int iconSize) const;

    /** Starts the program's drag of this object from the component (inside a mouse-down or drag
        callback); false without the editor layer, outside an editor or while a drag runs. */
    bool startDrag (juce::Component* from);

    /** How the editor layer starts drags: the model holds no view. */
    class DragStarter
    {
    public:
        virtual ~DragStarter() = default;
        virtual bool startDrag (HalvornTreeItemDragAndDropComponent& drag, juce::Component* from) = 0;
    };

    /** Tells the most recently added dragged tagged item that the drag left the window or dropped. */
    void notifyLastTaggedItem();

private:
    HalvornTreeItemDragAndDropComponent() = default;

    /** Held weakly, so that one deleted while its drag is still readable is skipped and a drop of
        it finds nothing. Only items and tagged items are ever read back. */
    struct DraggedObject
    {
        juce::WeakReference<AudioItem> item;
        juce::WeakReference<TaggedItemBase> tagged;
        bool isItem;
        juce::WeakReference<TaggedItemSource> taggedSource;

        // Taken when the object joins: the image never touches an object that may be gone.
        juce::String iconName;
        juce::WeakReference<DraggableObject> object;
    };

    juce::Array<TaggedItemBase*> getTaggedItems() const;

    juce::CriticalSection lock;
    juce::ModifierKeys dragModifiers;
    juce::WeakReference<VraktHistory> sourceHistory;
    std::vector<DraggedObject> draggedObjects;
    juce::StringArray files;
    juce::OwnedArray<DraggableObject> ownedCopies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvornTreeItemDragAndDropComponent)
};
