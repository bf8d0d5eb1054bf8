#include "modules/tagging/SQLLiteDB.h"

#include "framework/model/DialogService.h"
#include "modules/tagging/SQLLiteStatement.h"
#include "modules/tagging/SQLLiteTransaction.h"

#include <sqlite3.h>

//==============================================================================
SQLLiteDBClient::~SQLLiteDBClient()
{
    if (auto* db = database.get())
        db->removeClient (this);
}

bool SQLLiteDBClient::query (const juce::String& sql)
{
    auto* db = database.get();
    return db != nullptr && db->query (sql);
}

bool SQLLiteDBClient::query (const juce::String& sql, const juce::Array<juce::var>& values)
{
    auto* db = database.get();
    return db != nullptr && db->query (sql, values);
}

//==============================================================================
QueryThread::QueryThread (SQLLiteDB& owner)
    : database (owner)
{
}

bool QueryThread::run (const juce::String& sql, const juce::Array<juce::var>* values)
{
    const juce::ScopedLock sl (database.lock);

    database.resultSets.clear();

    if (! database.open())
        return false;

    auto* c = database.connection;
    const char* text = sql.toRawUTF8();
    const char* const end = text + sql.getNumBytesAsUTF8();
    bool ok = true;

    while (ok && text < end)
    {
        const char* tail = nullptr;
        std::unique_ptr<SQLLiteStatement> statement;

        if (values != nullptr)
            statement = std::make_unique<SQLLiteStatement> (c, sql);
        else
            statement = std::make_unique<SQLLiteStatement> (c, text, (int) (end - text), &tail);

        database.remember (c, statement->getResultCode());

        if (statement->getResultCode() != SQLITE_OK)
        {
            ok = false;
            break;
        }

        text = values != nullptr ? end : tail;

        if (! statement->isPrepared())
            continue; // only blanks or a comment were left

        if (values != nullptr && ! statement->bind (*values))
        {
            database.remember (c, statement->getResultCode());
            ok = false;
            break;
        }

        SQLLiteDB::ResultSet set;
        const int numColumns = statement->getColumnCount();

        while (statement->step() == SQLITE_ROW)
        {
            juce::StringArray row;

            for (int i = 0; i < numColumns; ++i)
                row.add (statement->getText (i));

            set.add (row);
        }

        database.remember (c, statement->getResultCode());
        ok = statement->getResultCode() == SQLITE_DONE;

        if (ok)
            database.resultSets.add (std::move (set));
    }

    if (ok)
        database.lastInsertRowId = sqlite3_last_insert_rowid (c);
    else
    {
        juce::Logger::writeToLog ("tag database: " + database.lastErrorMessage + " in: " + sql);

        // A script that began a transaction and failed inside it must not leave it for the next one.
        if (sqlite3_get_autocommit (c) == 0)
            sqlite3_exec (c, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    database.close();
    return ok;
}

//==============================================================================
SQLLiteDB::SQLLiteDB() = default;

SQLLiteDB::SQLLiteDB (const juce::String& p)
    : path (p)
{
}

SQLLiteDB::~SQLLiteDB()
{
    close();
    masterReference.clear();
}

bool SQLLiteDB::open()
{
    close();
    juce::String error;
    connection = openConnection (path, false, error);

    if (connection == nullptr)
    {
        lastResultCode = SQLITE_CANTOPEN;
        lastErrorMessage = error;
    }

    return connection != nullptr;
}

bool SQLLiteDB::close()
{
    if (connection == nullptr)
        return false;

    closeConnection (connection);
    connection = nullptr;
    return true;
}

bool SQLLiteDB::query (const juce::String& sql)
{
    return queryThread.run (sql, nullptr);
}

bool SQLLiteDB::query (const juce::String& sql, const juce::Array<juce::var>& values)
{
    return queryThread.run (sql, &values);
}

int SQLLiteDB::queryInt (const juce::String& sql, const juce::Array<juce::var>& values)
{
    juce::String error;
    auto* c = openConnection (path, false, error);

    if (c == nullptr)
        return -1;

    int answer = -1;

    {
        SQLLiteStatement statement (c, sql);
        bool found = false;

        if (statement.isPrepared() && statement.selectRow (values, found) && found)
            answer = (int) statement.getInt64 (0);
    }

    closeConnection (c);
    return answer;
}

bool SQLLiteDB::canPrepare (const juce::String& sql)
{
    const juce::ScopedLock sl (lock);

    if (! open())
        return false;

    bool prepared = false;

    {
        SQLLiteStatement statement (connection, sql);
        remember (connection, statement.getResultCode());
        prepared = statement.isPrepared();
    }

    close();
    return prepared;
}

std::unique_ptr<SQLLiteTransaction> SQLLiteDB::beginTransaction (const juce::String& sql)
{
    return std::make_unique<SQLLiteTransaction> (sql, this);
}

bool SQLLiteDB::runWriteTransaction (const juce::String& what, const std::function<bool (sqlite3*)>& work)
{
    juce::String error;
    auto* c = openConnection (path, false, error);

    if (c == nullptr)
    {
        juce::Logger::writeToLog ("tag database: " + what + " failed: " + error);
        return false;
    }

    bool ok = SQLLiteStatement::exec (c, "BEGIN IMMEDIATE");
    ok = ok && work (c);
    ok = ok && SQLLiteStatement::exec (c, "COMMIT");

    if (! ok)
    {
        juce::Logger::writeToLog ("tag database: " + what + " failed: " + juce::String::fromUTF8 (sqlite3_errmsg (c)));

        if (sqlite3_get_autocommit (c) == 0)
            sqlite3_exec (c, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    closeConnection (c);
    return ok;
}

void SQLLiteDB::addClient (SQLLiteDBClient* client)
{
    if (client == nullptr)
        return;

    clients.addIfNotAlreadyThere (client);
    client->database = this;
}

void SQLLiteDB::removeClient (SQLLiteDBClient* client)
{
    clients.removeAllInstancesOf (client);
}

bool SQLLiteDB::setFile (const juce::String& newPath, bool userCaused)
{
    const juce::File file (newPath);
    const auto refuse = [&] (const juce::String& reason)
    {
        report ("could not open the tag database " + newPath + ": " + reason, userCaused);
        return false;
    };

    if (newPath.isEmpty() || ! juce::File::isAbsolutePath (newPath))
        return refuse ("no file named");

    if (file.isDirectory())
        return refuse ("it is a folder");

    if (file.existsAsFile())
    {
        const auto probe = probeFile (newPath);

        if (probe.failed())
            return refuse (probe.getErrorMessage());
    }
    else
    {
        if (! file.getParentDirectory().isDirectory())
            return refuse ("its folder does not exist");

        juce::String error;
        auto* c = openConnection (newPath, true, error);

        if (c == nullptr)
            return refuse (error);

        closeConnection (c);
    }

    const juce::ScopedLock sl (lock);
    close();

    const auto previousPath = path;
    path = newPath;

    // From the last registered to the first; a refusal tells the ones that took it to go back.
    for (int i = clients.size(); --i >= 0;)
    {
        const auto answer = clients.getUnchecked (i)->databaseChanged();

        if (answer.failed())
        {
            path = previousPath;

            for (int j = clients.size(); --j > i;)
                clients.getUnchecked (j)->databaseChanged();

            return refuse (answer.getErrorMessage());
        }
    }

    // Searches then read beside a write instead of blocking it.
    juce::String error;

    if (auto* c = openConnection (path, false, error))
    {
        if (! SQLLiteStatement::exec (c, "PRAGMA journal_mode=WAL"))
            juce::Logger::writeToLog ("tag database: " + path + " stays in its journal mode: " + juce::String::fromUTF8 (sqlite3_errmsg (c)));

        closeConnection (c);
    }

    sendChangeMessage();
    return true;
}

bool SQLLiteDB::canOpen (const juce::String& candidate)
{
    if (candidate.isEmpty() || ! juce::File::isAbsolutePath (candidate))
        return false;

    const juce::File file (candidate);

    if (file.existsAsFile())
        return probeFile (candidate).wasOk();

    return ! file.isDirectory() && file.getParentDirectory().isDirectory();
}

sqlite3* SQLLiteDB::openConnection (const juce::String& p, bool create, juce::String& error)
{
    if (p.isEmpty())
    {
        error = "no file";
        return nullptr;
    }

    sqlite3* c = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int code = sqlite3_open_v2 (p.toRawUTF8(), &c, flags, nullptr);

    if (code != SQLITE_OK)
    {
        error = c != nullptr ? juce::String::fromUTF8 (sqlite3_errmsg (c)) : juce::String (sqlite3_errstr (code));
        sqlite3_close_v2 (c);
        return nullptr;
    }

    sqlite3_extended_result_codes (c, 1);
    sqlite3_busy_timeout (c, getBusyTimeoutMs());
    return c;
}

void SQLLiteDB::closeConnection (sqlite3* c)
{
    if (c != nullptr && sqlite3_close_v2 (c) != SQLITE_OK)
        juce::Logger::writeToLog ("tag database: a connection did not close cleanly");
}

int SQLLiteDB::getBusyTimeoutMs()
{
    return juce::MessageManager::existsAndIsCurrentThread() ? 250 : 5000;
}

juce::Result SQLLiteDB::probeFile (const juce::String& p)
{
    juce::String error;
    auto* c = openConnection (p, false, error);

    if (c == nullptr)
        return juce::Result::fail (error);

    juce::String verdict;

    {
        SQLLiteStatement check (c, "PRAGMA quick_check(1)");

        if (check.isPrepared() && check.step() == SQLITE_ROW)
            verdict = check.getText (0);
        else
            verdict = juce::String::fromUTF8 (sqlite3_errmsg (c));
    }

    closeConnection (c);
    return verdict == "ok" ? juce::Result::ok() : juce::Result::fail (verdict);
}

void SQLLiteDB::remember (sqlite3* c, int code)
{
    lastResultCode = code;
    lastErrorMessage = code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW ? juce::String()
                       : code == SQLITE_MISUSE || code == SQLLiteStatement::refusedBinding
                           ? juce::String ("refused: one statement with bindable values expected")
                           : juce::String::fromUTF8 (sqlite3_errmsg (c));
}

void SQLLiteDB::report (const juce::String& message, bool userCaused) const
{
    juce::Logger::writeToLog ("tag database: " + message);

    if (userCaused)
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "error", message, nullptr);
}
