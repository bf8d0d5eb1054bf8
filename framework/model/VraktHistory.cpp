#include "framework/model/VraktHistory.h"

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
