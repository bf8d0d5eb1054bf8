#include "framework/model/VraktHistory.h"
#include "framework/model/LockSource.h"

#include <utility>

VraktHistory::VraktHistory (juce::CriticalSection* lockToUse)
    : juce::UndoManager (maxUnitsToKeep, minTransactionsToKeep)
    , lockInUse (lockToUse != nullptr ? lockToUse : &ownLock)
    , trash (std::make_unique<TrashList>())
{
}

VraktHistory::~VraktHistory()
{
    masterReference.clear();
}

void VraktHistory::clearHistory()
{
    // The actions go first: they only hold weak references, which then let go of the items.
    clearUndoHistory();
    trash->deleteAllItems();
}

bool VraktHistory::undoUnder (juce::CriticalSection& renderLock) { return runUnder (renderLock, true); }

bool VraktHistory::redoUnder (juce::CriticalSection& renderLock) { return runUnder (renderLock, false); }

namespace
{
// The render lock that undoUnder or redoUnder holds on this thread, if any.
thread_local juce::CriticalSection* heldRenderLock = nullptr;
} // namespace

bool VraktHistory::runUnder (juce::CriticalSection& renderLock, bool undoing)
{
    const LockSource::ScopedEdit edit (renderLock);
    const juce::ScopedValueSetter<juce::CriticalSection*> held (heldRenderLock, &renderLock);
    return undoing ? undo() : redo();
}

void VraktHistory::runOutsideRenderLock (const std::function<void()>& work)
{
    if (heldRenderLock == nullptr)
    {
        work();
        return;
    }

    auto* renderLock = std::exchange (heldRenderLock, nullptr);
    {
        const juce::ScopedUnlock unlocked (*renderLock);
        work();
    }
    heldRenderLock = renderLock;
}
