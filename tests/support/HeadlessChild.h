#pragma once

#include <juce_core/juce_core.h>

namespace vrakt::test
{
/** Whether this test program runs as the child that runHeadlessChild started. */
bool isHeadlessChild();

/** What the child printed and how it ended. */
struct HeadlessRun
{
    juce::String output;
    bool finished = false;
    juce::uint32 exitCode = 0;
};

/** Runs this test program again with no DISPLAY, as a render server or a host's scan process runs a
    plug-in, on the tests the filter names, and waits for it. */
HeadlessRun runHeadlessChild (const juce::String& gtestFilter, int timeoutMilliseconds = 60000);
} // namespace vrakt::test
