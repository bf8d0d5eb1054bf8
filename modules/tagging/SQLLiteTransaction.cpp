#include "modules/tagging/SQLLiteTransaction.h"

#include "modules/tagging/SQLLiteStatement.h"

#include <sqlite3.h>

SQLLiteTransaction::SQLLiteTransaction (const juce::String& text, SQLLiteDB* db)
    : sql (text)
    , database (db)
{
    juce::String error;

    if (db != nullptr)
        connection = SQLLiteDB::openConnection (db->getFilePath(), false, error);

    if (connection == nullptr || ! SQLLiteStatement::exec (connection, "BEGIN IMMEDIATE"))
    {
        juce::Logger::writeToLog ("tag database: could not begin a transaction for: " + sql);
        fail();
        return;
    }

    statement = std::make_unique<SQLLiteStatement> (connection, sql);

    if (! statement->isPrepared())
        fail();
}

SQLLiteTransaction::~SQLLiteTransaction()
{
    commit();
}

bool SQLLiteTransaction::addRow (const juce::Array<juce::var>& values)
{
    if (failed || finished)
        return false;

    if (! statement->execute (values))
    {
        fail();
        return false;
    }

    return true;
}

bool SQLLiteTransaction::commit()
{
    if (! finished && ! failed)
    {
        statement.reset();

        if (! SQLLiteStatement::exec (connection, "COMMIT"))
            fail();
    }

    finished = true;
    statement.reset();
    SQLLiteDB::closeConnection (connection);
    connection = nullptr;
    return ! failed;
}

void SQLLiteTransaction::fail()
{
    if (connection != nullptr)
    {
        juce::Logger::writeToLog ("tag database: " + juce::String::fromUTF8 (sqlite3_errmsg (connection)) + " in: " + sql);

        if (sqlite3_get_autocommit (connection) == 0)
            sqlite3_exec (connection, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    failed = true;
}
