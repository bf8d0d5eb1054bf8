#pragma once

#include <juce_core/juce_core.h>

class ClassMessageBroadcaster;

/** Hears the integer messages of a ClassMessageBroadcaster (0 changed, 1 a gesture finished). */
class ClassMessageListener
{
public:
    virtual ~ClassMessageListener() = default;

    virtual void handleClassMessage (ClassMessageBroadcaster* source, int message) = 0;
};

/** Sends integer messages synchronously to its listeners, the last added first, and can swallow its
    next few messages. */
class ClassMessageBroadcaster
{
public:
    enum Messages
    {
        changedMessage = 0,
        gestureFinishedMessage = 1
    };

    ClassMessageBroadcaster() = default;
    virtual ~ClassMessageBroadcaster() = default;

    /** Adds the listener unless it is there already. */
    void addClassMessageListener (ClassMessageListener* listener);

    /** Removes every occurrence of the listener. */
    void removeClassMessageListener (ClassMessageListener* listener);

    /** Swallows the message when messages are to be skipped; otherwise tells every listener. */
    void sendClassMessage (int message);

    /** The next n messages are swallowed. */
    void skipNextMessages (int n) { skipCount += n; }

private:
    juce::Array<ClassMessageListener*> listeners;
    int skipCount = 0;

    JUCE_DECLARE_NON_COPYABLE (ClassMessageBroadcaster)
};
