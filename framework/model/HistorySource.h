#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class VraktHistory;

/** A component that offers the undo history to the components inside it.

    Every lookup starts at the given component's parent and stops at the first source it meets, even
    when that source has no history: a popup can so cut its contents off from the editor's history. */
class HistorySource
{
public:
    virtual ~HistorySource() = default;

    virtual VraktHistory* getHistory() = 0;

    /** The history of the nearest source above c, or null. */
    static VraktHistory* findHistory (juce::Component* c);

    /** Starts a named transaction in the history that findHistory finds and returns that history. */
    static VraktHistory* beginTransaction (const juce::String& name, juce::Component* c);

    /** Performs the action through the history that findHistory finds. Without a history the action
        is carried out at once and deleted, and the answer is false: nothing was recorded. */
    static bool perform (juce::UndoableAction* action, juce::Component* c);
};
