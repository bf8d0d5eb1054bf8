/*
 * A source finds its manager by walking up from a component, remembers it and one scene weakly,
 * and becomes current by being pushed on that scene. Suspending takes it off and records whether
 * it was on top, so that activateIfPending can push it back.
 */
#include "ContextEditorSource.h"

ContextEditorSource::~ContextEditorSource()
{
    // Stacks hold plain pointers: a deleted source must not stay in one.
    if (auto* s = scene.get())
        s->remove (this);

    // Changing scenes does not take the source off the earlier one, so every scene is searched.
    if (auto* m = manager.get())
        m->removeFromAllScenes (this);

    masterReference.clear();
}

void ContextEditorSource::mouseDown (const juce::MouseEvent& e)
{
    if (auto* m = ContextEditorManager::Source::findAbove (e.originalComponent))
        activateIn (m);
}

void ContextEditorSource::componentParentHierarchyChanged (juce::Component& component)
{
    // With no manager above, the one already known stays.
    if (auto* m = ContextEditorManager::Source::findAbove (&component))
        manager = m;

    if (auto* m = manager.get())
        if (auto* current = m->getCurrentScene(); current != nullptr && current != scene.get())
            scene = current;

    activateIfPending();
}

void ContextEditorSource::activateIfPending()
{
    if (pendingActivation)
        if (auto* s = scene.get())
            s->push (this);

    pendingActivation = false;
}

bool ContextEditorSource::suspendContextEditor()
{
    if (auto* s = scene.get())
    {
        // Must be read before the remove, which would make it false.
        pendingActivation = s->isCurrent (this);
        s->remove (this);
    }
    else if (auto* m = manager.get())
    {
        pendingActivation = m->removeFromAllScenes (this);
    }
    else
    {
        pendingActivation = false;
    }

    return pendingActivation;
}

void ContextEditorSource::attachToNearestManager (juce::Component* component)
{
    if (auto* m = ContextEditorManager::Source::findAbove (component))
        activateIn (m);
}

void ContextEditorSource::activateIn (ContextEditorManager* m)
{
    manager = m;

    if (m != nullptr)
        activateInScene (m->getCurrentScene());
}

void ContextEditorSource::activateInScene (ContextEditorManagerScene* s)
{
    // A null scene keeps the remembered one, and the push below goes there.
    if (s != nullptr && s != scene.get())
        scene = s;

    if (auto* current = scene.get())
        current->push (this);
}
