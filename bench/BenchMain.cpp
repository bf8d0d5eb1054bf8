// The one main of the benchmark program: runs every benchmark, then prints for each pair named
// "<Thing>_Ours/<args>" and "<Thing>_Reference/<args>" how many times the reference's time ours takes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (auto& run : runs)
        {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;

            const auto name = run.benchmark_name();
            // Work handed to a worker thread is timed on the wall clock.
            const auto time = name.find ("/real_time") != std::string::npos ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            auto [entry, isNew] = bestTimes.emplace (name, time);
            if (! isNew && time < entry->second)
                entry->second = time;

            // Memory a result holds, where a pair compares it.
            if (const auto counter = run.counters.find ("heldBytes"); counter != run.counters.end())
                heldBytes[name] = counter->second.value;

            // Work done on other threads too (a transformer's workers) shows in this counter.
            if (const auto counter = run.counters.find ("cpuPerAudioSecond"); counter != run.counters.end())
            {
                auto [total, isNewTotal] = bestTotals.emplace (name, counter->second.value);
                if (! isNewTotal && counter->second.value < total->second)
                    total->second = counter->second.value;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatios (bestTimes, "time ratio (ours / reference)");
        printRatios (bestTotals, "CPU of all threads (ours / reference)");
        printRatios (heldBytes, "memory held (ours / reference)");
    }

private:
    static void printRatios (const std::map<std::string, double>& values, const char* title)
    {
        const std::string ours = "_Ours/", reference = "_Reference/";
        bool headerShown = false;

        for (auto& [name, referenceTime] : values)
        {
            const auto at = name.find (reference);
            if (at == std::string::npos)
                continue;

            const auto oursName = name.substr (0, at) + ours + name.substr (at + reference.size());
            const auto found = values.find (oursName);
            if (found == values.end() || referenceTime <= 0.0)
                continue;

            if (! headerShown)
                std::printf ("\n%-40s %12s\n", title, "ratio");
            headerShown = true;

            const auto label = name.substr (0, at) + "/" + name.substr (at + reference.size());
            std::printf ("%-40s %12.2f\n", label.c_str(), found->second / referenceTime);
        }
    }

    std::map<std::string, double> bestTimes, bestTotals, heldBytes;
};
} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
