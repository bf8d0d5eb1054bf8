// The one main of the benchmark program: runs every benchmark, then prints for each pair named
// "<Thing>_Ours/<args>" and "<Thing>_Reference/<args>" how many times the reference's time ours takes.

#include "IsolatedRun.h"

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
            // Work handed to a worker thread is timed on the wall clock; a measurement made in another
            // process hands its own time over.
            const auto handedOver = name.find ("/real_time") != std::string::npos || name.find ("/manual_time") != std::string::npos;
            const auto time = handedOver ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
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

            for (auto& table : figureTables)
                if (const auto counter = run.counters.find (table.counter); counter != run.counters.end())
                {
                    auto [figure, isNewFigure] = figures[table.counter].emplace (name, counter->second.value);
                    if (! isNewFigure && counter->second.value < figure->second)
                        figure->second = counter->second.value;
                }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatios (bestTimes, "time ratio (ours / reference)");
        printRatios (bestTotals, "CPU of all threads (ours / reference)");
        printRatios (heldBytes, "memory held (ours / reference)");

        for (auto& table : figureTables)
            printFigures (figures[table.counter], table);
    }

private:
    /** A counter shown with both figures beside their ratio, which a reference of zero leaves out. */
    struct FigureTable
    {
        const char* counter;
        const char* title;
        double scale;
    };

    static constexpr FigureTable figureTables[] = {
        { "cpuShare", "CPU of the process, % of a core", 100.0 },
        { "editorCpuShare", "CPU the editor adds, % of a core", 100.0 },
        { "repaintsPerSecond", "repaints per second", 1.0 },
        { "paintedPixelsPerSecond", "Mpixel painted per second", 1.0e-6 },
        { "addedBytes", "memory added, MB", 1.0e-6 },
        { "bufferedImageBytes", "buffered images held, MB", 1.0e-6 },
        { "keptBytes", "memory kept after closing, MB", 1.0e-6 },
        { "bytesPerInstance", "memory per instance, MB", 1.0e-6 },
        { "firstInstanceBytes", "memory of the first instance, MB", 1.0e-6 },
        { "bytesPerFurtherInstance", "memory per further instance, MB", 1.0e-6 },
        { "addedThreads", "threads added", 1.0 },
        { "keptAfterBytes", "memory kept after the instances go, MB", 1.0e-6 },
    };

    /** Calls back with the label, our value and the reference's for every pair in the values. */
    template <typename Callback>
    static void forEachPair (const std::map<std::string, double>& values, Callback&& callback)
    {
        const std::string ours = "_Ours/", reference = "_Reference/";

        for (auto& [name, referenceValue] : values)
        {
            const auto at = name.find (reference);
            if (at == std::string::npos)
                continue;

            const auto found = values.find (name.substr (0, at) + ours + name.substr (at + reference.size()));
            if (found != values.end())
                callback (name.substr (0, at) + "/" + name.substr (at + reference.size()), found->second, referenceValue);
        }
    }

    static void printFigures (const std::map<std::string, double>& values, const FigureTable& table)
    {
        bool headerShown = false;

        forEachPair (values, [&] (std::string label, double ours, double reference)
                     {
                         if (! headerShown)
                             std::printf ("\n%-40s %12s %12s %8s\n", table.title, "ours", "reference", "ratio");
                         headerShown = true;

                         // Such figures come from benchmarks run once on a handed-over time: the run's options say nothing.
                         label = label.substr (0, label.find ("/iterations:"));
                         std::printf ("%-40s %12.3f %12.3f", label.c_str(), ours * table.scale, reference * table.scale);

                         if (reference > 0.0)
                             std::printf (" %8.2f\n", ours / reference);
                         else
                             std::printf (" %8s\n", "-"); });
    }

    static void printRatios (const std::map<std::string, double>& values, const char* title)
    {
        bool headerShown = false;

        forEachPair (values, [&] (const std::string& label, double ours, double reference)
                     {
                         if (reference <= 0.0)
                             return;

                         if (! headerShown)
                             std::printf ("\n%-40s %12s\n", title, "ratio");
                         headerShown = true;
                         std::printf ("%-40s %12.2f\n", label.c_str(), ours / reference); });
    }

    std::map<std::string, double> bestTimes, bestTotals, heldBytes;
    std::map<std::string, std::map<std::string, double>> figures;
};
} // namespace

int main (int argc, char** argv)
{
    if (int exitCode = 0; vrakt::bench::IsolatedRun::runIfAsked (argc, argv, exitCode))
        return exitCode;

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
