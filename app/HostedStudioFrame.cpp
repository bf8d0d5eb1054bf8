#include "HostedStudioFrame.h"

#include <thread>

MessageThreadHold::MessageThreadHold() { hold(); }

MessageThreadHold::~MessageThreadHold() { release(); }

void MessageThreadHold::hold()
{
    // On the message thread itself nothing else can run: there is nothing to wait for.
    if (lock != nullptr || juce::MessageManager::getInstance()->isThisTheMessageThread())
        return;

    auto fresh = std::make_unique<juce::MessageManager::Lock>();

    // A message thread that waits for this very thread (a host that makes instances while it blocks
    // its own message loop) would never let the lock be taken: after a while the wait is given up,
    // and the frame is made or taken apart without the hold.
    juce::WaitableEvent settled;
    std::thread limit ([&fresh, &settled]
                       {
                           if (! settled.wait (maximumWaitMs))
                               fresh->abort(); });

    const bool entered = fresh->tryEnter();
    settled.signal();
    limit.join();

    if (entered)
        lock = std::move (fresh);
    else
        juce::Logger::writeToLog ("the message thread did not pause within " + juce::String (maximumWaitMs) + " ms: going on without it");
}

void MessageThreadHold::release()
{
    if (auto held = std::move (lock))
        held->exit();
}

HostedStudioFrame::HostedStudioFrame (const std::function<void (VraktStudioFrame&)>& makeProduct)
{
    makeProduct (*this);
    release();
}

HostedStudioFrame::~HostedStudioFrame()
{
    // Released by the hold's own destructor, once the frame's bases and members are gone too.
    hold();
}
