#pragma once

#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <juce_core/juce_core.h>

struct sqlite3;
class Ostrima;

namespace vrakt::test
{
/** The sqlite3 command-line tool's answer to the SQL on the file, one line per row with columns
    separated by "|"; the test fails when the tool is missing or reports an error. */
juce::String sqliteTool (const juce::File& database, const juce::String& sql);

/** The tool's rows as lines. */
juce::StringArray sqliteToolRows (const juce::File& database, const juce::String& sql);

/** Collects what is logged while it is the current logger. */
class CapturingLogger final : public juce::Logger
{
public:
    CapturingLogger();
    ~CapturingLogger() override;

    /** Workers log too, beside the message thread. */
    void logMessage (const juce::String& message) override
    {
        const juce::ScopedLock sl (lock);
        lines.add (message);
    }

    bool mentions (const juce::String& text) const;

    juce::StringArray lines;
    juce::CriticalSection lock;

private:
    juce::Logger* previous;
};

/** A second connection of the test's own, as another program would hold the file. */
class OtherConnection final
{
public:
    explicit OtherConnection (const juce::File& database);
    ~OtherConnection();

    bool exec (const juce::String& sql);

private:
    sqlite3* connection = nullptr;
};

/** How much slower code runs in this build: 1, or more under a sanitizer. */
constexpr double sanitizerSlowdown()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 5.0;
#else
    return 1.0;
#endif
}

/** Delivers what the model's changes asked for and waits until its searches and counts are done,
    so that no worker holds the file when a test locks it. */
void settle (Ostrima& model);

/** A short silent audio file in the format that the extension names ("wav" or "flac"). */
void writeAudioFile (const juce::File& file);

/** Temporary maker folders, a scripted user and a captured log: the setting of every model test. */
class TaggingTest : public MessageLoopTest
{
protected:
    TempMakerFolders folders;
    ScriptedDialogService dialogs;
    CapturingLogger log;

    juce::File userFile (const juce::String& name) const { return folders.getUser().getChildFile (name); }
    juce::File seedFile() const { return folders.getCommon().getChildFile ("Ostrima").getChildFile ("defaultTags.txt"); }
    juce::File defaultCatalogue() const { return folders.getUser().getChildFile ("Ostrima").getChildFile ("default.db"); }

    /** A catalogue the tool builds with the four tables and the given rows. */
    juce::File toolCatalogue (const juce::String& name, const juce::String& rows) const;
};
} // namespace vrakt::test
