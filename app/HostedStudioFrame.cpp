#include "HostedStudioFrame.h"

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
    makeProduct (*this);
    release();
}

HostedStudioFrame::~HostedStudioFrame()
{
    // Released by the hold's own destructor, once the frame's bases and members are gone too.
    hold();
}
