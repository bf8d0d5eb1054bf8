#pragma once

#include "framework/fx/MultiFXChain.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <thread>

namespace vrakt::test
{
/** Renders the chain's processed elements under the chain's lock on a thread of its own, as the
    chain's owner does on the audio thread, counting what that thread allocates. */
class ChainRenderer final
{
public:
    explicit ChainRenderer (MultiFXChain& chainToRender)
        : chain (chainToRender)
        , thread ([this]
                  { run(); })
    {
        while (blocks.load() < 2)
            std::this_thread::yield();
    }

    ~ChainRenderer() { stop(); }

    /** Lets a few more blocks through, then ends the thread. */
    void stop()
    {
        if (! thread.joinable())
            return;

        const int seen = blocks.load();

        while (blocks.load() < seen + 2)
            std::this_thread::yield();

        running = false;
        thread.join();
    }

    std::size_t getAllocations() const { return allocations.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        ScopedAllocationCounter counter;

        while (running.load())
        {
            {
                const juce::ScopedLock sl (chain.getLock());

                for (auto* element : chain.getActiveItems())
                    element->processBlock (buffer);
            }

            ++blocks;
            std::this_thread::yield();
        }

        allocations = counter.getCount();
    }

    MultiFXChain& chain;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<std::size_t> allocations { 0 };
    std::thread thread;
};
} // namespace vrakt::test
