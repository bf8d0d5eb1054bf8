#pragma once

#include "framework/model/ChangeTransporter.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ContextEditorManagerScene;
class ContextEditorSource;

/** Which object of a plug-in instance is being edited: the scenes of sources and the current scene.
    Every change of a stack or of the current scene goes out as this manager's change message. */
class ContextEditorManager final : public ChangeTransporter
{
public:
    /** A component that hands out the manager to the components below it. */
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual ContextEditorManager* getContextEditorManager() = 0;

        /** The manager of the first Source above the component (its parent first); null when none. */
        static ContextEditorManager* findAbove (juce::Component* component);
    };

    ContextEditorManager() = default;
    ~ContextEditorManager() override;

    void setCurrentScene (ContextEditorManagerScene* scene);
    ContextEditorManagerScene* getCurrentScene() const;

    /** Takes the source out of every scene, the last created first; answers whether it was the top
        of any of them. */
    bool removeFromAllScenes (ContextEditorSource* source);

    juce::CriticalSection& getLock() noexcept { return lock; }

private:
    friend class ContextEditorManagerScene;

    juce::Array<ContextEditorManagerScene*> scenes;
    juce::CriticalSection lock;
    juce::WeakReference<ContextEditorManagerScene> currentScene;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ContextEditorManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContextEditorManager)
};

/** A stack of context-editor sources whose top is the scene's current source. */
class ContextEditorManagerScene final
{
public:
    explicit ContextEditorManagerScene (ContextEditorManager* manager);
    ~ContextEditorManagerScene();

    bool isCurrent (ContextEditorSource* source) const;

    /** Moves the source to the top; a source stands at most once in the stack. */
    void push (ContextEditorSource* source);
    void remove (ContextEditorSource* source);

    ContextEditorManager* getManager() const { return manager.get(); }
    juce::Array<ContextEditorSource*> getSources() const;

private:
    void change (ContextEditorSource* source, bool putOnTop);

    template <typename Read>
    auto readLocked (Read&& read) const
    {
        if (auto* m = manager.get())
        {
            const juce::ScopedLock sl (m->getLock());
            return read();
        }

        return read();
    }

    juce::Array<ContextEditorSource*> sources;
    juce::WeakReference<ContextEditorManager> manager;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ContextEditorManagerScene)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContextEditorManagerScene)
};
