#pragma once

#include "framework/model/LockSource.h"

#include <atomic>

/** Blocks that one instance holds for others to read, such as side-chain frames: the pending ones
    in order, and a pool of blocks the queue owns. The count can be read without the lock. */
template <class BufferType>
class BufferQue : public LockSource
{
public:
    BufferQue() = default;
    ~BufferQue() override = default;

    juce::CriticalSection& getLock() override { return lock; }

    /** Whether a block is pending; read without the lock. */
    bool hasPending() const noexcept { return count.load (std::memory_order_acquire) > 0; }
    int getNumPending() const noexcept { return count.load (std::memory_order_acquire); }

    /** The first pending block under the lock, or null. */
    BufferType* getFirst()
    {
        const juce::ScopedLock sl (lock);
        return pending.getFirst();
    }

    /** A new block owned by the queue, for the caller to fill and push. */
    BufferType* createBuffer()
    {
        const juce::ScopedLock sl (lock);
        return pool.add (new BufferType());
    }

    /** Appends a block that outlives its stay in the queue (one of the pool's). */
    void push (BufferType* buffer)
    {
        const juce::ScopedLock sl (lock);
        pending.add (buffer);
        count.store (pending.size(), std::memory_order_release);
    }

    /** Frees the pending array; the pool stays. */
    void clear()
    {
        const juce::ScopedLock sl (lock);
        pending.clearQuick();
        pending.minimiseStorageOverheads();
        count.store (0, std::memory_order_release);
    }

private:
    juce::CriticalSection lock;
    juce::Array<BufferType*> pending;
    juce::OwnedArray<BufferType> pool;
    std::atomic<int> count { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BufferQue)
};
