/*
 * Runs work on a worker thread while a second thread waits on an event; unless leaving the scope
 * signals that event within the timeout, the process exits with code 1.
 */
#include "Watchdog.h"

#include "MessageLoopFixture.h"

#include <cstdio>
#include <cstdlib>

namespace vrakt::test
{
Watchdog::Watchdog (const juce::String& whatIsWatched, int timeoutMilliseconds)
    : juce::Thread ("watchdog")
    , what (whatIsWatched)
    , timeout (timeoutMilliseconds)
{
    startThread();
}

Watchdog::~Watchdog()
{
    // The signal wakes run () early, so the join below, which has no time limit, need not sit out
    // the timeout.
    left.signal();
    stopThread (-1);
}

void Watchdog::run()
{
    if (left.wait (timeout))
        return;

    // The hung thread cannot be stopped, so the program ends here with the reason.
    std::fprintf (stderr, "FAILED: %s did not return within %d ms\n", what.toRawUTF8(), timeout);
    // _Exit runs no destructors or exit handlers and may drop buffered output, so both streams are
    // flushed first.
    std::fflush (stderr);
    std::fflush (stdout);
    std::_Exit (1);
}

void runOnThread (const juce::String& what, const std::function<void()>& work, size_t stackBytes, bool pumpMessages, int timeoutMilliseconds)
{
    struct Worker final : juce::Thread
    {
        Worker (const std::function<void()>& w, size_t stack)
            : juce::Thread ("test worker", stack)
            , job (w)
        {
        }
        void run() override { job(); }
        const std::function<void()>& job;
    } worker (work, stackBytes);

    const Watchdog watchdog (what, timeoutMilliseconds);
    worker.startThread();

    if (pumpMessages)
        while (! pumpMessagesUntil ([&]
                                    { return ! worker.isThreadRunning(); },
                                    1000))
        {
        }

    // The wait can be unlimited because the watchdog is still in scope and ends the process if the
    // work hangs.
    worker.waitForThreadToExit (-1);
}
} // namespace vrakt::test
