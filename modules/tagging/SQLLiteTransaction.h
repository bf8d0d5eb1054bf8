#pragma once

#include "modules/tagging/SQLLiteDB.h"

#include "modules/tagging/SQLLiteStatement.h"

/** One statement with "?" placeholders run once per row of values inside a transaction on a
    connection of its own. The first row that fails rolls the whole transaction back; otherwise it
    commits when it ends or when asked. A refusal is shown to the user as one of what, when named. */
class SQLLiteTransaction final
{
public:
    SQLLiteTransaction (const juce::String& sql, SQLLiteDB* db, const juce::String& what = {});
    ~SQLLiteTransaction();

    /** Binds value i to placeholder i + 1 by its kind (see SQLLiteStatement::bind) and runs the
        statement once; false, with everything rolled back, when it does not run through. */
    bool addRow (const juce::Array<juce::var>& values);

    /** Commits what the rows did; false when a row failed or the commit did (all rolled back). */
    bool commit();

    bool hasFailed() const noexcept { return failed; }
    /** The code and SQLite's message of the first failure. */
    const SQLLiteStatement::Failure& getFailure() const noexcept { return failure; }

private:
    void fail();

    juce::String sql, what;
    SQLLiteStatement::Failure failure;
    juce::WeakReference<SQLLiteDB> database;
    sqlite3* connection = nullptr;
    std::unique_ptr<SQLLiteStatement> statement;
    bool failed = false, finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SQLLiteTransaction)
};
