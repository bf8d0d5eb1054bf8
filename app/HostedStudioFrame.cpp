#include "HostedStudioFrame.h"

MessageThreadHold::MessageThreadHold() { hold(); }

MessageThreadHold::~MessageThreadHold() { release(); }

void MessageThreadHold::hold()
{
    // On the message thread itself nothing else can run: there is nothing to wait for.
    if (lock != nullptr || juce::MessageManager::getInstance()->isThisTheMessageThread())
        return;

    auto fresh = std::make_unique<juce::MessageManager::Lock>();

    if (fresh->tryEnter())
        lock = std::move (fresh);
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
