#pragma once

#include "framework/model/ContextEditorManager.h"

/** An object that can become the one being edited: it stands in a scene of its frame's
    context-editor manager and can make the editor component that shows it. */
class ContextEditorSource : public virtual juce::MouseListener,
                            public virtual juce::ComponentListener
{
public:
    ContextEditorSource() = default;
    ~ContextEditorSource() override;

    void mouseDown (const juce::MouseEvent& e) override;

    /** A new component that shows this source; the caller owns it. */
    virtual juce::Component* createContextEditor() = 0;
    virtual juce::String getContextEditorName() = 0;

    void componentParentHierarchyChanged (juce::Component& component) override;

    /** Push this source on its scene as soon as it learns it. */
    void setPendingActivation() { pendingActivation = true; }
    bool isPendingActivation() const noexcept { return pendingActivation; }
    void activateIfPending();

    /** Leaves the stacks and remembers whether it was current, so that activateIfPending can
        restore it; answers that. */
    bool suspendContextEditor();
    bool withdrawContextEditor() { return suspendContextEditor(); }

    void attachToNearestManager (juce::Component* component);
    void activateIn (ContextEditorManager* manager);
    void activateInScene (ContextEditorManagerScene* scene);

    ContextEditorManager* getContextEditorManager() const { return manager.get(); }
    ContextEditorManagerScene* getContextEditorScene() const { return scene.get(); }

private:
    bool pendingActivation = false;
    juce::WeakReference<ContextEditorManagerScene> scene;
    juce::WeakReference<ContextEditorManager> manager;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ContextEditorSource)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContextEditorSource)
};
