/*
 * Checks the tag columns and the file counts per tag that the grid of an Ostrima model keeps. The
 * counts come from runs that finish later, while messages are pumped, so a test requests an
 * update, waits until the number of finished runs has grown and then reads the tables. The
 * expected numbers come from SQL written by hand and sent to the same catalogue. Changes made
 * through sqliteTool go past the model, which needs a reload or a new request to see them.
 */
#include "TaggingTestSupport.h"

#include "modules/tagging/Ostrima.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
// Eight files: 5 is deleted, 6 has a type no filter lets through once types are enabled, 7 and 8
// carry no tag.
const char* const countRows =
    "INSERT INTO data (id,name,path,type,deleted) VALUES (1,'kick a','/1.wav','WAV file',0), (2,'snare','/2.wav','WAV file',0),"
    " (3,'kick b','/3.flac','FLAC file',0), (4,'loop','/4.wav','WAV file',0), (5,'kick c','/5.wav','WAV file',1),"
    " (6,'kick d','/6.mp3','MP3 file',0), (7,'pad','/7.wav','WAV file',0), (8,'kick e','/8.wav','WAV file',0);"
    "INSERT INTO tags (id,name,col,sort) VALUES (1,'drum',0,0), (2,'dry',0,1), (3,'wet',1,0), (4,'spare',3,0);"
    "INSERT INTO tags_files VALUES (1,1),(1,2),(2,1),(3,1),(3,2),(3,3),(4,3),(5,1),(6,1);";

/** The counts as a sorted "tag:count" text. */
juce::String textOf (const juce::HashMap<int, int>& counts)
{
    // A HashMap has no fixed order, so the entries are sorted before they are joined.
    juce::StringArray entries;

    for (juce::HashMap<int, int>::Iterator i (counts); i.next();)
        entries.add (juce::String (i.getKey()) + ":" + juce::String (i.getValue()));

    entries.sort (true);
    return entries.joinIntoString (" ");
}

// Brings the tool's rows into the form of textOf: "1|4" becomes "1:4". Both sort as text, and they
// must go on sorting alike or equal counts would compare as different.
juce::String textOfRows (const juce::StringArray& rows)
{
    juce::StringArray entries;

    for (auto& row : rows)
        entries.add (row.replaceCharacter ('|', ':'));

    entries.sort (true);
    return entries.joinIntoString (" ");
}

class TagGritTest : public TaggingTest
{
protected:
    void SetUp() override
    {
        catalogue = toolCatalogue ("c.db", countRows);
        model = std::make_unique<Ostrima> (catalogue.getFullPathName());
    }

    void TearDown() override
    {
        // The model goes before the base class clears up.
        model.reset();
        TaggingTest::TearDown();
    }

    TagGrit& grid() { return model->getGrid(); }

    /** Waits for the next finished run. */
    void settle()
    {
        // Taken on entry, so a run that finished earlier does not count. Call this straight after
        // a request: if messages are pumped in between, the run may already be over and the wait
        // would fail.
        const int runs = grid().getFinishedCountRuns();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE (pumpMessagesUntil ([&]
                                        { return grid().getFinishedCountRuns() > runs; }));
        // The member of the same name hides the free function, hence the full name.
        vrakt::test::settle (*model);
    }

    juce::File catalogue;
    std::unique_ptr<Ostrima> model;
};
} // namespace

TEST_F (TagGritTest, ColumnsFollowColsRowsAndTheTags)
{
    pumpPendingMessages();
    ASSERT_EQ (grid().getColumns().size(), 2);
    // Column 0 holds "drum" and "dry"; "spare" sits in column 3 and has no place among two
    // columns.
    EXPECT_EQ (grid().getColumns()[0]->size(), 2);
    EXPECT_EQ ((*grid().getColumns()[1])[0]->getName(), "wet");
    EXPECT_EQ (grid().getColumns()[0]->getRowCount(), 15);

    // A tag of column 3 shows in none.
    grid().getCols().setValue (3, nullptr, {}, true);
    pumpPendingMessages();
    ASSERT_EQ (grid().getColumns().size(), 3);
    EXPECT_TRUE (grid().getColumns()[2]->isEmpty());

    grid().getRows().setValue (4, nullptr, {}, true);
    pumpPendingMessages();
    // Fewer rows change the layout and not the tags: "dry" is still the second of its column.
    EXPECT_EQ (grid().getColumns()[0]->getRowCount(), 4);
    EXPECT_EQ ((*grid().getColumns()[0])[1]->getName(), "dry");

    // Written behind the model's back, so the grid learns of it through loadTags.
    sqliteTool (catalogue, "UPDATE tags SET col=2 WHERE id=2");
    ASSERT_TRUE (model->loadTags());
    pumpPendingMessages();
    EXPECT_EQ (grid().getColumns()[0]->size(), 1);
    EXPECT_EQ ((*grid().getColumns()[2])[0]->getName(), "dry");
}

