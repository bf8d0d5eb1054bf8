#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
};
