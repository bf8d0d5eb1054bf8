/*
 * Each scene registers with its manager when made and unregisters when destroyed; the manager
 * keeps plain pointers to its scenes, while a scene knows its manager weakly, so either may end
 * first. Pushing and removing share one path, which edits the stack under the manager's lock and
 * sends the manager's change message.
 */
#include "ContextEditorManager.h"

ContextEditorManager* ContextEditorManager::Source::findAbove (juce::Component* component)
{
    for (auto* c = component != nullptr ? component->getParentComponent() : nullptr; c != nullptr; c = c->getParentComponent())
        if (auto* source = dynamic_cast<Source*> (c))
            return source->getContextEditorManager();

    return nullptr;
}

ContextEditorManager::~ContextEditorManager()
{
    masterReference.clear();
}

void ContextEditorManager::setCurrentScene (ContextEditorManagerScene* scene)
{
    // Setting the same scene again sends no message.
    if (currentScene.get() == scene)
        return;

    currentScene = scene;
    sendChangeMessage();
}

ContextEditorManagerScene* ContextEditorManager::getCurrentScene() const
{
    return currentScene.get();
}

bool ContextEditorManager::removeFromAllScenes (ContextEditorSource* source)
{
    bool wasTop = false;

    for (int i = scenes.size(); --i >= 0;)
    {
        auto* scene = scenes.getUnchecked (i);
        // Asked before the remove, after which the source can no longer be on top.
        wasTop = scene->isCurrent (source) || wasTop;
        scene->remove (source);
    }

    return wasTop;
}

//==============================================================================
ContextEditorManagerScene::ContextEditorManagerScene (ContextEditorManager* m)
    : manager (m)
{
    if (m != nullptr)
        m->scenes.add (this);
}

ContextEditorManagerScene::~ContextEditorManagerScene()
{
    masterReference.clear();

    if (auto* m = manager.get())
        m->scenes.removeAllInstancesOf (this);
}

bool ContextEditorManagerScene::isCurrent (ContextEditorSource* source) const
{
    // On an empty stack getLast gives null, which would match a null source.
    return readLocked ([&]
                       { return ! sources.isEmpty() && sources.getLast() == source; });
}

void ContextEditorManagerScene::push (ContextEditorSource* source) { change (source, true); }

void ContextEditorManagerScene::remove (ContextEditorSource* source) { change (source, false); }

void ContextEditorManagerScene::change (ContextEditorSource* source, bool putOnTop)
{
    auto* m = manager.get();

    if (m == nullptr)
        return;

    const juce::ScopedLock sl (m->getLock());
    // Removing first keeps a source unique: pushing A on [A, B] gives [B, A].
    sources.removeAllInstancesOf (source);

    if (putOnTop)
        sources.add (source);

    // Delivered later from the message loop, so listeners do not run under this lock.
    m->sendChangeMessage();
}

juce::Array<ContextEditorSource*> ContextEditorManagerScene::getSources() const
{
    return readLocked ([&]
                       { return sources; });
}