TEST_F (TagGritTest, CountsEqualHandWrittenGroupByQueries)
{
    struct Case
    {
        const char* what;
        juce::Array<int> selected;
        const char* search;
        bool typesOn;
    };

    // With no type switched on, the expected queries carry no type condition: all off means no
    // filter. Selected tags must all be on a file, so { 1, 3 } leaves file 3 alone.
    const Case cases[] = {
        { "no tag selected", {}, "", false },
        { "one tag", { 3 }, "", false },
        { "two tags", { 1, 3 }, "", false },
        { "a search", { 1 }, "kick", false },
        { "only WAV and FLAC", {}, "", true },
        { "a tag no file carries", { 4 }, "", false },
    };

    settle();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (model->getFileTypes().isEmpty())
            model->createFileTypes();
        // Sets every type in every round, so nothing remains from the case before.
        for (auto* type : model->getFileTypes())
            type->setValue (c.typesOn && (type->getDescriptor().getKey() == "wav" || type->getDescriptor().getKey() == "flac") ? 1.0 : 0.0, nullptr, {}, true);

        model->getSearchText().setName (c.search);
        grid().getSelectedTags().deselectAll();
        for (auto id : c.selected)
            grid().getSelectedTags().addToSelection (id);

        grid().requestCountUpdate (1);
        settle();

        const juce::String types = c.typesOn ? " AND d.type IN ('WAV file','FLAC file')" : "";
        // Totals follow the types but neither the search nor the selected tags. The LEFT JOIN
        // keeps files without a tag, and coalesce counts them under 0. Without a type filter this
        // gives 0:2 1:4 2:2 3:2, as file 5 is deleted and files 7 and 8 have no tag.
        const auto totals = sqliteToolRows (catalogue, "SELECT coalesce(tf.tag,0), count(*) FROM data d LEFT JOIN tags_files tf ON tf.file = d.id WHERE d.deleted = 0" + types + " GROUP BY 1");
        EXPECT_EQ (textOf (grid().getTotalCounts()), textOfRows (totals));

        juce::String having;
        if (! c.selected.isEmpty())
        {
            juce::StringArray ids;
            for (auto id : c.selected)
                ids.add (juce::String (id));
            // A file qualifies when it has as many matching links as there are selected tags. That
            // holds because the rows link a file to a tag at most once.
            having = " AND d.id IN (SELECT file FROM tags_files WHERE tag IN (" + ids.joinIntoString (",") + ") GROUP BY file HAVING count(*) = " + juce::String (c.selected.size()) + ")";
        }

        // For tag 1 and "kick" the files 1, 3 and 6 remain, which gives 1:3 2:2 3:1. A file counts
        // under each of its tags, not just under the selected one.
        const auto results = sqliteToolRows (catalogue, "SELECT coalesce(tf.tag,0), count(*) FROM data d LEFT JOIN tags_files tf ON tf.file = d.id WHERE d.deleted = 0" + types + " AND d.name LIKE '%" + c.search + "%'" + having + " GROUP BY 1");
        EXPECT_EQ (textOf (grid().getResultCounts()), textOfRows (results));
    }

    // The tags read the tables; one without files reads 0.
    EXPECT_EQ (model->getTags()[0]->getTotalCount(), 4);
    EXPECT_EQ (model->getTags()[3]->getResultCount(), 0);
}

TEST_F (TagGritTest, RequestsBeforeTheUpdateCollapseIntoOneRunThatKeepsTheTotals)
{
    settle();
    pumpPendingMessages();
    const int runs = grid().getFinishedCountRuns();
    sqliteTool (catalogue, "INSERT INTO tags_files VALUES (7,2)");

    grid().requestCountUpdate (0);
    grid().requestCountUpdate (1);
    grid().requestCountUpdate (0);
    // The requests 0, 1 and 0 add up to 1: a later request without the totals must not cancel an
    // earlier one with them. No message has been pumped yet, so no run has taken the flag.
    EXPECT_EQ (grid().getPendingCountFlags(), 1);
    settle();
    pumpPendingMessages();

    EXPECT_EQ (grid().getFinishedCountRuns(), runs + 1);
    // Tag 2 was on files 1 and 3, and file 7 has just joined them.
    EXPECT_EQ (grid().getTotalCounts()[2], 3);
    EXPECT_EQ (grid().getResultCounts()[2], 3);
    EXPECT_EQ (grid().getPendingCountFlags(), 0);
}

TEST_F (TagGritTest, ConcurrentLockNeverHoldsTheMessageThreadAndAStoppedRunKeepsItsTotalsPending)
{
    settle();
    sqliteTool (catalogue, "INSERT INTO tags_files VALUES (8,3)");
    const int before = grid().getFinishedCountRuns();

    {
        OtherConnection other (catalogue);
        // A plain write lock would still let the counting run read; this one keeps readers out as
        // well.
        ASSERT_TRUE (other.exec ("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE data SET size=1 WHERE id=1"));

        // Each request stops the waiting run and starts another; none of them waits for the lock.
        grid().requestCountUpdate (1);
        pumpPendingMessages();
        grid().requestCountUpdate (0);
        pumpPendingMessages();
        // Neither run got past the lock, and yet this line was reached while the lock is still
        // held.
        EXPECT_EQ (grid().getFinishedCountRuns(), before);
    }

    // Released: the run that follows still owes the totals.
    grid().requestCountUpdate (0);
    // This request did not ask for totals. That the new link shows in them proves the 1 from the
    // stopped run was kept.
    settle();
    EXPECT_EQ (grid().getTotalCounts()[3], 3);
    EXPECT_EQ (grid().getResultCounts()[3], 3);

    // Destroyed while its run waits on the lock: the model goes before the lock does.
    bool destroyedFirst = false;
    {
        OtherConnection other (catalogue);
        ASSERT_TRUE (other.exec ("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE data SET size=2 WHERE id=1"));
        grid().requestCountUpdate (1);
        pumpPendingMessages();
        // The lock is released at the end of this block, after this line, so the destructor cannot
        // count on the run getting through. TearDown resets the pointer again, which does nothing
        // on an empty one.
        model.reset();
        destroyedFirst = true;
    }
    EXPECT_TRUE (destroyedFirst);
}
