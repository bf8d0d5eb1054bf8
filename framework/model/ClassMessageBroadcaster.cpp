/*
 * Calls a duplicate-free list of unowned listeners within the send itself, so each must be removed
 * before it dies.
 */
#include "framework/model/ClassMessageBroadcaster.h"

void ClassMessageBroadcaster::addClassMessageListener (ClassMessageListener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void ClassMessageBroadcaster::removeClassMessageListener (ClassMessageListener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

void ClassMessageBroadcaster::sendClassMessage (int message)
{
    if (skipCount > 0)
    {
        // After skipNextMessages (2), two sends reach nobody, whatever their message; the third
        // goes out.
        --skipCount;
        return;
    }

    // A listener may remove itself or others while it is told.
    for (int i = listeners.size(); --i >= 0;)
        if (auto* listener = listeners[i])
            listener->handleClassMessage (this, message);
}
