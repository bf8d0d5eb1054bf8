/*
 * Decides whether a drag is wanted, passes drops on to listeners and keeps the target registered
 * with at most one container. Files dropped from outside are first put into the shared drag object
 * and then go through dropped, so receivers handle them like a drag from inside.
 */
#include "framework/gui/dnd/AudioDragAndDropTarget.h"

#include "framework/gui/dnd/AudioDragAndDropContainer.h"
#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"

AudioDragAndDropTarget::~AudioDragAndDropTarget()
{
    // The container holds plain pointers to its targets, so the target must sign off before it
    // goes.
    setContainer (nullptr);
    masterReference.clear();
}

bool AudioDragAndDropTarget::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    const bool browserFiles = description == DragDescriptions::browserFiles;

    // Browser drags skip the cache: their description stays the same while the files can differ.
    if (! browserFiles && cachedOwner == owner.get() && description == cachedDescription)
        return cachedAnswer;

    cachedDescription = description;
    cachedOwner = owner.get();

    if (browserFiles)
    {
        // A browser drag's files are carried by the drag object like those of every other drag.
        cachedFiles = HalvornTreeItemDragAndDropComponent::getInstance()->getDraggedFiles();
        cachedAnswer = (acceptsBrowserFiles() || acceptsChainElements()) && isInterestedInFileDrag (cachedFiles);
    }
    else
    {
        // Only the chain-element description can get true here.
        cachedAnswer = description == DragDescriptions::chainElement && acceptsChainElements();
    }

    return cachedAnswer;
}

void AudioDragAndDropTarget::itemDropped (const SourceDetails& details)
{
    if (details.description.toString() == DragDescriptions::object)
        interested = dragActive = false;
}

void AudioDragAndDropTarget::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Starts from a cleared object so that files of an earlier drag do not join this drop.
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();

    for (int i = files.size(); --i >= 0;)
        drag->addDraggedFile (files[i]);

    dropped (x, y, drag);
}

void AudioDragAndDropTarget::dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag)
{
    // Counting down lets a listener remove itself while it is being told.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->dropReceived (x, y, drag);
}

void AudioDragAndDropTarget::setContainer (AudioDragAndDropContainer* c)
{
    auto* old = container.get();

    if (c == old)
        return;

    // The reference is weak, so old is null once that container is gone.
    if (old != nullptr)
        old->targets.removeAllInstancesOf (this);

    container = c;

    if (c != nullptr)
        c->targets.addIfNotAlreadyThere (this);
}

AudioDragAndDropContainer* AudioDragAndDropTarget::getContainer() const
{
    return container.get();
}

void AudioDragAndDropTarget::repaintOwner()
{
    if (auto* o = owner.get())
        o->repaint();
}
