/*
 * Measures the running process through Linux's /proc files, getrusage and the glibc heap, and
 * keeps JUCE's message loop turning while a measurement waits. The settling wait joins the two: it
 * pumps messages a second at a time and compares resident memory after each step.
 */
#include "ProcessFigures.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace vrakt::bench::ProcessFigures
{
double residentBytes()
{
    malloc_trim (0);
    std::ifstream statm ("/proc/self/statm");
    double pages = 0.0, resident = 0.0;
    // The file counts in pages, total size first and resident second; 25000 resident pages of 4096
    // bytes give 102.4 million bytes.
    statm >> pages >> resident;
    return resident * (double) sysconf (_SC_PAGESIZE);
}

int threadCount()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t)
    { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

void pumpFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // The loop returns early once no message is left; keep it turning until the time is up.
    for (auto now = juce::Time::getMillisecondCounter(); now < end; now = juce::Time::getMillisecondCounter())
        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (end - now));
}

int pumpUntilSettled (int maximumMs)
{
    auto last = residentBytes();
    int waited = 0;

    for (int stable = 0; stable < 2 && waited < maximumMs; waited += 1000)
    {
        pumpFor (1000);
        const auto now = residentBytes();
        // Shrinking counts as stable too, while growth of 1 % or more starts the count again: from
        // 100 MB, 100.9 MB passes and 101.5 MB does not.
        stable = now < last * 1.01 ? stable + 1 : 0;
        last = now;
    }

    return waited;
}
} // namespace vrakt::bench::ProcessFigures
