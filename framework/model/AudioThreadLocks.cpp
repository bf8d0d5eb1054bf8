#include "framework/model/AudioThreadLocks.h"

#include <algorithm>
#include <mutex>
#include <vector>

#if VRAKT_LOCK_CHECKS && JUCE_LINUX
 #include <pthread.h>
 #include <unistd.h>
#endif

namespace
{
struct Registry
{
    std::mutex mutex;
    std::vector<const juce::CriticalSection*> locks;
    AudioThreadLocks::BreachHandler handler;
    std::atomic<bool> armed { false };
};

// Never deleted: locks of objects that outlive the statics still unwatch themselves.
Registry& getRegistry()
{
    static auto* registry = new Registry();
    return *registry;
}
} // namespace

void AudioThreadLocks::watch (const juce::CriticalSection& lock)
{
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> guard (registry.mutex);
    registry.locks.push_back (&lock);
}

void AudioThreadLocks::unwatch (const juce::CriticalSection& lock)
{
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> guard (registry.mutex);
    auto& locks = registry.locks;
    locks.erase (std::remove (locks.begin(), locks.end(), &lock), locks.end());
}

bool AudioThreadLocks::isHeldByCurrentThread (const juce::CriticalSection& lock)
{
#if VRAKT_LOCK_CHECKS && JUCE_LINUX && defined(__GLIBC__)
    // A CriticalSection is one recursive pthread mutex here, and glibc keeps its holder's thread id
    // in it. Only the holder ever finds its own id there, so the read needs no ordering.
    static_assert (sizeof (juce::CriticalSection) == sizeof (pthread_mutex_t));
    const auto* mutex = reinterpret_cast<const pthread_mutex_t*> (&lock);
    return __atomic_load_n (&mutex->__data.__owner, __ATOMIC_RELAXED) == (int) gettid();
#else
    juce::ignoreUnused (lock);
    return false;
#endif
}

void AudioThreadLocks::expectNoneHeld (const char* work)
{
    auto& registry = getRegistry();

    if (! registry.armed.load())
        return;

    BreachHandler handler;
    bool breached = false;

    {
        const std::lock_guard<std::mutex> guard (registry.mutex);

        for (auto* lock : registry.locks)
            breached = breached || isHeldByCurrentThread (*lock);

        handler = registry.handler;
    }

    if (! breached)
        return;

    if (handler != nullptr)
        handler (juce::String (work) + " under a lock the audio thread takes");
    else
        jassertfalse;
}

void AudioThreadLocks::arm (BreachHandler handler)
{
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> guard (registry.mutex);
    registry.armed = handler != nullptr;
    registry.handler = std::move (handler);
}

bool AudioThreadLocks::isArmed()
{
    return getRegistry().armed.load();
}
