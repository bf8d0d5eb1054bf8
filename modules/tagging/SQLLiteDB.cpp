/*
 * Runs SQL on one SQLite catalogue file, opening a connection for each piece of work and closing
 * it afterwards, so that no connection holds the file between calls. Queries go through
 * QueryThread::run, which works under the lock on the shared connection and leaves its result
 * sets, last row id and last error in the database object. Writes take a connection of their own
 * in writeOn, which wraps the caller's work in one transaction and prepares the file on the first
 * write. Changing the file probes the candidate first, then swaps the state under the lock and
 * asks the registered clients, going back if one refuses.
 */
#include "modules/tagging/SQLLiteDB.h"

#include "framework/model/DialogService.h"
#include "modules/tagging/SQLLiteStatement.h"
#include "modules/tagging/SQLLiteTransaction.h"

#include <sqlite3.h>

#include <cstring>
#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif
#include <tuple>

//==============================================================================
SQLLiteDBClient::~SQLLiteDBClient()
{
    // Leaving the list here keeps setFile from calling databaseChanged on a client that is gone.
    if (auto* db = database.get())
        db->removeClient (this);
}

bool SQLLiteDBClient::query (const juce::String& sql)
{
    // The reference is asked on each call, so a client that outlives its database gets false
    // instead of reaching a dead object.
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

// Without values the text may hold several statements, run in turn until one fails; with values it
// must be a single statement. Each finished statement adds one result set, even when it yields no
// rows: "DELETE FROM t; SELECT 1" leaves an empty set and then a set of one row. On failure the
// sets of the statements before the failed one stay.
bool QueryThread::run (const juce::String& sql, const juce::Array<juce::var>* values)
{
    const juce::ScopedLock sl (database.lock);

    database.resultSets.clear();

    if (! database.open())
        return false;

    auto* c = database.connection;
    const char* text = sql.toRawUTF8();
    // The end is counted in bytes, not characters, because SQLite's tail pointer moves through the
    // UTF-8 text.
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

        // The outcome is noted while the connection is open, as SQLite's message text belongs to
        // the connection and is lost with it.
        database.remember (c, statement->getResultCode());

        if (statement->getResultCode() != SQLITE_OK)
        {
            ok = false;
            break;
        }

        // A bound statement is the whole text, so the loop ends after one round; a script goes on
        // where SQLite stopped reading.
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

        // Stepping also ends on an error, for example a lock met halfway through the rows. Only
        // SQLITE_DONE means that the rows are complete, so a set cut short is dropped.
        database.remember (c, statement->getResultCode());
        ok = statement->getResultCode() == SQLITE_DONE;

        if (ok)
            database.resultSets.add (std::move (set));
    }

    // SQLite keeps the last row id per connection, so it must be read before the close below. As
    // each run has a new connection, a run that inserted nothing sets it to 0.
    if (ok)
        database.lastInsertRowId = sqlite3_last_insert_rowid (c);
    else
    {
        juce::Logger::writeToLog ("tag database: " + database.lastErrorMessage + " in: " + sql);

        // A script that began a transaction and failed inside it must not leave it for the next one.
        if (sqlite3_get_autocommit (c) == 0)
            sqlite3_exec (c, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    // The statements were destroyed at the end of their loop rounds, so nothing still uses the
    // connection here.
    database.close();
    return ok;
}

//==============================================================================
SQLLiteDB::SQLLiteDB() = default;

// Opens nothing yet. The connection name is what SQLite is given: the plain path while the file is
// writable, a read-only URI otherwise.
SQLLiteDB::SQLLiteDB (const juce::String& p)
    : path (p)
    , connectionName (p)
{
}

SQLLiteDB::~SQLLiteDB()
{
    // The connection goes first; then the clients' references are cleared, so that their later
    // queries find no database.
    close();
    masterReference.clear();
}

// Starts from a new connection each time, closing one that was left. The callers here hold the
// lock until their matching close, since the shared connection is a single field.
bool SQLLiteDB::open()
{
    close();
    juce::String error;
    connection = openConnection (connectionName, false, error);

    if (connection == nullptr)
    {
        // There is no connection to ask for a code, so a failed open is noted as SQLITE_CANTOPEN
        // whatever its cause; the message tells the rest.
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

// Reads the first column of the first row on a separate connection, so the result sets and last
// error of the latest query stay as they are. The answer is -1 both when the query fails and when
// it finds no row, so it suits queries whose real answers are not negative.
int SQLLiteDB::queryInt (const juce::String& sql, const juce::Array<juce::var>& values)
{
    juce::String error;
    auto* c = openConnection (connectionName, false, error);

    if (c == nullptr)
        return -1;

    // The block ends the statement before its connection is closed; SQLite would otherwise keep
    // the connection alive until the statement is gone.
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

// Compiles the statement without stepping it, which is enough to learn whether the tables and
// columns it names exist. The reason of a refusal stays in the last error.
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

std::unique_ptr<SQLLiteTransaction> SQLLiteDB::beginTransaction (const juce::String& sql, const juce::String& what)
{
    return std::make_unique<SQLLiteTransaction> (sql, this, what);
}

int SQLLiteDB::readSchemaVersion()
{
    // On the shared connection, so that a refusal leaves its cause (a lock, damage ...) readable.
    const juce::ScopedLock sl (lock);

    if (! open())
        return -1;

    const int version = sqliteUserVersion (connection);

    // The statement that failed has already gone, so its code is taken from the connection, which
    // must still be open.
    if (version < 0)
        remember (connection, sqlite3_extended_errcode (connection));

    close();
    SQLLiteStatement::clearFailure();
    return version;
}

bool SQLLiteDB::runWriteTransaction (const juce::String& what, const std::function<bool (sqlite3*)>& work)
{
    SQLLiteStatement::Failure failure;
    // A read-only catalogue is refused without a connection being opened, and the work is not
    // called.
    const bool ok = readOnly ? false : writeOn (path, ! writtenBefore, work, failure);

    // Only a committed write counts as the first one. Set earlier, the flag would make the write
    // after a rollback skip the schema stamp that was rolled back too.
    if (ok)
        noteWritten();

    if (readOnly)
        failure = { SQLITE_READONLY, readOnlyReason };

    if (! ok)
    {
        lastWriteFailure = failure.message;
        lastWriteFailureCode = failure.code;
        reportRefusedWrite (what, failure.code, failure.message);
    }

    return ok;
}

bool SQLLiteDB::runWriteTransactionOn (const juce::String& filePath, const std::function<bool (sqlite3*)>& work, SQLLiteStatement::Failure& failure)
{
    // What was written before belongs to the file in use, which may have changed since the caller
    // took filePath: the first-write steps are repeated here, as none of them changes a file twice.
    return writeOn (filePath, true, work, failure);
}

// Touches no state of the database object, so the callers decide what a success or a failure means
// for it. The work gets an open transaction and must neither commit nor roll back itself;
// returning false undoes all of it, the first-write statements included.
bool SQLLiteDB::writeOn (const juce::String& filePath, bool firstWrite, const std::function<bool (sqlite3*)>& work, SQLLiteStatement::Failure& failure) const
{
    // The failure record outlives single statements, so an old one is cleared here lest it be
    // given as the cause of this write's refusal.
    SQLLiteStatement::clearFailure();
    juce::String error;
    int openCode = 0;
    auto* c = openConnection (filePath, false, error, &openCode);

    if (c == nullptr)
    {
        failure = { openCode, error };
        return false;
    }

    // This comes before BEGIN because SQLite cannot enter or leave WAL mode inside a transaction.
    if (firstWrite)
        enterWalMode (c, filePath);

    // IMMEDIATE takes the write lock at once, so another writer is met here, before any work is
    // done, and not at the first insert.
    bool ok = SQLLiteStatement::exec (c, "BEGIN IMMEDIATE");
    ok = ok && work (c) && (! firstWrite || stampFirstWrite (c));
    ok = ok && SQLLiteStatement::exec (c, "COMMIT");

    if (! ok)
    {
        failure = SQLLiteStatement::lastFailure();

        // Some errors, a full disk among them, can make SQLite roll back by itself. Autocommit is
        // 0 only while a transaction is still open, so ROLLBACK is sent only when there is
        // something to undo.
        if (sqlite3_get_autocommit (c) == 0)
            sqlite3_exec (c, "ROLLBACK", nullptr, nullptr, nullptr);

        juce::Logger::writeToLog ("tag database: " + filePath + ": a write was rolled back: " + failure.message);
    }

    closeConnection (c);
    return ok;
}

// For a write on a caller's own connection: call this before its BEGIN, stampSchemaVersion inside
// the transaction and noteWritten after the commit.
void SQLLiteDB::prepareForWriting (sqlite3* c)
{
    if (! writtenBefore)
        enterWalMode (c, path);
}

void SQLLiteDB::enterWalMode (sqlite3* c, const juce::String& filePath)
{
    // Searches then read beside a write instead of blocking it. The file changes only with a
    // write, never by merely being opened; another program holding it keeps its mode for now.
    SQLLiteStatement mode (c, "PRAGMA journal_mode=WAL");

    if (! mode.isPrepared() || mode.step() != SQLITE_ROW || mode.getText (0) != "wal")
        juce::Logger::writeToLog ("tag database: " + filePath + " stays in its journal mode for now");

    // A refused switch does not stop the write, so it must not be left as the write's failure.
    SQLLiteStatement::clearFailure();
}

bool SQLLiteDB::stampSchemaVersion (sqlite3* c)
{
    return writtenBefore || stampFirstWrite (c);
}

bool SQLLiteDB::stampFirstWrite (sqlite3* c) const
{
    // Inside the write's transaction, so the version lands with the first rows or not at all.
    for (auto& statement : firstWriteStatements)
        if (! SQLLiteStatement::exec (c, statement))
            return false;

    return sqliteUserVersion (c) != 0 || SQLLiteStatement::exec (c, "PRAGMA user_version=" + juce::String (schemaVersion));
}

int SQLLiteDB::sqliteUserVersion (sqlite3* c)
{
    SQLLiteStatement version (c, "PRAGMA user_version");
    return version.isPrepared() && version.step() == SQLITE_ROW ? (int) version.getInt64 (0) : -1;
}

void SQLLiteDB::reportRefusedWrite (const juce::String& what, int code, const juce::String& detail) const
{
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY.
    const int primary = code & 0xff;
    const bool held = ! readOnly && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
    const auto cause = readOnly ? "it is open for browsing only (" + readOnlyReason + ")"
                       : held   ? juce::String ("another program holds the catalogue; edits resume when it lets go")
                                : describeCause (code, detail);
    const auto message = path.isEmpty() ? "No tag catalogue is open, so " + what + " was not written."
                                         : "The tag catalogue \"" + juce::File (path).getFileName() + "\" did not take " + what + ": " + cause
                                               + ". Nothing of it was written.";
    juce::Logger::writeToLog ("tag database: " + path + ": " + message + (detail.isNotEmpty() ? " (" + detail + ")" : juce::String()));

    // Work the caller reports in its own words is not named here.
    if (what.isEmpty())
        return;

    // A run of refusals with one cause is told once, until a write lands again; the log keeps each.
    const auto causeKey = path + "\n" + cause;

    // The key holds the path as well, so the same cause in another catalogue is told again.
    if (toldCauses.contains (causeKey))
        return;

    toldCauses.add (causeKey);
    DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "Ostrima", message, nullptr);
}

// Forgetting the told causes lets a refusal after this write be shown again, even with a cause
// shown before.
void SQLLiteDB::noteWritten() noexcept
{
    writtenBefore = true;
    toldCauses.clearQuick();
}

juce::String SQLLiteDB::describeCause (int code, const juce::String& detail)
{
    switch (code & 0xff)
    {
        // setFile looks for this sentence in a refusal's reason to recognise a locked file, so the
        // other causes must not contain it.
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "it is locked by another program";
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "it is read-only";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "it is damaged";
        case SQLITE_CANTOPEN:
            return "it cannot be opened";
        case SQLITE_IOERR:
            return "it could not be read or written";
        case SQLITE_CONSTRAINT:
            return "a rule of the catalogue refused it (" + detail + ")";
        default:
            break;
    }

    return detail.isNotEmpty() ? detail : juce::String ("the catalogue refused it");
}

// An empty reason makes the catalogue writable again. The connection name changes along with the
// flag, so later connections really are opened read-only.
void SQLLiteDB::setReadOnly (const juce::String& reason)
{
    readOnly = reason.isNotEmpty();
    readOnlyReason = reason;
    connectionName = readOnly ? readOnlyName (juce::File (path)) : path;
}

bool SQLLiteDB::isWritable (const juce::File& file)
{
    // A file that does not exist yet is judged by the folder it would be created in.
    const auto target = file.exists() ? file : file.getParentDirectory();

   #if JUCE_WINDOWS
    return target.hasWriteAccess();
   #else
    struct stat info;

    if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    // The mode bits are tested as well because an administrator account passes the access check
    // even on a file without write permission. Mode 0444 & 0222 is 0, so not writable; 0644 & 0222
    // is 0200, so the access check decides.
    return (info.st_mode & 0222) != 0 && target.hasWriteAccess();
   #endif
}

bool SQLLiteDB::mayAnyoneWrite (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.hasWriteAccess();
   #else
    struct stat info;
    // When the file cannot be examined the answer is yes, the opposite of isWritable: both lean to
    // the careful side, as a yes here keeps readOnlyName from treating the file as unchanging.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || (info.st_mode & 0222) != 0;
   #endif
}

juce::String SQLLiteDB::readOnlyName (const juce::File& file)
{
    // Percent, question mark and hash have a meaning in a URI, so they are escaped along with
    // blanks, control characters and the bytes of non-ASCII letters. "/a b.db" becomes
    // "file:/a%20b.db", followed by the mode.
    juce::String escaped;

    for (auto* p = file.getFullPathName().toRawUTF8(); *p != 0; ++p)
    {
        const auto byte = (unsigned char) *p;

        if (byte == '%' || byte == '?' || byte == '#' || byte < 0x21 || byte >= 0x7f)
            escaped << "%" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2);
        else
            escaped << (char) byte;
    }

    // Without side files no writer has the file open. In a folder nobody may write they cannot be
    // made, and a file nobody may write would be left with them beside it: either is read as it
    // stands, which is sound because nothing can change it there.
    const bool shmExists = file.getSiblingFile (file.getFileName() + "-shm").existsAsFile();
    const bool walExists = file.getSiblingFile (file.getFileName() + "-wal").existsAsFile();
    const bool immutable = ! isWritable (file.getParentDirectory()) ? ! shmExists
                                                                     : ! mayAnyoneWrite (file) && ! shmExists && ! walExists;

    // With immutable=1 SQLite takes no locks and looks for no changes, so it is chosen only under
    // the conditions above; mode=ro still locks and sees other programs' writes.
    return "file:" + escaped + (immutable ? "?immutable=1" : "?mode=ro");
}

void SQLLiteDB::addClient (SQLLiteDBClient* client)
{
    if (client == nullptr)
        return;

    // Registering twice must not make setFile ask the client twice.
    clients.addIfNotAlreadyThere (client);
    client->database = this;
}

void SQLLiteDB::removeClient (SQLLiteDBClient* client)
{
    clients.removeAllInstancesOf (client);
}

// Everything that can refuse the file itself is tried before any field changes, so such a refusal
// leaves the current catalogue in use. After that only a client can refuse, and then the saved
// fields are put back.
bool SQLLiteDB::setFile (const juce::String& newPath, bool userCaused)
{
    const juce::File file (newPath);
    const auto refuse = [&] (const juce::String& reason)
    {
        lastOpenLocked = reason.contains (describeCause (SQLITE_BUSY, {}));
        lastOpenProblem = "The tag catalogue " + newPath + " could not be opened: " + reason + ".";
        report (lastOpenProblem, userCaused);
        return false;
    };

    if (newPath.isEmpty() || ! juce::File::isAbsolutePath (newPath))
        return refuse ("no file named");

    if (file.isDirectory())
        return refuse ("it is a folder");

    juce::String newConnectionName = newPath, newReadOnlyReason;

    if (file.existsAsFile())
    {
        // The folder counts too, because SQLite makes its journal or WAL files beside the
        // catalogue when it writes.
        if (! isWritable (file) || ! isWritable (file.getParentDirectory()))
        {
            newReadOnlyReason = isWritable (file) ? "its folder is read-only" : "the file is read-only";
            newConnectionName = readOnlyName (file);
        }

        const auto probe = probeFile (newConnectionName);

        if (probe.failed())
            return refuse (probe.getErrorMessage());
    }
    else
    {
        if (! file.getParentDirectory().isDirectory())
            return refuse ("its folder does not exist");

        // Creating is allowed only here; later connections open without it, so the file must exist
        // once this one has closed.
        juce::String error;
        int code = 0;
        auto* c = openConnection (newPath, true, error, &code);

        if (c == nullptr)
            return refuse (describeCause (code, error));

        closeConnection (c);
    }

    // Held through the round of clients, so no other thread queries a file that may still be
    // refused. The clients can query from databaseChanged because the lock may be taken again by
    // the thread that holds it.
    const juce::ScopedLock sl (lock);
    close();

    const auto previous = std::make_tuple (path, connectionName, readOnly, readOnlyReason, writtenBefore.load());
    path = newPath;
    connectionName = newConnectionName;
    readOnly = newReadOnlyReason.isNotEmpty();
    readOnlyReason = newReadOnlyReason;
    // The new file has had no write from here yet, so its first one enters WAL mode and stamps the
    // version.
    writtenBefore = false;
    lastOpenProblem.clear();
    lastOpenLocked = false;

    // From the last registered to the first; a refusal tells the ones that took it to go back.
    for (int i = clients.size(); --i >= 0;)
    {
        const auto answer = clients.getUnchecked (i)->databaseChanged();

        if (answer.failed())
        {
            // The saved tuple holds a plain bool, so the value passes through a local before it
            // goes back into the atomic flag.
            bool wasWritten = false;
            std::tie (path, connectionName, readOnly, readOnlyReason, wasWritten) = previous;
            writtenBefore = wasWritten;

            // With four clients and a refusal from number 1, numbers 3 and 2 are called again and
            // find the old file restored; number 0 never heard of the new one. The answers of this
            // second round are not looked at.
            for (int j = clients.size(); --j > i;)
                clients.getUnchecked (j)->databaseChanged();

            return refuse (answer.getErrorMessage());
        }
    }

    sendChangeMessage();
    return true;
}

// Makes the same checks as setFile but changes no state and creates no file: for a missing file,
// an existing folder is enough.
bool SQLLiteDB::canOpen (const juce::String& candidate)
{
    if (candidate.isEmpty() || ! juce::File::isAbsolutePath (candidate))
        return false;

    const juce::File file (candidate);

    if (file.existsAsFile())
        return probeFile (isWritable (file) && isWritable (file.getParentDirectory()) ? candidate : readOnlyName (file)).wasOk();

    return ! file.isDirectory() && file.getParentDirectory().isDirectory();
}

// The caller owns the connection and ends it with closeConnection. On failure the result is null,
// with the error text and, when asked for, the code set; codeOut is not written on success. A
// negative timeout means the one for the calling thread.
sqlite3* SQLLiteDB::openConnection (const juce::String& p, bool create, juce::String& error, int* codeOut, int busyTimeoutMs)
{
    if (p.isEmpty())
    {
        error = "no file";

        if (codeOut != nullptr)
            *codeOut = SQLITE_CANTOPEN;

        return nullptr;
    }

    sqlite3* c = nullptr;
    // The names made by readOnlyName begin this way and absolute paths do not, so the name itself
    // decides between reading only and writing.
    const bool uri = p.startsWith ("file:");
    const int flags = uri ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) : (SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    const int code = sqlite3_open_v2 (p.toRawUTF8(), &c, flags, nullptr);

    if (code != SQLITE_OK)
    {
        error = c != nullptr ? juce::String::fromUTF8 (sqlite3_errmsg (c)) : juce::String (sqlite3_errstr (code));

        if (codeOut != nullptr)
            *codeOut = c != nullptr ? sqlite3_extended_errcode (c) : code;

        // SQLite usually hands out a connection even when opening fails, to carry the error, and
        // it must be closed like a good one. It is null only when memory ran out, which the close
        // accepts.
        sqlite3_close_v2 (c);
        return nullptr;
    }

    // From here failures carry extended codes, so comparisons with a primary code need the & 0xff
    // used above.
    sqlite3_extended_result_codes (c, 1);
    sqlite3_busy_timeout (c, busyTimeoutMs >= 0 ? busyTimeoutMs : getBusyTimeoutMs());
    // Without memory mapping, a read error on the file comes back as an SQLite code instead of a
    // fault in the process.
    sqlite3_exec (c, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
    return c;
}

void SQLLiteDB::closeConnection (sqlite3* c)
{
    if (c != nullptr && sqlite3_close_v2 (c) != SQLITE_OK)
        juce::Logger::writeToLog ("tag database: a connection did not close cleanly");
}

int SQLLiteDB::getBusyTimeoutMs()
{
    // The message thread never waits longer than a frame or two: a locked file is refused and told.
    return juce::MessageManager::existsAndIsCurrentThread() ? 15 : 5000;
}

juce::Result SQLLiteDB::probeFile (const juce::String& name)
{
    // SQLite itself tells a file that is no database: a read of our own would open and close the
    // file beside SQLite's connections, and closing it drops every lock this process holds on it.
    juce::String error;
    int code = 0;
    auto* c = openConnection (name, false, error, &code);

    if (c == nullptr)
        return juce::Result::fail (describeCause (code, error));

    juce::String problem;

    {
        // Opening alone does not read the file, so a query is needed to make SQLite look at its
        // header. An empty file passes, with a count of 0.
        SQLLiteStatement look (c, "SELECT count(*) FROM sqlite_master");

        if (! look.isPrepared() || look.step() != SQLITE_ROW)
            problem = (look.getResultCode() & 0xff) == SQLITE_NOTADB ? juce::String ("it is damaged or not a catalogue")
                                                                      : describeCause (look.getResultCode(), juce::String::fromUTF8 (sqlite3_errmsg (c)));
    }

    closeConnection (c);
    // The problem is returned to the caller, so it must not stay behind as the failure of a later
    // statement.
    SQLLiteStatement::clearFailure();
    return problem.isEmpty() ? juce::Result::ok() : juce::Result::fail (problem);
}

juce::String SQLLiteDB::checkIntegrity (sqlite3* c)
{
    // The answer is "ok" for a sound file, otherwise the first problem found, as the 1 stops the
    // check there. If the check cannot run, the connection's error text takes its place.
    SQLLiteStatement check (c, "PRAGMA quick_check(1)");

    if (check.isPrepared() && check.step() == SQLITE_ROW)
        return check.getText (0);

    return juce::String::fromUTF8 (sqlite3_errmsg (c));
}

// Call this right after the step it reports and before the connection is used again or closed,
// because SQLite's message describes the latest call. Success clears the text, so an old error is
// not read as a new one.
void SQLLiteDB::remember (sqlite3* c, int code)
{
    lastResultCode = code;
    lastErrorMessage = code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW ? juce::String()
                       : code == SQLITE_MISUSE || code == SQLLiteStatement::refusedBinding
                           ? juce::String ("refused: one statement with bindable values expected")
                           : juce::String::fromUTF8 (sqlite3_errmsg (c));
}

// The log gets each message; a dialog appears only for something the user asked for.
void SQLLiteDB::report (const juce::String& message, bool userCaused) const
{
    juce::Logger::writeToLog ("tag database: " + message);

    if (userCaused)
        DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "error", message, nullptr);
}
