#pragma once

#include "framework/model/AudioThreadLocks.h"

#include <mutex>

namespace vrakt::test
{
/** Arms the audio thread's lock rule until it is disarmed or ends, keeping each breach any thread
    reports (once). */
class LockBreaches final
{
public:
    LockBreaches()
    {
        AudioThreadLocks::arm ([this] (const juce::String& breach)
                               {
                                   const std::lock_guard<std::mutex> held (mutex);
                                   breaches.addIfNotAlreadyThere (breach); });
    }

    ~LockBreaches() { disarm(); }

    /** What was kept stays. */
    void disarm() { AudioThreadLocks::arm (nullptr); }

    bool isEmpty() const
    {
        const std::lock_guard<std::mutex> held (mutex);
        return breaches.isEmpty();
    }

    /** The breaches kept, joined by "; ". */
    juce::String toString() const
    {
        const std::lock_guard<std::mutex> held (mutex);
        return breaches.joinIntoString ("; ");
    }

private:
    mutable std::mutex mutex;
    juce::StringArray breaches;

    JUCE_DECLARE_NON_COPYABLE (LockBreaches)
};
} // namespace vrakt::test
