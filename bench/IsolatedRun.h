#pragma once

#include <functional>
#include <map>
#include <string>

namespace vrakt::bench
{
/** Named figures a measurement hands back (bytes, seconds, counts). */
using Figures = std::map<std::string, double>;

/** A measurement that runs in a fresh process of this program, for figures that whatever ran
    before in the same process would distort: the memory a first editor or instance adds, what
    stays after it goes, the threads a process holds, the CPU of every thread. The measurement
    throws std::runtime_error to report a failure, or SkipMeasurement to report that it cannot run
    here. */
class IsolatedRun final
{
public:
    /** Registers the benchmark "<name>/<arg>", run once: its figures become counters and its figure
        "manualSeconds" the iteration's time. Call it from static initialisers, so that the process
        started for the measurement knows it too. */
    static bool add (const std::string& name, int arg, std::function<Figures()> measure);

    /** Runs the named measurement in a fresh process; answers false with the reason when it failed
        or was skipped. */
    static bool measure (const std::string& name, Figures& figures, std::string& problem);

    /** In the program's main: answers true when this process was started for one measurement,
        which has then run and printed its figures; exitCode is what main returns. */
    static bool runIfAsked (int argc, char** argv, int& exitCode);
};

/** Thrown by a measurement that cannot run here (no display); the benchmark says why and goes on. */
struct SkipMeasurement
{
    std::string reason;
};
} // namespace vrakt::bench
