#pragma once

#include "framework/model/TrashList.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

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

    /** Undo and redo as the editor runs them, with the render lock held for the step. A step that
        loads or frees something heavy does that part through runOutsideRenderLock, so that blocks
        go on meanwhile; what it prepared is swapped in under the lock. */
    bool undoUnder (juce::CriticalSection& renderLock);
    bool redoUnder (juce::CriticalSection& renderLock);

    /** For the heavy part of a step (a file read, a design, workers started or stopped): while
        undoUnder or redoUnder runs a step on this thread, the render lock is let go for the work and
        taken again after it; otherwise the work just runs. */
    static void runOutsideRenderLock (const std::function<void()>& work);

private:
    bool runUnder (juce::CriticalSection& renderLock, bool undoing);

    juce::CriticalSection ownLock;
    juce::CriticalSection* lockInUse;
    std::unique_ptr<TrashList> trash;

    JUCE_DECLARE_WEAK_REFERENCEABLE (VraktHistory)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VraktHistory)
};
