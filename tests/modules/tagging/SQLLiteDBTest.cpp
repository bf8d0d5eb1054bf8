/*
 * Runs scripts, bound statements, transactions and file switches against a small table in a
 * database file. A test reads the outcome through db, through the sqliteTool helper that is given
 * the file, or both, so that what the object answers can be held against what the file stores.
 * Files that cannot be taken and clients that refuse are part of it, as is the lock another
 * connection holds while the file is probed.
 */
#include "TaggingTestSupport.h"

#include "modules/tagging/SQLLiteDB.h"
#include "modules/tagging/SQLLiteTransaction.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
class SQLLiteDBTest : public TaggingTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can count on the table
        // being there.
        ASSERT_TRUE (db.setFile (file.getFullPathName()));
        // Row 1 holds NULL and row 2 a text, which gives the tests one empty and one filled column
        // to tell apart.
        ASSERT_TRUE (db.query ("CREATE TABLE t (a, b); INSERT INTO t VALUES (1, NULL); INSERT INTO t VALUES (2, 'two')"));
    }

    /** The result sets of the last query, a set as its rows joined by ";", a row's columns by ",". */
    juce::StringArray sets() const
    {
        // A statement without rows adds an empty text, so one empty set reads { "" } while no set
        // at all reads {}. The rows (1) and (2) give "1;2"; a NULL shows as nothing between its
        // separators.
        juce::StringArray texts;

        for (auto& set : db.getResultSets())
        {
            juce::StringArray rows;

            for (auto& row : set)
                rows.add (row.joinIntoString (","));

            texts.add (rows.joinIntoString (";"));
        }

        return texts;
    }

    // Initialised before SetUp runs, so userFile has to work as soon as the base class is
    // constructed. Being declared last, db is destroyed first, ahead of the base class.
    juce::File file = userFile ("layer.db");
    SQLLiteDB db;
};

struct CountingClient final : public SQLLiteDBClient
{
    juce::Result databaseChanged() override
    {
        // Counted before the answer, so a refused call counts too.
        ++calls;
        return refuse ? juce::Result::fail ("refused by the client") : juce::Result::ok();
    }

    int calls = 0;
    bool refuse = false;
};
} // namespace

TEST_F (SQLLiteDBTest, ScriptsGiveOneSetPerStatementAndStopAtTheFirstFailure)
{
    struct Case
    {
        const char* sql;
        bool ok;
        juce::StringArray sets;
    };

    // An UPDATE that matches no row still owns a set. In the fourth case the count's set stays
    // although the next statement fails, and the INSERT behind it is not run. In the last, BEGIN
    // and the first INSERT each leave an empty set before the unknown table ends the script, so
    // COMMIT is not reached.
    const Case cases[] = {
        { "SELECT a FROM t ORDER BY a; SELECT b FROM t ORDER BY a", true, { "1;2", ";two" } },
        { "UPDATE t SET b = b WHERE a = 0", true, { "" } },
        { "SELECT 7, 2.5, NULL, 'x'", true, { "7,2.5,,x" } },
        { "SELECT count(*) FROM t; SELEC nonsense; INSERT INTO t VALUES (3, 3)", false, { "2" } },
        { "SELEC nonsense; SELECT 1", false, {} },
        { "BEGIN; INSERT INTO t VALUES (4, 4); INSERT INTO nowhere VALUES (1); COMMIT", false, { "", "" } },
    };

    for (auto& c : cases)
    {
        // The sets are replaced by each call: the fifth case expects none although the fourth left
        // "2".
        EXPECT_EQ (db.query (c.sql), c.ok) << c.sql;
        EXPECT_EQ (sets(), c.sets) << c.sql;
    }

    // Neither the statement behind a failed one nor a transaction the failure cut short left a row.
    EXPECT_EQ (sqliteTool (file, "SELECT a FROM t ORDER BY a"), "1\n2\n");
}

