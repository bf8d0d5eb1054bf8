/*
 * Tries to take JUCE's message manager lock within a time limit and, if it succeeds, holds it
 * until destruction.
 */
#include "framework/model/MessageThreadPause.h"

#include <atomic>
#include <thread>

MessageThreadPause::MessageThreadPause (int maximumWaitMs, Telling telling)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // On the message thread itself nothing else can run: there is nothing to wait for.
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;

    auto fresh = std::make_unique<juce::MessageManager::Lock>();
    juce::WaitableEvent settled;
    std::thread limit ([&fresh, &settled, maximumWaitMs]
                       {
                           // A timed-out wait returns false, and the abort then makes the blocked
                           // tryEnter give up and return false.
                           if (! settled.wait (maximumWaitMs))
                               fresh->abort(); });

    const bool entered = fresh->tryEnter();
    settled.signal();
    // The helper thread refers to fresh and settled, so it must end before fresh is moved away or
    // either is destroyed.
    limit.join();

    if (entered)
        lock = std::move (fresh);
    else if (static std::atomic<bool> told { false }; telling == Telling::everyTime || ! told.exchange (true))
        juce::Logger::writeToLog ("the message thread did not pause within " + juce::String (maximumWaitMs) + " ms: going on without it");
}

MessageThreadPause::~MessageThreadPause()
{
    if (lock != nullptr)
        lock->exit();
}
