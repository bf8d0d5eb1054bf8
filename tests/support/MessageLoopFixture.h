#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace vrakt::test
{
/** Runs the message loop until the condition holds or the time-out passes; answers the condition. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Delivers every message that is already queued (change messages, async updates). */
void pumpPendingMessages();

/** Base for tests that need change messages, timers or async updates on the message thread. */
class MessageLoopTest : public ::testing::Test
{
protected:
    void TearDown() override { pumpPendingMessages(); }
};
} // namespace vrakt::test
