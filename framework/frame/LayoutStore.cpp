/*
 * Holds at most one modal component and hands its ownership over when it is replaced or already
 * deleted.
 */
#include "LayoutStore.h"

LayoutStore::~LayoutStore()
{
    // Weak references to the store read null before the component's deletion can run listeners.
    masterReference.clear();
    modalComponent.reset();
}

void LayoutStore::setModalComponent (juce::Component* component)
{
    // Without this return, setting the same component again would delete it through previous and
    // leave modalComponent dangling.
    if (component == modalComponent.get())
        return;

    std::unique_ptr<juce::Component> previous (modalComponent.release());
    modalComponent.reset (component);
}

void LayoutStore::modalComponentDeleted()
{
    [[maybe_unused]] auto* alreadyDeleted = modalComponent.release();
}

void LayoutStore::attachBackdrop (juce::ComponentListener& backdrop)
{
    if (modalComponent != nullptr)
        modalComponent->addComponentListener (&backdrop);
}

void LayoutStore::detachBackdrop (juce::ComponentListener& backdrop)
{
    if (modalComponent != nullptr)
        modalComponent->removeComponentListener (&backdrop);
}
