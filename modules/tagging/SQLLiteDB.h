#pragma once

#include "framework/model/FileReciever.h"
#include "modules/tagging/SQLLiteStatement.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

struct sqlite3;
class SQLLiteDB;
class SQLLiteTransaction;

/** An object that queries a database and hears when the database switches to another file. */
class SQLLiteDBClient
{
public:
    SQLLiteDBClient() = default;
    virtual ~SQLLiteDBClient();

    /** Told after the database took a new file. A failed result refuses the file: the database
        goes back to the one it had, and the result's message is what the user is told. */
    virtual juce::Result databaseChanged() { return juce::Result::ok(); }

    bool query (const juce::String& sql);
    bool query (const juce::String& sql, const juce::Array<juce::var>& values);

    SQLLiteDB* getDatabase() const { return database.get(); }

private:
    friend class SQLLiteDB;
    juce::WeakReference<SQLLiteDB> database;

    JUCE_DECLARE_NON_COPYABLE (SQLLiteDBClient)
};

/** Runs SQL on the database's shared connection, statement by statement, and collects every row
    as texts. It runs on the caller's thread: nothing needs a query that ends unseen. */
class QueryThread final
{
public:
    explicit QueryThread (SQLLiteDB& owner);

    /** Without values: every statement of the text in turn, stopping at the first that fails.
        With values: the text must be one statement, run with the values bound. */
    bool run (const juce::String& sql, const juce::Array<juce::var>* values);

private:
    SQLLiteDB& database;

    JUCE_DECLARE_NON_COPYABLE (QueryThread)
};

/** One SQLite database file. Every operation opens the file, works and closes it again; between
    operations the path and the clients are the only state. */
class SQLLiteDB : public juce::ChangeBroadcaster, public FileReciever
{
public:
    /** One statement's rows in SQLite's order; a row holds the column texts, NULL as "". */
    using ResultSet = juce::Array<juce::StringArray>;

    SQLLiteDB();
    explicit SQLLiteDB (const juce::String& path);
    ~SQLLiteDB() override;

    /** The shared connection, for a run of work under the lock; a missing file is not created. */
    bool open();
    bool close();
    sqlite3* getConnection() const noexcept { return connection; }

    /** A fixed script, statement by statement; the run stops at the first statement that fails and
        rolls back a transaction it left open. True when every statement ran through. */
    bool query (const juce::String& sql);
    /** One statement with its placeholders bound to the values; a second statement is refused. */
    bool query (const juce::String& sql, const juce::Array<juce::var>& values);

    /** One set per statement of the last query that ran, in statement order. */
    const juce::Array<ResultSet>& getResultSets() const noexcept { return resultSets; }

    /** Column 0 of the first row of one bound statement, run on a connection of its own; -1 when
        there is no row or the statement fails. */
    int queryInt (const juce::String& sql, const juce::Array<juce::var>& values = {});

    /** Whether the statement prepares (a SELECT naming a table and its columns prepares only when
        they exist); the code and message stay readable afterwards. */
    bool canPrepare (const juce::String& sql);

    /** A transaction of the statement on a connection of its own; named, a refusal is shown as one of what. */
    std::unique_ptr<SQLLiteTransaction> beginTransaction (const juce::String& sql, const juce::String& what = {});

    /** Runs work between BEGIN IMMEDIATE and COMMIT on a connection of its own; a false answer from
        work, or any failure, rolls everything back, is logged and is shown to the user as a refusal
        of what (e.g. "the new tag"), with its cause. Refused at once while the file is read-only. */
    bool runWriteTransaction (const juce::String& what, const std::function<bool (sqlite3*)>& work);

    /** The cause of the last refused runWriteTransaction, in words. */
    juce::String getLastWriteFailure() const { return lastWriteFailure; }
    int getLastWriteFailureCode() const noexcept { return lastWriteFailureCode; }

    /** The same on the file at filePath, from any thread: nothing is told or remembered here, the
        failure (code and SQLite's message) is handed back instead. Every such write makes sure of
        the first-write steps, as the file may no longer be the one in use. */
    bool runWriteTransactionOn (const juce::String& filePath, const std::function<bool (sqlite3*)>& work, SQLLiteStatement::Failure& failure);

    /** Tells the user that what was not written, naming the catalogue and the cause; further
        refusals with the same cause are only logged until a write lands again (noteWritten). */
    void reportRefusedWrite (const juce::String& what, int code, const juce::String& detail) const;

    /** The cause of a failed open or write in the user's words: locked by another program,
        read-only, disk full, damaged, or the constraint that refused it. */
    static juce::String describeCause (int code, const juce::String& detail);

    /** The first write on a file makes it a catalogue of this version: WAL mode, then the schema
        version inside the write's own transaction. */
    void prepareForWriting (sqlite3* connection);
    /** Inside a write transaction: sets user_version on a file that has none yet. */
    bool stampSchemaVersion (sqlite3* connection);
    /** A write landed: the file is this program's, and a refusal's cause is told again. */
    void noteWritten() noexcept;
    /** Run inside the first write transaction on each file the database takes (indexes ...). */
    void setFirstWriteStatements (const juce::StringArray& statements) { firstWriteStatements = statements; }

