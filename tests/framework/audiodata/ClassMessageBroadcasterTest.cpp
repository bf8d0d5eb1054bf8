/*
 * Checks order, duplicates and skipping of class messages with listeners that write their number
 * and the message into one shared log, which therefore shows both who heard what and in which
 * order.
 */
#include "framework/model/ClassMessageBroadcaster.h"

#include <gtest/gtest.h>

namespace
{
struct Log final : public ClassMessageListener
{
    Log (std::vector<std::pair<int, int>>& l, int n)
        : log (l)
        , name (n)
    {
    }
    void handleClassMessage (ClassMessageBroadcaster*, int message) override { log.emplace_back (name, message); }
    std::vector<std::pair<int, int>>& log;
    int name;
};
} // namespace

TEST (ClassMessageBroadcasterTest, TellsListenersLastFirstOnceEachAndSwallowsSkippedMessages)
{
    std::vector<std::pair<int, int>> log;
    Log first (log, 1), second (log, 2);
    ClassMessageBroadcaster broadcaster;
    broadcaster.addClassMessageListener (&first);
    broadcaster.addClassMessageListener (&second);
    broadcaster.addClassMessageListener (&first);

    broadcaster.sendClassMessage (0);
    EXPECT_EQ (log, (std::vector<std::pair<int, int>> { { 2, 0 }, { 1, 0 } }));

    log.clear();
    // The count is of messages, not of deliveries: of the three sent next, 0 and the first 1 are
    // swallowed, and the last 1 reaches both listeners.
    broadcaster.skipNextMessages (2);
    broadcaster.sendClassMessage (0);
    broadcaster.sendClassMessage (1);
    broadcaster.sendClassMessage (1);
    EXPECT_EQ (log, (std::vector<std::pair<int, int>> { { 2, 1 }, { 1, 1 } }));

    log.clear();
    broadcaster.removeClassMessageListener (&second);
    broadcaster.sendClassMessage (0);
    EXPECT_EQ (log, (std::vector<std::pair<int, int>> { { 1, 0 } }));
}
