#include "HostedStudioFrame.h"

#include "framework/model/DialogService.h"

MessageThreadHold::MessageThreadHold() { hold(); }

MessageThreadHold::~MessageThreadHold() { release(); }

void MessageThreadHold::hold()
{
    // Instances come and go seldom: each time the message thread does not pause is worth a line.
    if (! pause.has_value())
        pause.emplace (maximumWaitMs, MessageThreadPause::Telling::everyTime);
}

void MessageThreadHold::release() { pause.reset(); }

HostedStudioFrame::HostedStudioFrame (const std::function<void (VraktStudioFrame&)>& makeProduct)
{
    // The product reads the user's default state here, which may have something to tell.
    const DialogService::ScopedHostCall hostCall;
    makeProduct (*this);
    release();
}

HostedStudioFrame::~HostedStudioFrame()
{
    // Released by the hold's own destructor, once the frame's bases and members are gone too.
    hold();
}