    /** The file's user_version (0 for a file this program never wrote), -1 when unreadable. */
    int readSchemaVersion();

    /** Open for browsing only: writes are refused with the reason (e.g. the file is read-only). */
    bool isReadOnly() const noexcept { return readOnly; }
    juce::String getReadOnlyReason() const { return readOnlyReason; }
    void setReadOnly (const juce::String& reason);

    /** What readers hand to openConnection: the path, or a read-only URI of it while read-only. */
    juce::String getConnectionName() const { return connectionName; }

    int getLastInsertRowId() const noexcept { return (int) lastInsertRowId; }
    int getLastResultCode() const noexcept { return lastResultCode; }
    juce::String getLastErrorMessage() const { return lastErrorMessage; }

    /** Registered once however often it is added; told in reverse order of registration. */
    void addClient (SQLLiteDBClient* client);
    void removeClient (SQLLiteDBClient* client);

    /** Switches to the file once it passes the probe (see canOpen) and every client accepts it; a
        missing file in an existing folder is created. A refusal keeps the previous file, is
        logged and, when the user asked for the switch, shown. */
    bool setFile (const juce::String& path, bool userCaused = false);

    /** Whether setFile could take the path: an existing file must be a readable, sound database
        (it is opened, never created); a missing one needs an existing folder. */
    bool canOpen (const juce::String& path);

    juce::String getFilePath() const { return path; }

    /** Why the last setFile refused its file, in words; empty after a switch that worked. */
    juce::String getLastOpenProblem() const { return lastOpenProblem; }
    /** Whether that refusal was only another connection's lock, which ends by itself. */
    bool wasLastOpenLocked() const noexcept { return lastOpenLocked; }

    bool isFileAcceptable (const juce::File& file) override { return canOpen (file.getFullPathName()); }
    /** The file rows and their undo steps: a switch the user asked for. */
    void setFile (const juce::File& file) override { setFile (file.getFullPathName(), true); }
    juce::File getFile() const override { return path.isEmpty() ? juce::File() : juce::File (path); }

    juce::CriticalSection& getLock() noexcept { return lock; }

    /** A connection of its own to the path (or a read-only "file:" URI), with the busy timeout set
        and no memory mapping, which another program's truncation of the file would turn into a
        crash; null on failure, with the reason in error. Without create a missing file is not made.
        A busy timeout below 0 takes getBusyTimeoutMs. */
    static sqlite3* openConnection (const juce::String& path, bool create, juce::String& error, int* code = nullptr, int busyTimeoutMs = -1);
    static void closeConnection (sqlite3* connection);

    /** How long a connection waits for another one's lock: short on the message thread, where the
        user waits, longer elsewhere. */
    static int getBusyTimeoutMs();

    /** A quick look at an existing file: a database header and a readable schema, without walking its
        pages (see checkIntegrity); the failure's message is its cause in words. */
    static juce::Result probeFile (const juce::String& connectionName);

    /** Walks every page: "ok", or what is wrong. Slow on a large file, so never on the message thread. */
    static juce::String checkIntegrity (sqlite3* connection);

    /** Whether the file (or, for a missing one, its folder) may be written: a file whose permission
        bits allow nobody to write is taken as read-only even by a user allowed to ignore them. */
    static bool isWritable (const juce::File& file);

    /** False when the file's permission bits let nobody write it. */
    static bool mayAnyoneWrite (const juce::File& file);

    /** The connection name that reads the file without writing it or its folder. */
    static juce::String readOnlyName (const juce::File& file);

    /** The schema version this program writes into user_version. */
    static constexpr int schemaVersion = 1;

private:
    friend class QueryThread;

    bool writeOn (const juce::String& filePath, bool firstWrite, const std::function<bool (sqlite3*)>& work, SQLLiteStatement::Failure& failure) const;
    static void enterWalMode (sqlite3* c, const juce::String& filePath);
    bool stampFirstWrite (sqlite3* c) const;
    void remember (sqlite3* c, int code);
    static int sqliteUserVersion (sqlite3* c);
    void report (const juce::String& message, bool userCaused) const;

    juce::Array<ResultSet> resultSets;
    sqlite3* connection = nullptr;
    juce::CriticalSection lock;
    juce::Array<SQLLiteDBClient*> clients;
    juce::int64 lastInsertRowId = 0;
    juce::String path;
    QueryThread queryThread { *this };
    int lastResultCode = 0;
    juce::String lastErrorMessage;
    juce::String connectionName, readOnlyReason;
    bool readOnly = false;
    std::atomic<bool> writtenBefore { false };
    int lastWriteFailureCode = 0;
    mutable juce::StringArray toldCauses;
    juce::String lastOpenProblem, lastWriteFailure;
    bool lastOpenLocked = false;
    juce::StringArray firstWriteStatements;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SQLLiteDB)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SQLLiteDB)
};
