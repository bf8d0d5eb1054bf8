#include "framework/model/AudioThreadLocks.h"

#include <algorithm>
#include <atomic>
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

// Constant-initialised, so both still read after every static destructor has run.
std::atomic<Registry*> liveRegistry { nullptr };
std::atomic<bool> staticsGone { false };

// Once the statics are gone, the last lock to be unwatched takes the registry with it. Nothing else runs by then.
void releaseIfOrphaned()
{
    auto* registry = liveRegistry.load();

    if (registry == nullptr || ! staticsGone.load())
        return;

    {
        const std::lock_guard<std::mutex> guard (registry->mutex);

        if (! registry->locks.empty())
            return;
    }

    liveRegistry = nullptr;
    delete registry;
}

/** Owns the registry while the statics live: a host unloads the plug-in's library and loads it again,
    and a registry left behind would be lost at each unload. Locks of objects that outlive the statics
    still unwatch themselves, so a registry that holds some stays until the last of them goes. */
struct RegistryOwner
{
    RegistryOwner() { liveRegistry = new Registry(); }

    ~RegistryOwner()
    {
        staticsGone = true;
        releaseIfOrphaned();
    }
};

// Null once the statics and every lock that outlived them are gone: nothing is watched any more.
Registry* findRegistry()
{
    static RegistryOwner owner;
    return liveRegistry.load();
}
} // namespace

void AudioThreadLocks::watch (const juce::CriticalSection& lock)
{
    if (auto* registry = findRegistry())
    {
        const std::lock_guard<std::mutex> guard (registry->mutex);
        registry->locks.push_back (&lock);
    }
}

void AudioThreadLocks::unwatch (const juce::CriticalSection& lock)
{
    auto* registry = findRegistry();

    if (registry == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> guard (registry->mutex);
        auto& locks = registry->locks;
        locks.erase (std::remove (locks.begin(), locks.end(), &lock), locks.end());
    }

    releaseIfOrphaned();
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
    auto* registry = findRegistry();

    if (registry == nullptr || ! registry->armed.load())
        return;

    BreachHandler handler;
    bool breached = false;

    {
        const std::lock_guard<std::mutex> guard (registry->mutex);

        for (auto* lock : registry->locks)
            breached = breached || isHeldByCurrentThread (*lock);

        handler = registry->handler;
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
    if (auto* registry = findRegistry())
    {
        const std::lock_guard<std::mutex> guard (registry->mutex);
        registry->armed = handler != nullptr;
        registry->handler = std::move (handler);
    }
}

bool AudioThreadLocks::isArmed()
{
    auto* registry = findRegistry();
    return registry != nullptr && registry->armed.load();
}
