#include "framework/model/MessageThreadPause.h"
#include "tests/support/MessageLoopFixture.h"

#include <atomic>
#include <thread>

namespace
{
class MessageThreadPauseTest : public vrakt::test::MessageLoopTest
{
};
} // namespace

TEST_F (MessageThreadPauseTest, OnTheMessageThreadItHoldsNothing)
{
    const MessageThreadPause pause (10);
    EXPECT_FALSE (pause.isHeld());
}

TEST_F (MessageThreadPauseTest, AnotherThreadHoldsTheLoopBetweenTwoMessagesWhileItLives)
{
    std::atomic<bool> held { false }, deliveredWhileHeld { false }, done { false };
    std::atomic<int> delivered { 0 };

    std::thread host ([&]
                      {
                          {
                              const MessageThreadPause pause (5000);
                              held = pause.isHeld();
                              juce::MessageManager::callAsync ([&] { ++delivered; });
                              juce::Thread::sleep (100);
                              deliveredWhileHeld = delivered.load() > 0;
                          }

                          done = true; });

    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&]
                                                 { return done.load() && delivered.load() > 0; }));
    host.join();
    EXPECT_TRUE (held.load());
    EXPECT_FALSE (deliveredWhileHeld.load()) << "the loop delivered a message while it was to be paused";
}

TEST_F (MessageThreadPauseTest, AMessageThreadWaitingForTheCallerIsGivenUpAfterTheLimit)
{
    // The message thread blocks on the very thread that asks for the pause, as a host that makes
    // instances while it holds its own loop: without the limit neither would ever go on.
    bool held = true;
    std::thread host ([&held]
                      {
                          const MessageThreadPause pause (100);
                          held = pause.isHeld(); });
    host.join();

    EXPECT_FALSE (held);

    // The request it left behind is spent without holding the loop once it runs again.
    bool later = false;
    juce::MessageManager::callAsync ([&later]
                                     { later = true; });
    EXPECT_TRUE (vrakt::test::pumpMessagesUntil ([&later]
                                                 { return later; }));
}
