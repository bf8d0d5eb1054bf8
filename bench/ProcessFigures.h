#pragma once

#include <juce_events/juce_events.h>

namespace vrakt::bench
{
/** What the kernel counts for this process, for measurements made in a process of their own. */
namespace ProcessFigures
{
    /** Resident memory after the heap has handed its free pages back (malloc_trim), in bytes. */
    double residentBytes();

    /** Threads of the process (/proc/self/task). */
    int threadCount();

    /** CPU time of every thread of the process, user and system, in seconds. */
    double cpuSeconds();

    /** Runs the message loop for the time given. */
    void pumpFor (int milliseconds);

    /** Runs the message loop until the resident memory stops growing (less than 1 % in each of two
        seconds), for work the instances hand to their own threads; at most maximumMs. Answers the
        milliseconds it ran. */
    int pumpUntilSettled (int maximumMs);
} // namespace ProcessFigures
} // namespace vrakt::bench
