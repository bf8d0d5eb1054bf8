/*
 * Opens a private connection, begins, prepares and then runs one statement row by row, keeping the
 * outcome in two flags instead of throwing. A step that goes wrong passes through fail(), which
 * sets failed and so turns later rows away. The connection is closed in commit() alone, which the
 * destructor calls too, so good and refused transactions end the same way.
 */
#include "modules/tagging/SQLLiteTransaction.h"

#include "modules/tagging/SQLLiteStatement.h"

#include <sqlite3.h>

SQLLiteTransaction::SQLLiteTransaction (const juce::String& text, SQLLiteDB* db, const juce::String& whatIsWritten)
    : sql (text)
    , what (whatIsWritten)
    , database (db)
{
    SQLLiteStatement::clearFailure();
    juce::String error;

    if (db == nullptr || db->isReadOnly())
    {
        failure = { SQLITE_READONLY, db != nullptr ? db->getReadOnlyReason() : juce::String ("no catalogue") };
        fail();
        return;
    }

    connection = SQLLiteDB::openConnection (db->getFilePath(), false, error, &failure.code);

    if (connection == nullptr)
    {
        failure.message = error;
        fail();
        return;
    }

    db->prepareForWriting (connection);

    // IMMEDIATE takes the write lock at once, so a catalogue locked by another writer is refused
    // here and not halfway through the rows.
    if (! SQLLiteStatement::exec (connection, "BEGIN IMMEDIATE"))
    {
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
        auto* db = database.get();

        if ((db != nullptr && ! db->stampSchemaVersion (connection)) || ! SQLLiteStatement::exec (connection, "COMMIT"))
            fail();
        else if (db != nullptr)
            db->noteWritten();
    }

    // finished is still false only in the first call, so a refusal is told once although the
    // destructor calls commit again.
    if (failed && ! finished && what.isNotEmpty())
        if (auto* db = database.get())
            db->reportRefusedWrite (what, failure.code, failure.message);

    finished = true;
    statement.reset();
    SQLLiteDB::closeConnection (connection);
    connection = nullptr;
    return ! failed;
}

void SQLLiteTransaction::fail()
{
    if (failure.code == 0)
        failure = SQLLiteStatement::lastFailure();

    if (connection != nullptr)
    {
        juce::Logger::writeToLog ("tag database: " + juce::String::fromUTF8 (sqlite3_errmsg (connection)) + " in: " + sql);

        // Zero means a transaction is open; after a failed BEGIN, or an error on which SQLite
        // rolled back by itself, there is none to end.
        if (sqlite3_get_autocommit (connection) == 0)
            sqlite3_exec (connection, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    failed = true;
}
