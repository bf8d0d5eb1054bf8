#pragma once

#include "framework/model/TrashList.h"

#include <juce_data_structures/juce_data_structures.h>

/** The undo history of one plug-in instance, with the trash that keeps deleted items alive for undo.

    Every action of the model is 10 units and never coalesces, so the history keeps about the last
    3000 actions and never fewer than the last 30 transactions. */
class VraktHistory final : public juce::UndoManager
{
public:
    static constexpr int maxUnitsToKeep = 30000;
    static constexpr int minTransactionsToKeep = 30;

    /** Without a lock of its own owner's, the history uses a lock of its own. */
    explicit VraktHistory (juce::CriticalSection* lockToUse = nullptr);
    ~VraktHistory() override;

    void startTransaction (const juce::String& name) { beginNewTransaction (name); }

    TrashList& getTrashList() { return *trash; }

    juce::CriticalSection& getLock() { return *lockInUse; }

    /** Forgets every action, then deletes what the trash holds, last first: each item's views hear
        of it first, no list listener does. */
    void clearHistory();

private:
    juce::CriticalSection ownLock;
    juce::CriticalSection* lockInUse;
    std::unique_ptr<TrashList> trash;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VraktHistory)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VraktHistory)
};
