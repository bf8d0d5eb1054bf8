/*
 * Checks that a background catalogue reader answers jobs over one kept SQLite connection and still
 * sees what other connections write to the file in between. The tests change the file with
 * sqliteTool, read it back through the fixture's read(), and then ask getNumOpened() and
 * hasThread() what the worker did to answer. A replaced file, another path or an idle end of the
 * thread each cost a new connection, while plain writes and schema changes do not.
 */
#include "TaggingTestSupport.h"

#include "modules/tagging/CatalogueReader.h"
#include "modules/tagging/SQLLiteStatement.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace vrakt::test;

namespace
{
class CatalogueReaderTest : public TaggingTest
{
protected:
    /** Runs one job on the file and answers what it read: the names in table t, or "no connection". */
    juce::String read (const juce::File& file)
    {
        // The job holds a reference to this local, so the wait for an idle reader has to come
        // before the return.
        juce::String answer;
        reader.start (file.getFullPathName(), [&answer] (sqlite3* c, juce::uint32)
                      {
                          if (c == nullptr)
                          {
                              answer = "no connection";
                              return;
                          }

                          SQLLiteStatement select (c, "SELECT group_concat (name) FROM t");
                          // An aggregate without GROUP BY gives one row even for an empty table,
                          // so anything but SQLITE_ROW is a failed query.
                          answer = select.isPrepared() && select.step() == SQLITE_ROW ? select.getText (0) : "failed";
                      });
        EXPECT_TRUE (reader.waitUntilIdle (5000));
        return answer;
    }

    CatalogueReader reader { "testreader" };
};
} // namespace

TEST_F (CatalogueReaderTest, JobsReuseOneConnectionYetSeeEveryChangeOfTheFileAndItsSchema)
{
    const auto file = userFile ("read.db");
    const auto other = userFile ("other.db");
    sqliteTool (file, "CREATE TABLE t (name TEXT); INSERT INTO t VALUES ('a');");
    sqliteTool (other, "CREATE TABLE t (name TEXT); INSERT INTO t VALUES ('x');");

    EXPECT_EQ (read (file), "a");
    sqliteTool (file, "INSERT INTO t VALUES ('b')");
    EXPECT_EQ (read (file), "a,b");
    // The rows a and b move away with t0, so an answer that still held them would come from a
    // stale schema.
    sqliteTool (file, "ALTER TABLE t RENAME TO t0; CREATE TABLE t (name TEXT, extra); INSERT INTO t VALUES ('new', 1);");
    EXPECT_EQ (read (file), "new");
    EXPECT_EQ (reader.getNumOpened(), 1);

    // Another file in its place, or another path: read anew.
    ASSERT_TRUE (file.deleteFile());
    // A connection left on the deleted file would go on answering "new".
    ASSERT_TRUE (other.copyFileTo (file));
    EXPECT_EQ (read (file), "x");
    EXPECT_EQ (reader.getNumOpened(), 2);
    EXPECT_EQ (read (other), "x");
    EXPECT_EQ (reader.getNumOpened(), 3);
    EXPECT_EQ (read (userFile ("missing.db")), "no connection");
}

TEST_F (CatalogueReaderTest, AnIdleWorkerEndsItsThreadAndTheNextJobStartsItAgain)
{
    const auto file = userFile ("read.db");
    sqliteTool (file, "CREATE TABLE t (name TEXT); INSERT INTO t VALUES ('a');");
    EXPECT_FALSE (reader.hasThread());
    EXPECT_EQ (read (file), "a");
    EXPECT_TRUE (reader.hasThread());

    // Idle, it lets go of the file: another program then takes it exclusively at once.
    const auto end = juce::Time::getMillisecondCounter() + 10 * CatalogueReader::idleEndMs;

    while (reader.hasThread() && juce::Time::getMillisecondCounter() < end)
        juce::Thread::yield();

    EXPECT_FALSE (reader.hasThread());
    EXPECT_NE (sqliteTool (file, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO t VALUES ('b'); COMMIT;"), "failed");
    EXPECT_EQ (read (file), "a,b");
    // The first connection ended with the idle thread, so this read had to open the second.
    EXPECT_EQ (reader.getNumOpened(), 2);

    reader.stop();
    EXPECT_FALSE (reader.hasThread());
    // Once stopped, the reader takes no more jobs: start() answers 0 and no thread comes back.
    EXPECT_EQ (reader.start (file.getFullPathName(), [] (sqlite3*, juce::uint32) {}), 0u);
}
