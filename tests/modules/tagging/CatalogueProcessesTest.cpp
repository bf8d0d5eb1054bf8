/*
 * Checks that a catalogue file withstands other programs working on it. One test lets two writer
 * processes change the same seeded database, gathers the writes they print and compares them with
 * the rows read back through the SQLite tool. The other keeps a model open in this process and
 * cuts or replaces its file while a search delivers rows, restoring it from a spare copy after
 * each search.
 */
#include "TaggingTestSupport.h"

#include "modules/tagging/Ostrima.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace vrakt::test;

namespace
{
/** Seconds each writer runs: VRAKT_CATALOGUE_STRESS_SECONDS (60 for the full check), 10 by default. */
double stressSeconds()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("VRAKT_CATALOGUE_STRESS_SECONDS", {});
    // Values below one second, and text that is no number and so reads as 0, are raised to 1.
    return text.isNotEmpty() ? juce::jmax (1.0, text.getDoubleValue()) : 10.0;
}

juce::File makeShared (const juce::File& file, int numFiles)
{
    // The recursive query numbers the files from 1 to numFiles, so row 3 is f3.wav at /f3.wav.
    // These are rows alone; no audio files are created. The five tags have ids 1 to 5.
    sqliteTool (file, Ostrima::getTableDefinitions().joinIntoString (";") + ";"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (numFiles) + ") "
                          "INSERT INTO data (id,name,path,type) SELECT i, 'f' || i || '.wav', '/f' || i || '.wav', 'WAV file' FROM n;"
                          "INSERT INTO tags (id,name,col,sort) VALUES (1,'a',0,0), (2,'b',0,1), (3,'c',0,2), (4,'d',1,0), (5,'e',1,1);");
    return file;
}

/** What the writers reported done: the last state of each link and the last rating of each file. */
struct Reported
{
    // Keyed by file, then tag, the order in which the stored links are selected later.
    std::map<std::pair<int, int>, bool> links;
    std::map<int, double> ratings;
    int writes = 0;

    bool take (const juce::String& output)
    {
        bool ended = false;

        // A line "link 12 3 1" marks file 12 as linked to tag 3, and a later "link 12 3 0"
        // overwrites it. Blank lines give no words, and JUCE returns an empty string for a missing
        // index, so they match nothing.
        for (auto& line : juce::StringArray::fromLines (output))
        {
            const auto words = juce::StringArray::fromTokens (line, false);

            if (words[0] == "link")
                links[{ words[1].getIntValue(), words[2].getIntValue() }] = words[3] == "1";
            else if (words[0] == "rate")
                ratings[words[1].getIntValue()] = words[2].getDoubleValue();
            else if (words[0] == "end")
            {
                writes += words[1].getIntValue();
                // Without an "end" line the result is false, which exposes a writer that stopped
                // early.
                ended = true;
            }
        }

        return ended;
    }
};
} // namespace

TEST_F (TaggingTest, TwoProcessesWritingOneCatalogueKeepItSoundWithEveryReportedWrite)
{
    const auto seconds = stressSeconds();

    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE ("run " + juce::String (run));
        const auto file = makeShared (userFile ("shared" + juce::String (run) + ".db"), 200);

        juce::ChildProcess first, second;
        // The writers start at files 1 and 101, each with 100, so their reports can be merged
        // without regard to order. The seeds differ between runs: 1 and 2, then 8 and 9, then 15
        // and 16.
        const auto args = [&] (int firstFile, int seed)
        { return juce::StringArray { TAGGING_WRITER, file.getFullPathName(), juce::String (seconds), juce::String (firstFile), "100", juce::String (seed + run * 7) }; };

        // Both are started before either output is read, since reading lasts until that process
        // ends.
        ASSERT_TRUE (first.start (args (1, 1), juce::ChildProcess::wantStdOut));
        ASSERT_TRUE (second.start (args (101, 2), juce::ChildProcess::wantStdOut));

        Reported reported;
        EXPECT_TRUE (reported.take (first.readAllProcessOutput()));
        EXPECT_TRUE (reported.take (second.readAllProcessOutput()));
        EXPECT_EQ (first.getExitCode(), 0u);
        EXPECT_EQ (second.getExitCode(), 0u);
        // Guards against a pass in which hardly anything was written.
        EXPECT_GT (reported.writes, 100);

        EXPECT_EQ (sqliteTool (file, "PRAGMA integrity_check"), "ok\n");
        EXPECT_EQ (sqliteTool (file, "PRAGMA user_version"), "1\n");

        std::set<std::pair<int, int>> expectedLinks, storedLinks;

        for (auto& [link, isLinked] : reported.links)
            if (isLinked)
                expectedLinks.insert (link);

        for (auto& row : sqliteToolRows (file, "SELECT file, tag FROM tags_files"))
            storedLinks.insert ({ row.upToFirstOccurrenceOf ("|", false, false).getIntValue(), row.fromFirstOccurrenceOf ("|", false, false).getIntValue() });

        // Equality works both ways: a lost link and one that should have been removed both fail.
        EXPECT_TRUE (storedLinks == expectedLinks) << storedLinks.size() << " links stored, " << expectedLinks.size() << " reported";

        int ratingsWrong = 0;

        for (auto& row : sqliteToolRows (file, "SELECT id, quality FROM data"))
        {
            const int id = row.upToFirstOccurrenceOf ("|", false, false).getIntValue();
            const double stored = row.fromFirstOccurrenceOf ("|", false, false).getDoubleValue();
            const auto found = reported.ratings.find (id);
            // A file without a reported rating must still hold -1.
            ratingsWrong += (found != reported.ratings.end() ? found->second : -1.0) != stored ? 1 : 0;
        }

        EXPECT_EQ (ratingsWrong, 0);
    }
}

TEST_F (TaggingTest, ACatalogueTruncatedOrReplacedDuringSearchesEndsEachWithRowsOrAClearError)
{
    const auto file = userFile ("searched.db");
    const auto spare = userFile ("spare.db");
    // Enough rows for a search to be still running when the file changes under it.
    makeShared (file, 20000);
    ASSERT_TRUE (file.copyFileTo (spare));

    Ostrima model (file.getFullPathName());
    settle (model);
    ASSERT_EQ (model.getDatabase()->getFilePath(), file.getFullPathName());

    for (int search = 0; search < 20; ++search)
    {
        SCOPED_TRACE ("search " + juce::String (search));
        model.getResults().requery();

        // While the rows stream in, another program cuts the file short or puts another in its place.
        pumpMessagesUntil ([&]
                           { return model.getResults().getNumRows() > 0 || ! model.getResults().isSearching(); });

        // Even searches cut the file to 12288 bytes; odd ones overwrite it with an intact copy.
        if (search % 2 == 0)
            std::filesystem::resize_file (file.getFullPathName().toStdString(), 3 * 4096);
        else
            ASSERT_TRUE (spare.copyFileTo (file));

        EXPECT_TRUE (model.getResults().waitForSearch (10000));
        pumpPendingMessages();
        // A partial result counts as success; what fails is an empty list without an explanation.
        EXPECT_TRUE (model.getResults().getNumRows() > 0 || model.getResults().getSearchProblem().isNotEmpty());

        ASSERT_TRUE (spare.copyFileTo (file));
    }
}
