/*
 * Starts drags on JUCE's drag machinery and relays their start and end to the targets that have
 * put themselves into the shared targets array. The start call asks every target once whether it
 * wants the drag and stores the answer in the target; the end call clears it. When a drag leaves
 * the window, its files come from the shared drag object.
 */
#include "framework/gui/dnd/AudioDragAndDropContainer.h"

#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"

AudioDragAndDropContainer::~AudioDragAndDropContainer()
{
    // From here on weak references read null, so a target that outlives the container does not
    // touch the destroyed array.
    masterReference.clear();
}

void AudioDragAndDropContainer::startDrag (const juce::String& newDescription, juce::Component* newSource, const juce::Image& image, const juce::Point<int>* imageOffset)
{
    // Both members must be set before startDragging, which calls dragOperationStarted, where they
    // are read.
    source = newSource;
    description = newDescription;
    startDragging (newDescription, newSource, juce::ScaledImage (image), false, imageOffset);
}

AudioDragAndDropContainer* AudioDragAndDropContainer::findOutermost (juce::Component* c)
{
    AudioDragAndDropContainer* outermost = nullptr;

    // The walk goes on past the first match: with A inside B, both containers, the result is B. c
    // itself counts.
    for (; c != nullptr; c = c->getParentComponent())
        if (auto* container = dynamic_cast<AudioDragAndDropContainer*> (c))
            outermost = container;

    return outermost;
}

bool AudioDragAndDropContainer::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details, juce::StringArray& files, bool& canMoveFiles)
{
    if (details.description.toString() == DragDescriptions::source)
    {
        auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();

        // The drag also carries content texts (XML of tagged copies); the system must only ever be
        // offered real files, and never move them away from where the program expects them.
        for (const auto& text : drag->getAllDragDescriptions())
            if (juce::File::isAbsolutePath (text) && juce::File (text).existsAsFile())
                files.addIfNotAlreadyThere (text);

        // Emptied only after the loop, which reads its texts from this object.
        drag->clear();
    }

    // Other descriptions leave files as it came in; JUCE starts an external drag only when the
    // list is not empty.
    canMoveFiles = false;
    return true;
}

void AudioDragAndDropContainer::setCursor (const juce::MouseCursor& cursor)
{
    // None of the container's own bases is a Component, so the cursor changes only if a derived
    // class is one too.
    if (auto* component = dynamic_cast<juce::Component*> (this))
        component->setMouseCursor (cursor);
}

void AudioDragAndDropContainer::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&)
{
    setCursor (juce::MouseCursor::DraggingHandCursor);

    // Counting down lets a target unregister itself during its call without another being skipped.
    for (int i = targets.size(); --i >= 0;)
    {
        auto* target = targets[i];

        if (target == nullptr)
            continue;

        // The details carry no position, so a target has to answer without one.
        const juce::DragAndDropTarget::SourceDetails details (description, source.get(), {});
        target->dragActive = true;
        target->interested = target->isInterestedInDragSource (details);
        target->hoveredZone = nullptr;
        target->repaintOwner();
    }
}

void AudioDragAndDropContainer::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    setCursor (juce::MouseCursor::NormalCursor);

    for (int i = targets.size(); --i >= 0;)
    {
        if (auto* target = targets[i])
        {
            target->interested = target->dragActive = false;
            target->repaintOwner();
        }
    }
}
