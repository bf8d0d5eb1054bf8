#pragma once

#include <juce_core/juce_core.h>

struct sqlite3;
struct sqlite3_stmt;

/** One prepared statement on an open connection, finalized when it goes. Every bind and step
    answers whether it worked, so no caller can take a refused write for a done one. */
class SQLLiteStatement final
{
public:
    /** Prepares the whole text as one statement; a second statement behind it is refused. */
    SQLLiteStatement (sqlite3* connection, const juce::String& sql);

    /** Prepares the first statement of the UTF-8 bytes and points tail behind it (scripts). */
    SQLLiteStatement (sqlite3* connection, const char* text, int numBytes, const char** tail);

    ~SQLLiteStatement();

    /** False when the prepare failed or the text held nothing but blanks and comments. */
    bool isPrepared() const noexcept { return statement != nullptr; }
    int getResultCode() const noexcept { return resultCode; }

    /** Clears every binding, then binds value i to placeholder i + 1 by its kind: void as NULL,
        bool and int as integers, int64, finite doubles, texts as UTF-8, binary data as the text's
        exact bytes (a file name that is not UTF-8). Any other kind, a NaN or
        more values than placeholders is refused, and nothing is left bound from an earlier row. */
    bool bind (const juce::Array<juce::var>& values);

    /** One step: SQLITE_ROW, SQLITE_DONE or the error code. */
    int step();

    /** Resets, binds and steps to the end, rows discarded; true when it ran through. */
    bool execute (const juce::Array<juce::var>& values = {});

    /** Resets, binds and steps once; true with a row, which the getters then read. */
    bool selectRow (const juce::Array<juce::var>& values, bool& found);

    void reset();

    int getColumnCount() const;
    /** The column as text; NULL reads as an empty text. */
    juce::String getText (int column) const;
    /** The column's UTF-8 bytes, valid until the next step; NULL reads as "". */
    const char* getUTF8 (int column) const;
    juce::int64 getInt64 (int column) const;
    double getDouble (int column) const;
    bool isNull (int column) const;

    /** Runs a fixed text without values or results (BEGIN, COMMIT, PRAGMA ...). */
    static bool exec (sqlite3* connection, const juce::String& sql);

    static constexpr int refusedBinding = -1;

    /** The first failure of a prepare, bind or step on this thread since the last clear: taken where
        it happens, before a finalize or rollback replaces SQLite's message with "not an error". */
    struct Failure
    {
        int code = 0;
        juce::String message;
    };

    static Failure& lastFailure() noexcept;
    static void clearFailure() noexcept { lastFailure() = {}; }

private:
    void noteFailure();

    sqlite3* connection;
    sqlite3_stmt* statement = nullptr;
    int resultCode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SQLLiteStatement)
};
