#pragma once

#include <juce_events/juce_events.h>

/** Keeps JUCE's message thread waiting between two messages while it lives, so that a host's own
    thread may change objects whose async updates the message thread delivers. On the message thread
    it does nothing. A message thread that does not pause within the limit (one waiting for this very
    thread, or busy with long work, when it delivers nothing meanwhile either) is not waited for
    longer: the work then goes on without the pause. */
class MessageThreadPause
{
public:
    /** Whether a message thread that does not pause is logged each time, or once for the process
        (pauses taken at every save would otherwise fill the log). */
    enum class Telling
    {
        once,
        everyTime
    };

    explicit MessageThreadPause (int maximumWaitMs = 150, Telling telling = Telling::once);
    ~MessageThreadPause();

    /** Whether the message thread is held now (false on the message thread itself). */
    bool isHeld() const noexcept { return lock != nullptr; }

private:
    std::unique_ptr<juce::MessageManager::Lock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadPause)
};