TEST_F (SQLLiteDBTest, BoundStatementsTakeEachValueByItsKindAndRefuseATail)
{
    // 1 shifted by 40 does not fit into 32 bits, a bool counts as integer and a void var as NULL.
    // The last placeholder returns its text with the apostrophe intact, which a value pasted into
    // the SQL would not survive.
    EXPECT_TRUE (db.query ("SELECT typeof(?), typeof(?), typeof(?), typeof(?), typeof(?), ?", { 1, (juce::int64) 1 << 40, 0.5, true, juce::var(), "it's" }));
    EXPECT_EQ (sets(), juce::StringArray ({ "integer,integer,real,integer,null,it's" }));

    // SQLite turns a bound NaN into NULL without complaint, so the refusal has to come before the
    // value is bound. An array has no matching SQL kind, and two values for one placeholder are
    // one too many.
    EXPECT_FALSE (db.query ("SELECT ?", { std::numeric_limits<double>::quiet_NaN() }));
    EXPECT_FALSE (db.query ("SELECT ?", { juce::var (juce::Array<juce::var> { 1 }) }));
    EXPECT_FALSE (db.query ("SELECT ?", { 1, 2 }));
    EXPECT_FALSE (db.query ("SELECT ?; DELETE FROM t", { 1 }));
    // Both rows are still there: the DELETE behind the refused statement did not run.
    EXPECT_EQ (db.queryInt ("SELECT count(*) FROM t"), 2);
}

// The same -1 stands for no row, for broken SQL and for a second statement behind the first, so a
// caller cannot tell these apart by the number.
TEST_F (SQLLiteDBTest, QueryIntAnswersMinusOneWithoutARow)
{
    EXPECT_EQ (db.queryInt ("SELECT a FROM t WHERE b = ?", { "two" }), 2);
    EXPECT_EQ (db.queryInt ("SELECT a FROM t WHERE a > 5"), -1);
    EXPECT_EQ (db.queryInt ("SELEC a FROM t"), -1);
    EXPECT_EQ (db.queryInt ("SELECT a FROM t; DELETE FROM t"), -1);
    // Still 2, so the DELETE in the tail above was refused along with its SELECT.
    EXPECT_EQ (db.queryInt ("SELECT count(*) FROM t"), 2);
}

TEST_F (SQLLiteDBTest, TextOutsideAsciiIsStoredWhole)
{
    // The three special characters take two, three and four bytes in UTF-8. The text has 10
    // characters but 16 bytes, so a length counted in characters would cut it short.
    const auto text = juce::String::fromUTF8 ("K\xc3\xb6rper \xe2\x82\xac \xf0\x9f\xa5\x81");

    EXPECT_TRUE (db.query ("INSERT INTO t VALUES (5, ?)", { text }));
    {
        // There is no call of commit: leaving the block destroys the transaction, and row 6 must
        // be in the file afterwards.
        auto transaction = db.beginTransaction ("INSERT INTO t VALUES (6, ?)");
        EXPECT_TRUE (transaction->addRow ({ text }));
    }

    EXPECT_EQ (sqliteTool (file, "SELECT b FROM t WHERE a >= 5 ORDER BY a"), text + "\n" + text + "\n");
    EXPECT_TRUE (db.query ("SELECT b FROM t WHERE a = 5", {}));
    EXPECT_EQ (sets(), juce::StringArray ({ text }));
}

TEST_F (SQLLiteDBTest, ATransactionRefusesAValueItCannotBindAndRollsBackEveryRow)
{
    {
        auto transaction = db.beginTransaction ("INSERT INTO t VALUES (?, ?)");
        EXPECT_TRUE (transaction->addRow ({ 10, "ten" }));
        // No value for b: the row stores NULL, not the previous row's "ten".
        EXPECT_TRUE (transaction->addRow ({ 11 }));
        EXPECT_TRUE (transaction->commit());
    }
    EXPECT_EQ (sqliteTool (file, "SELECT a, b FROM t WHERE a >= 10 ORDER BY a"), "10|ten\n11|\n");

    auto transaction = db.beginTransaction ("INSERT INTO t VALUES (?, ?)");
    EXPECT_TRUE (transaction->addRow ({ 20, 1.5 }));
    EXPECT_FALSE (transaction->addRow ({ 21, juce::var (juce::Array<juce::var>()) }));
    // These values could be bound, but the refusal before them has already failed the whole
    // transaction. Row 20, accepted earlier, must go as well.
    EXPECT_FALSE (transaction->addRow ({ 22, 2 }));
    EXPECT_FALSE (transaction->commit());
    EXPECT_EQ (sqliteTool (file, "SELECT count(*) FROM t WHERE a >= 20"), "0\n");
}

