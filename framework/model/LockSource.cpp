/*
 * Finds the lock for a component and puts heavy work off until an edit has released its lock.
 * ScopedEdit counts its nesting per thread in editDepth; runAfterEdit queues work in one
 * process-wide list, tagged with the calling thread, and the outermost ScopedEdit's destructor
 * runs that thread's entries.
 */
#include "framework/model/LockSource.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace
{
struct PendingWork
{
    std::thread::id thread;
    // Only compared by address, never dereferenced.
    const void* key;
    std::function<void()> work;
};

// Trivial, as a thread-local in a plug-in must be: its destructor would run after the library
// is unloaded.
thread_local int editDepth = 0;

struct PendingEdits
{
    std::mutex mutex;
    std::vector<PendingWork> work;
};

PendingEdits& pendingEdits()
{
    static PendingEdits pending;
    return pending;
}

/** The work this thread left, taken out of the list. */
std::vector<std::function<void()>> takeWorkOfThisThread()
{
    auto& pending = pendingEdits();
    // The work is moved out under this mutex but run after its release: work that edits again
    // queues through the same mutex, which is not recursive.
    const std::lock_guard<std::mutex> guard (pending.mutex);
    std::vector<std::function<void()>> taken;
    const auto self = std::this_thread::get_id();

    for (auto i = pending.work.begin(); i != pending.work.end();)
    {
        if (i->thread == self)
        {
            taken.push_back (std::move (i->work));
            i = pending.work.erase (i);
        }
        else
        {
            ++i;
        }
    }

    return taken;
}
} // namespace

juce::CriticalSection& LockSource::findLock (juce::Component* c)
{
    if (c != nullptr)
        if (auto* source = c->findParentComponentOfClass<LockSource>())
            return source->getLock();

    return getFallbackLock();
}

juce::CriticalSection& LockSource::getFallbackLock()
{
    static juce::CriticalSection fallback;
    return fallback;
}

LockSource::ScopedEdit::ScopedEdit (juce::CriticalSection& lockToHold)
    : lock (lockToHold)
{
    lock.enter();
    ++editDepth;
}

LockSource::ScopedEdit::~ScopedEdit()
{
    lock.exit();

    // An inner edit takes the count from 2 to 1 and leaves its work queued; only the step from 1
    // to 0 goes on, with this edit's lock already released.
    if (--editDepth > 0)
        return;

    // Work may edit again and leave more work: it runs too, until none is left.
    for (auto batch = takeWorkOfThisThread(); ! batch.empty(); batch = takeWorkOfThisThread())
        for (auto& work : batch)
            work();
}

void LockSource::runAfterEdit (const void* key, std::function<void()> work)
{
    // The count is per thread, so an edit on another thread delays nothing here.
    if (editDepth == 0)
    {
        work();
        return;
    }

    auto& pending = pendingEdits();
    const std::lock_guard<std::mutex> guard (pending.mutex);
    const auto self = std::this_thread::get_id();

    for (auto& entry : pending.work)
        if (entry.thread == self && entry.key == key)
        {
            // The newest work takes over the older entry's place in the queue: of three calls with
            // one key, only the third one's work runs.
            entry.work = std::move (work);
            return;
        }

    pending.work.push_back ({ self, key, std::move (work) });
}
