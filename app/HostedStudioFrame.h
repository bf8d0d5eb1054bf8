#pragma once

#include "framework/frame/VraktStudioFrame.h"
#include "framework/model/MessageThreadPause.h"

#include <optional>

/** Holds the message thread paused while it is being built and while it is taken apart. */
class MessageThreadHold
{
public:
    /** How long the hold waits for the message thread to pause before it goes on without it. */
    static constexpr int maximumWaitMs = 2000;

protected:
    MessageThreadHold();
    ~MessageThreadHold();

    void hold();
    void release();

private:
    std::optional<MessageThreadPause> pause;
};

/** The frame a host makes. Hosts make and delete instances on a thread of their own while JUCE's message
    thread (an LV2 instance without its view runs one) delivers the instance's async updates and timers:
    the message thread waits between two messages while the instance is made and while it goes, so none
    of them reaches a half-made or half-deleted object. */
class HostedStudioFrame final : private MessageThreadHold,
                                public VraktStudioFrame
{
public:
    /** Makes the frame and the product that the maker gives it, both under the hold. */
    explicit HostedStudioFrame (const std::function<void (VraktStudioFrame&)>& makeProduct);
    ~HostedStudioFrame() override;
};
