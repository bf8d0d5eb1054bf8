/*
 * Runs each registered measurement in a fresh child process, so that memory and threads left by
 * one cannot colour another. The parent's benchmark starts its own executable again with a flag
 * and the measurement's name; the child finds that name in the same map, runs the function and
 * prints its figures as text lines, which the parent parses into counters. Both processes
 * therefore have to register the same names before either looks one up.
 */
#include "IsolatedRun.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <stdexcept>

namespace
{
const char* const childFlag = "--vrakt-isolated";

std::map<std::string, std::function<vrakt::bench::Figures()>>& getMeasurements()
{
    // Built on first use, since registrations can run from static initialisers of other source
    // files, whose order is not fixed.
    static std::map<std::string, std::function<vrakt::bench::Figures()>> measurements;
    return measurements;
}

void reportMeasured (benchmark::State& state, const std::string& name)
{
    vrakt::bench::Figures figures;
    std::string problem;

    for (auto _ : state)
    {
        if (! vrakt::bench::IsolatedRun::measure (name, figures, problem))
        {
            state.SkipWithError (problem.c_str());
            return;
        }

        // The time is what the child reported, so process start-up is not counted; a missing
        // figure reads as 0.
        state.SetIterationTime (figures["manualSeconds"]);
    }

    figures.erase ("manualSeconds");

    for (auto& [key, value] : figures)
        state.counters[key] = value;
}
} // namespace

namespace vrakt::bench
{
bool IsolatedRun::add (const std::string& name, int arg, std::function<Figures()> measure)
{
    getMeasurements()[name] = std::move (measure);
    benchmark::RegisterBenchmark (name.c_str(), reportMeasured, name)->Arg (arg)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
    return true;
}

bool IsolatedRun::measure (const std::string& name, Figures& figures, std::string& problem)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess child;

    if (! child.start (juce::StringArray { self.getFullPathName(), childFlag, juce::String (name) }, juce::ChildProcess::wantStdOut))
    {
        problem = "could not start " + self.getFullPathName().toStdString();
        return false;
    }

    // Reads to the end of the output before waiting, as a child blocked on a full pipe would never
    // finish.
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (10000);
    problem.clear();

    // Lines "figure <name> <value>", "skip <reason>" or "error <reason>"; anything else is ignored.
    for (auto& line : juce::StringArray::fromLines (output))
    {
        // "figure threads 12" gives the kind "figure" and the rest "threads 12", which splits
        // again into name and value.
        const auto kind = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false);

        if (kind == "figure")
            figures[rest.upToFirstOccurrenceOf (" ", false, false).toStdString()] = rest.fromFirstOccurrenceOf (" ", false, false).getDoubleValue();
        else if (kind == "skip" || kind == "error")
            problem = (kind + ": " + rest).toStdString();
    }

    // A reason printed by the child takes precedence over its exit code.
    if (problem.empty() && child.getExitCode() != 0)
        problem = "the measuring process ended with code " + std::to_string (child.getExitCode());

    return problem.empty();
}

bool IsolatedRun::runIfAsked (int argc, char** argv, int& exitCode)
{
    if (argc != 3 || std::string (argv[1]) != childFlag)
        return false;

    exitCode = 1;
    const auto found = getMeasurements().find (argv[2]);

    if (found == getMeasurements().end())
    {
        std::printf ("error no measurement named %s\n", argv[2]);
        return true;
    }

    try
    {
        // Seventeen significant digits bring a double back unchanged from text.
        for (auto& [key, value] : found->second())
            std::printf ("figure %s %.17g\n", key.c_str(), value);

        exitCode = 0;
    }
    catch (const SkipMeasurement& skip)
    {
        std::printf ("skip %s\n", skip.reason.c_str());
        exitCode = 0;
    }
    catch (const std::exception& e)
    {
        std::printf ("error %s\n", e.what());
    }

    std::fflush (stdout);
    return true;
}
} // namespace vrakt::bench
