#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

/** An object that can be switched on and off; widgets bound to it follow the flag. */
class EnableAbleObject : public virtual juce::ChangeBroadcaster
{
public:
    EnableAbleObject() = default;
    ~EnableAbleObject() override;

    bool isEnabled() const { return enabled; }

    /** Sends a change message only when the flag flips. */
    void setEnabled (bool shouldBeEnabled);

private:
    bool enabled = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EnableAbleObject)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnableAbleObject)
};

/** Switches an object on or off undoably. */
class UndoableEnablement final : public juce::UndoableAction
{
public:
    UndoableEnablement (EnableAbleObject* object, bool newState);

    bool perform() override { return apply (newState); }
    bool undo() override { return apply (oldState); }

private:
    bool apply (bool state);

    juce::WeakReference<EnableAbleObject> object;
    bool oldState;
    bool newState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoableEnablement)
};