TEST_F (SQLLiteDBTest, SetFileKeepsThePathWhenTheFileCannotBeTaken)
{
    const auto textFile = userFile ("notes.txt");
    ASSERT_TRUE (textFile.replaceWithText ("just text"));

    struct Case
    {
        juce::File candidate;
        bool accepted;
    };

    // A path in a folder that does not exist, a file that is no database, a folder, and a new path
    // in an existing folder.
    const Case cases[] = {
        { userFile ("missing").getChildFile ("new.db"), false },
        { textFile, false },
        { folders.getUser(), false },
        { userFile ("new.db"), true },
    };

    for (auto& c : cases)
    {
        // Read anew in each round, because a refused candidate must leave the path that was set
        // just before it.
        const auto before = db.getFilePath();
        EXPECT_EQ (db.canOpen (c.candidate.getFullPathName()), c.accepted) << c.candidate.getFullPathName();
        EXPECT_EQ (db.setFile (c.candidate.getFullPathName()), c.accepted) << c.candidate.getFullPathName();
        EXPECT_EQ (db.getFilePath(), c.accepted ? c.candidate.getFullPathName() : before);
        // A refused path must not leave a new file behind; the text file is the exception because
        // it was there before.
        EXPECT_EQ (c.candidate.existsAsFile(), c.accepted || c.candidate == textFile);
    }

    EXPECT_EQ (textFile.loadFileAsString(), "just text");
    EXPECT_TRUE (dialogs.questions.empty());
}

TEST_F (SQLLiteDBTest, ClientsHearOncePerSwitchAndARefusalKeepsTheFile)
{
    CountingClient first, second;
    db.addClient (&first);
    db.addClient (&first);
    db.addClient (&second);

    EXPECT_TRUE (db.setFile (userFile ("other.db").getFullPathName()));
    EXPECT_EQ (first.calls, 1);
    EXPECT_EQ (second.calls, 1);

    // The last registered hears first; when the first refuses, the second is told of the way back.
    first.refuse = true;
    db.setFile (juce::File (file.getFullPathName()));
    EXPECT_EQ (db.getFilePath(), userFile ("other.db").getFullPathName());
    // The first client heard the switch to other.db and the one it refused, which makes 2. The
    // second heard the first switch, the way there and the way back, which makes 3.
    EXPECT_EQ (first.calls, 2);
    EXPECT_EQ (second.calls, 3);

    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_TRUE (dialogs.questions[0].message.contains ("refused by the client"));
    EXPECT_TRUE (log.mentions ("refused by the client"));
}

TEST_F (SQLLiteDBTest, LookingAtAFileKeepsTheLocksThisProcessHoldsOnIt)
{
    // A write of this process is under way when the file chooser asks whether the file would do.
    OtherConnection writer (file);
    // BEGIN IMMEDIATE takes the write lock but still lets others read, so the probes below can
    // look into the file.
    ASSERT_TRUE (writer.exec ("BEGIN IMMEDIATE; INSERT INTO t VALUES (3, 'three')"));
    // POSIX file locks belong to the process, and closing any descriptor of a file drops all of
    // them. A probe that opened and closed the file by itself could thus release the writer's
    // lock.
    EXPECT_TRUE (db.canOpen (file.getFullPathName()));
    EXPECT_TRUE (SQLLiteDB::probeFile (file.getFullPathName()).wasOk());

    // Another program must still find it held.
    juce::ChildProcess other;
    // It has to be a second process, since a lock lost in this way shows only from outside. The
    // error text comes on stderr, so that is captured too.
    ASSERT_TRUE (other.start (juce::StringArray { "sqlite3", "-batch", file.getFullPathName(), "INSERT INTO t VALUES (4, 'four')" },
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto said = other.readAllProcessOutput();
    EXPECT_TRUE (said.contains ("locked")) << said;

    ASSERT_TRUE (writer.exec ("COMMIT"));
    EXPECT_EQ (sqliteTool (file, "SELECT group_concat (a) FROM t"), "1,2,3\n");
}
