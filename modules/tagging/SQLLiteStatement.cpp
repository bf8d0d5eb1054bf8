/*
 * Wraps SQLite's prepare, bind, step and finalize so that each refusal comes back as a false
 * answer or an error code. A constructor prepares the statement, execute and selectRow then reset,
 * bind and step it, and the getters read the row the last step stopped on. Failures also go into
 * one record per thread, which outlives the statement, so a caller can still read the cause after
 * the object is gone.
 */
#include "modules/tagging/SQLLiteStatement.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>

SQLLiteStatement::Failure& SQLLiteStatement::lastFailure() noexcept
{
    // One record per thread, so work on a background thread cannot overwrite the cause the message
    // thread is about to read.
    thread_local Failure failure;
    return failure;
}

void SQLLiteStatement::noteFailure()
{
    auto& failure = lastFailure();

    // The first failure wins: when an INSERT fails and the ROLLBACK after it fails too, the
    // INSERT's cause stays. A caller must therefore call clearFailure before new work, or it reads
    // an old cause.
    if (failure.code != 0)
        return;

    failure.code = resultCode;

    // A write the disk had no room for may come back as an I/O error; its cause is the full disk.
    if (connection != nullptr && (resultCode & 0xff) == SQLITE_IOERR && sqlite3_system_errno (connection) == ENOSPC)
        failure.code = SQLITE_FULL;
    // refusedBinding is this class's own code, so SQLite holds no message for it and the words are
    // supplied here.
    failure.message = resultCode == refusedBinding ? juce::String ("a value of a kind the catalogue cannot store")
                      : connection != nullptr     ? juce::String::fromUTF8 (sqlite3_errmsg (connection))
                                                  : juce::String ("no connection");
}

SQLLiteStatement::SQLLiteStatement (sqlite3* c, const juce::String& sql)
    : connection (c)
{
    const auto text = sql.toRawUTF8();
    const auto numBytes = (int) sql.getNumBytesAsUTF8();
    const char* tail = nullptr;

    resultCode = connection != nullptr ? sqlite3_prepare_v2 (connection, text, numBytes, &statement, &tail)
                                       : SQLITE_MISUSE;

    // SQLite reports success with a null statement for blank or comment-only text; here that
    // counts as a failure.
    if (resultCode == SQLITE_OK && statement == nullptr)
        resultCode = SQLITE_MISUSE;

    // One statement per call: anything but blanks behind it would otherwise be dropped unseen.
    if (resultCode == SQLITE_OK && juce::String::fromUTF8 (tail, numBytes - (int) (tail - text)).trim().isNotEmpty())
    {
        // For "BEGIN; COMMIT" the tail starts at byte 6 of 13, and the 7 bytes left trim to
        // "COMMIT", so the whole text is refused. "BEGIN; " leaves one blank and passes.
        sqlite3_finalize (statement);
        statement = nullptr;
        resultCode = SQLITE_MISUSE;
    }

    if (resultCode != SQLITE_OK)
        noteFailure();
}

SQLLiteStatement::SQLLiteStatement (sqlite3* c, const char* text, int numBytes, const char** tail)
    : connection (c)
{
    resultCode = connection != nullptr ? sqlite3_prepare_v2 (connection, text, numBytes, &statement, tail)
                                       : SQLITE_MISUSE;

    if (resultCode != SQLITE_OK)
        noteFailure();
}

SQLLiteStatement::~SQLLiteStatement()
{
    if (statement != nullptr)
        sqlite3_finalize (statement);
}

bool SQLLiteStatement::bind (const juce::Array<juce::var>& values)
{
    if (statement == nullptr)
        return false;

    // sqlite3_reset keeps old bindings. Clearing them means that two values for three placeholders
    // leave the third NULL rather than holding the previous row's value.
    sqlite3_clear_bindings (statement);

    if (values.size() > sqlite3_bind_parameter_count (statement))
    {
        resultCode = SQLITE_RANGE;
        noteFailure();
        return false;
    }

    for (int i = 0; i < values.size(); ++i)
    {
        const auto& v = values.getReference (i);
        const int index = i + 1;

        if (v.isVoid() || v.isUndefined())
            resultCode = sqlite3_bind_null (statement, index);
        else if (v.isBool())
            resultCode = sqlite3_bind_int (statement, index, (bool) v ? 1 : 0);
        else if (v.isInt())
            resultCode = sqlite3_bind_int (statement, index, (int) v);
        else if (v.isInt64())
            resultCode = sqlite3_bind_int64 (statement, index, (juce::int64) v);
        else if (v.isDouble() && std::isfinite ((double) v))
            resultCode = sqlite3_bind_double (statement, index, (double) v);
        else if (v.isString())
        {
            const auto text = v.toString();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because text dies at the end of
            // this block, before the step.
            resultCode = sqlite3_bind_text (statement, index, text.toRawUTF8(), (int) text.getNumBytesAsUTF8(), SQLITE_TRANSIENT);
        }
        else if (auto* bytes = v.getBinaryData())
            resultCode = sqlite3_bind_text (statement, index, static_cast<const char*> (bytes->getData()), (int) bytes->getSize(), SQLITE_TRANSIENT);
        else
            resultCode = refusedBinding;

        if (resultCode != SQLITE_OK)
        {
            noteFailure();
            sqlite3_clear_bindings (statement);
            return false;
        }
    }

    return true;
}

int SQLLiteStatement::step()
{
    resultCode = statement != nullptr ? sqlite3_step (statement) : SQLITE_MISUSE;

    if (resultCode != SQLITE_ROW && resultCode != SQLITE_DONE)
        noteFailure();

    return resultCode;
}

void SQLLiteStatement::reset()
{
    if (statement != nullptr)
        sqlite3_reset (statement);
}

bool SQLLiteStatement::execute (const juce::Array<juce::var>& values)
{
    reset();

    if (! bind (values))
        return false;

    while (step() == SQLITE_ROW)
    {
    }

    const bool done = resultCode == SQLITE_DONE;
    // Ends the statement's hold on the database now instead of at finalize. reset() leaves
    // resultCode alone.
    reset();
    return done;
}

bool SQLLiteStatement::selectRow (const juce::Array<juce::var>& values, bool& found)
{
    found = false;
    reset();

    if (! bind (values))
        return false;

    const auto code = step();
    found = code == SQLITE_ROW;
    // No row is still a success, told apart by found. The statement is not reset here, so the row
    // stays readable and the read stays open until a reset or the destructor.
    return found || code == SQLITE_DONE;
}

int SQLLiteStatement::getColumnCount() const
{
    return statement != nullptr ? sqlite3_column_count (statement) : 0;
}

juce::String SQLLiteStatement::getText (int column) const
{
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));

    if (text == nullptr)
        return {};

    // The length is asked after sqlite3_column_text, so it counts the bytes of the converted UTF-8
    // text.
    return juce::String::fromUTF8 (text, sqlite3_column_bytes (statement, column));
}

const char* SQLLiteStatement::getUTF8 (int column) const
{
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, column));
    return text != nullptr ? text : "";
}

juce::int64 SQLLiteStatement::getInt64 (int column) const
{
    return sqlite3_column_int64 (statement, column);
}

double SQLLiteStatement::getDouble (int column) const
{
    return sqlite3_column_double (statement, column);
}

bool SQLLiteStatement::isNull (int column) const
{
    return sqlite3_column_type (statement, column) == SQLITE_NULL;
}

bool SQLLiteStatement::exec (sqlite3* connection, const juce::String& sql)
{
    SQLLiteStatement s (connection, sql);
    return s.isPrepared() && s.execute();
}
