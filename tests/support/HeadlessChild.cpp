/*
 * Starts the running test executable a second time without a display and marks it through an
 * environment variable, so the same program can ask which of the two roles it has.
 */
#include "HeadlessChild.h"

#include "ScopedEnvironmentVariable.h"

namespace vrakt::test
{
namespace
{
    constexpr auto childVariable = "VRAKT_HEADLESS_CHILD";
}

bool isHeadlessChild()
{
    return juce::SystemStats::getEnvironmentVariable (childVariable, {}).isNotEmpty();
}

HeadlessRun runHeadlessChild (const juce::String& gtestFilter, int timeoutMilliseconds)
{
    // These defaults are the answer when the child cannot be started: no output and not finished.
    HeadlessRun run;
    juce::ChildProcess child;

    {
        // The child takes the environment as it is when it starts.
        const ScopedEnvironmentVariable noDisplay ("DISPLAY", std::nullopt);
        const ScopedEnvironmentVariable asChild (childVariable, juce::String ("1"));
        juce::StringArray arguments;
        arguments.add (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName());
        arguments.add ("--gtest_filter=" + gtestFilter);

        if (! child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;
    }

    // Reading comes before waiting, so a child that prints a lot cannot stall on a full pipe.
    run.output = child.readAllProcessOutput();
    run.finished = child.waitForProcessToFinish (timeoutMilliseconds);
    run.exitCode = run.finished ? child.getExitCode() : 0;
    return run;
}
} // namespace vrakt::test
