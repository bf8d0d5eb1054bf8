#pragma once

#include "framework/gui/dnd/AudioDragAndDropTarget.h"

/** The drag container of an editor window: it starts drags and tells every target registered with it
    when a drag starts and ends, so targets can show their drop zones meanwhile. */
class AudioDragAndDropContainer : public juce::DragAndDropContainer,
                                  public juce::Timer,
                                  public juce::FileDragAndDropTarget
{
public:
    AudioDragAndDropContainer() = default;
    ~AudioDragAndDropContainer() override;

    void startDrag (const juce::String& description, juce::Component* source, const juce::Image& image, const juce::Point<int>* imageOffset = nullptr);

    /** The outermost container among c and its parents, or null. */
    static AudioDragAndDropContainer* findOutermost (juce::Component* c);

    /** Hands the dragged files that exist to the system, only to be copied, and empties the drag
        object. Texts of tagged copies that are not paths of existing files stay inside. */
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details, juce::StringArray& files, bool& canMoveFiles) override;

    /** Every registered target, the last first, learns whether it wants the drag: once per drag. */
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails& details) override;

    /** Files dragged in from outside go to the targets inside the window. */
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}
    void timerCallback() override {}

    const juce::Array<AudioDragAndDropTarget*>& getTargets() const { return targets; }
    juce::String getDescription() const { return description; }

private:
    friend class AudioDragAndDropTarget;

    void setCursor (const juce::MouseCursor& cursor);

    juce::String description;
    juce::WeakReference<juce::Component> source;
    juce::Array<AudioDragAndDropTarget*> targets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioDragAndDropContainer)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioDragAndDropContainer)
};
