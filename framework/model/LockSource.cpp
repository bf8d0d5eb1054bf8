#include "framework/model/LockSource.h"

#include <utility>
#include <vector>

namespace
{
struct PendingEdits
{
    int depth = 0;
    std::vector<std::pair<const void*, std::function<void()>>> work;
};

// Edits happen on the message thread; each thread keeps its own in any case.
PendingEdits& pendingEdits()
{
    thread_local PendingEdits pending;
    return pending;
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
    ++pendingEdits().depth;
}

LockSource::ScopedEdit::~ScopedEdit()
{
    lock.exit();
    auto& pending = pendingEdits();

    if (--pending.depth > 0)
        return;

    // Work may edit again and leave more work: it runs too, until none is left.
    while (! pending.work.empty())
    {
        auto batch = std::move (pending.work);
        pending.work.clear();

        for (auto& [key, work] : batch)
            work();
    }
}

void LockSource::runAfterEdit (const void* key, std::function<void()> work)
{
    auto& pending = pendingEdits();

    if (pending.depth == 0)
    {
        work();
        return;
    }

    for (auto& entry : pending.work)
        if (entry.first == key)
        {
            entry.second = std::move (work);
            return;
        }

    pending.work.emplace_back (key, std::move (work));
}
