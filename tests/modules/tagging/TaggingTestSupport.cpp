/*
 * Gives tests a view of a catalogue that does not pass through the model: SQL runs in the sqlite3
 * command-line tool or on a separate SQLite connection, while the model keeps its own access to
 * the same file. A missing tool or failed SQL marks the running test as failed but lets it go on.
 * The remaining helpers swap the logger, write tiny audio inputs and wait for the model's workers.
 */
#include "TaggingTestSupport.h"

#include "modules/tagging/Ostrima.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <sqlite3.h>

namespace vrakt::test
{
namespace
{
    juce::String findTool()
    {
        juce::ChildProcess which;

        if (! which.start (juce::StringArray { "/bin/sh", "-c", "command -v sqlite3" }))
            return {};

        // The output is read to its end first, because the exit code counts only once the process
        // has finished. trim() removes the newline that would otherwise become part of the path.
        const auto found = which.readAllProcessOutput().trim();
        return which.getExitCode() == 0 ? found : juce::String();
    }
} // namespace

juce::String sqliteTool (const juce::File& database, const juce::String& sql)
{
    // Looked up once per test process; an unsuccessful lookup is kept as well.
    static const auto tool = findTool();

    if (tool.isEmpty())
    {
        ADD_FAILURE() << "the sqlite3 command-line tool is not installed (Debian package sqlite3, see `make deps`)";
        return {};
    }

    // With a busy timeout of its own, as the catalogue's connections have: a model's worker may be reading.
    juce::ChildProcess process;

    // The SQL is an argument of its own and no shell parses it, so its quotes need no escaping.
    // Standard error is captured too, to show the tool's message in the failure text.
    if (! process.start (juce::StringArray { tool, "-batch", "-list", "-noheader", "-cmd", ".timeout 5000", database.getFullPathName(), sql },
                         juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "could not run " << tool;
        return {};
    }

    const auto output = process.readAllProcessOutput();
    const auto code = process.getExitCode();
    EXPECT_EQ (code, 0u) << "sqlite3 failed on: " << sql << "\n"
                         << output;
    return output;
}

juce::StringArray sqliteToolRows (const juce::File& database, const juce::String& sql)
{
    juce::StringArray rows;
    rows.addLines (sqliteTool (database, sql).trimEnd());
    // With false, lines of spaces stay, but a row that is one empty or NULL column disappears, so
    // the count can be lower than the query's.
    rows.removeEmptyStrings (false);
    return rows;
}

CapturingLogger::CapturingLogger()
    : previous (juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger (this);
}

CapturingLogger::~CapturingLogger()
{
    // Loggers must end in the reverse order of their creation, or this would make a destroyed one
    // current.
    juce::Logger::setCurrentLogger (previous);
}

bool CapturingLogger::mentions (const juce::String& text) const
{
    const juce::ScopedLock sl (lock);

    for (auto& line : lines)
        if (line.contains (text))
            return true;

    return false;
}

OtherConnection::OtherConnection (const juce::File& database)
{
    // Without SQLITE_OPEN_CREATE a missing file fails the test here instead of becoming an empty
    // database.
    EXPECT_EQ (sqlite3_open_v2 (database.getFullPathName().toRawUTF8(), &connection, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);

    // Another program waits out a model worker's moment on the file (the last reader's checkpoint as
    // it closes, say) as any program with a busy timeout does, rather than failing the lock it takes.
    sqlite3_busy_timeout (connection, 5000);
}

OtherConnection::~OtherConnection()
{
    sqlite3_close_v2 (connection);
}

bool OtherConnection::exec (const juce::String& sql)
{
    return sqlite3_exec (connection, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void settle (Ostrima& model)
{
    const auto idle = [&]
    { return ! model.getGrid().isCounting() && ! model.getResults().isSearching(); };

    // Messages go first because the model can look idle while a request is still queued. The
    // second round catches work that the first round's messages started.
    for (int round = 0; round < 2; ++round)
    {
        pumpPendingMessages();
        EXPECT_TRUE (pumpMessagesUntil (idle));
    }
}

void writeAudioFile (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormat> format;

    if (file.hasFileExtension ("flac"))
        format = std::make_unique<juce::FlacAudioFormat>();
    else
        format = std::make_unique<juce::WavAudioFormat>();

    file.getParentDirectory().createDirectory();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer owns the stream only once it exists, so the release waits until after the check.
    stream.release();

    juce::AudioBuffer<float> silence (1, 441);
    silence.clear();
    writer->writeFromAudioSampleBuffer (silence, 0, silence.getNumSamples());
}

juce::File TaggingTest::toolCatalogue (const juce::String& name, const juce::String& rows) const
{
    const auto file = userFile (name);
    // The separator after the joined definitions ends the last one, so the rows' SQL starts a new
    // statement.
    sqliteTool (file, Ostrima::getTableDefinitions().joinIntoString (";") + ";" + rows);
    return file;
}
} // namespace vrakt::test
