#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A component that hands out the lock its descendants hold while they change model objects. */
class LockSource
{
public:
    virtual ~LockSource() = default;

    virtual juce::CriticalSection& getLock() = 0;

    /** The lock of the first LockSource above c (never c itself), or the process-wide fallback lock. */
    static juce::CriticalSection& findLock (juce::Component* c);

    /** The one lock shared by every component that has no LockSource above it. */
    static juce::CriticalSection& getFallbackLock();

    /** Holds the lock while a control changes model objects. Work that the model leaves for after
        the lock (runAfterEdit) runs on this thread once the outermost edit has let its lock go. */
    class ScopedEdit final
    {
    public:
        explicit ScopedEdit (juce::CriticalSection& lockToHold);
        ~ScopedEdit();

    private:
        juce::CriticalSection& lock;

        JUCE_DECLARE_NON_COPYABLE (ScopedEdit)
    };

    /** Heavy work a change brings (designs, responses, buffers made anew): inside an edit it waits
        until the edit's lock is let go, once per key however often it is asked for; otherwise it
        runs at once. */
    static void runAfterEdit (const void* key, std::function<void()> work);
};
