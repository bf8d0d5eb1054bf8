#pragma once

#include <juce_core/juce_core.h>

/** The rule of every lock the audio thread takes (the frame's render lock, the node, oversampler,
    engine and transformer locks): under it only bounded work runs, such as swapping a pointer or
    copying a few values. Files, decoding, digests, filter designs, FFT plans, allocations beyond a
    small fixed size and waits on other threads happen before the lock is taken, and their results
    are swapped in under it.

    Builds with VRAKT_LOCK_CHECKS (the test builds) enforce the rule: the locks are watched, and the
    places that do heavy work ask that their caller holds none of them. Elsewhere all of this
    compiles to nothing. */
class AudioThreadLocks final
{
public:
    /** Starts watching the lock; it must be unwatched before it goes. */
    static void watch (const juce::CriticalSection& lock);
    static void unwatch (const juce::CriticalSection& lock);

    /** Whether the calling thread holds the lock. */
    static bool isHeldByCurrentThread (const juce::CriticalSection& lock);

    /** Called by heavy work: while armed, a caller holding a watched lock is a breach, reported
        through the handler (or an assertion without one). */
    static void expectNoneHeld (const char* work);

    using BreachHandler = std::function<void (const juce::String& work)>;

    /** Arms the check with a handler (null disarms it). */
    static void arm (BreachHandler handler);
    static bool isArmed();

    /** Watches a lock for as long as it lives. */
    class Watch final
    {
    public:
        explicit Watch (const juce::CriticalSection& lockToWatch) : lock (lockToWatch) { watch (lock); }
        ~Watch() { unwatch (lock); }

    private:
        const juce::CriticalSection& lock;

        JUCE_DECLARE_NON_COPYABLE (Watch)
    };

private:
    AudioThreadLocks() = delete;
};

#if VRAKT_LOCK_CHECKS
 /** Declares a member that watches the lock member for as long as the object lives. */
 #define VRAKT_WATCH_AUDIO_LOCK(lock) AudioThreadLocks::Watch lock##Watch { lock };
 #define VRAKT_EXPECT_NO_AUDIO_LOCK(work) AudioThreadLocks::expectNoneHeld (work)
#else
 #define VRAKT_WATCH_AUDIO_LOCK(lock)
 #define VRAKT_EXPECT_NO_AUDIO_LOCK(work) ((void) 0)
#endif
