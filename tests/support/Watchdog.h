#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace vrakt::test
{
/** Ends the test program with a failure when the scope is not left within the time: a hang in the code
    under test is reported, not left to stall the whole run. */
class Watchdog final : private juce::Thread
{
public:
    Watchdog (const juce::String& whatIsWatched, int timeoutMilliseconds = 60000);
    ~Watchdog() override;

private:
    void run() override;

    const juce::String what;
    const int timeout;
    juce::WaitableEvent left;
};

/** Runs the work on a thread of its own with the given stack size (0: the system's default) and waits
    for it under a Watchdog; with pumpMessages the message loop runs meanwhile, for work that locks the
    message thread as plug-in hosts do. */
void runOnThread (const juce::String& what, const std::function<void()>& work, size_t stackBytes = 0, bool pumpMessages = false, int timeoutMilliseconds = 60000);
} // namespace vrakt::test
