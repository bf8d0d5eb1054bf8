#include "MessageLoopFixture.h"

namespace vrakt::test
{
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs)
{
    auto* mm = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();

        mm->runDispatchLoopUntil (5);
    }
    return true;
}

void pumpPendingMessages()
{
    // A message posted last is delivered after every message posted before it.
    std::atomic<bool> delivered { false };
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    pumpMessagesUntil ([&delivered] { return delivered.load(); });
}
} // namespace vrakt::test
