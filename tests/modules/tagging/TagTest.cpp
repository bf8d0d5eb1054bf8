/*
 * Exercises a model's tags: assigning them to the selected files, narrowing the results by them,
 * and renaming or flipping them through a VraktHistory. Most steps are checked twice, on the live
 * tag and on the rows in the catalogue. Loading the tags again replaces the tag objects, so the
 * tests fetch a tag by its id when they need it, and the undo steps have to work without the old
 * objects.
 */
#include "TaggingTestSupport.h"

#include "framework/model/VraktHistory.h"
#include "modules/tagging/Ostrima.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
class TagTest : public TaggingTest
{
protected:
    void SetUp() override
    {
        catalogue = toolCatalogue ("t.db",
                                   "INSERT INTO data (id,name,path,type) VALUES (1,'a.wav','/a.wav','WAV file'), (2,'b.wav','/b.wav','WAV file');"
                                   "INSERT INTO tags (id,name,col,sort) VALUES (1,'kick',0,0), (2,'loop',0,1), (3,'pad',1,0);"
                                   "INSERT INTO tags_files VALUES (1,1);");
        model = std::make_unique<Ostrima> (catalogue.getFullPathName());
        model->getResults().addViewer(); // as the browser's list does
        settle();
    }

    void TearDown() override
    {
        model.reset();
        TaggingTest::TearDown();
    }

    void settle() { vrakt::test::settle (*model); }

    // Looks the tag up on each call, since a reference does not outlive a loadTags.
    Tag& tag (int id)
    {
        for (auto* t : model->getTags())
            if (t->getId() == id)
                return *t;

        // A reference must be returned in any case; the test has failed by then, and the first tag
        // merely lets it run on.
        ADD_FAILURE() << "no tag " << id;
        return *model->getTags().getFirst();
    }

    // Gives "file>tag" pairs in a fixed order, such as "1>1 2>1", or an empty text when there are
    // no links.
    juce::String links() { return sqliteTool (catalogue, "SELECT group_concat(file || '>' || tag, ' ') FROM (SELECT * FROM tags_files ORDER BY file, tag)").trim(); }
    // Gives each tag as id:name:col:sort, ordered by id.
    juce::String tagRows() { return sqliteTool (catalogue, "SELECT group_concat(id || ':' || name || ':' || col || ':' || sort, ' ') FROM (SELECT * FROM tags ORDER BY id)").trim(); }

    juce::File catalogue;
    std::unique_ptr<Ostrima> model;
};
} // namespace

TEST_F (TagTest, CheckStateAndToggleFollowTheSelectedResults)
{
    auto& results = model->getResults();
    ASSERT_EQ (results.getNumRows(), 2); // files 2, 1

    struct Step
    {
        const char* what;
        std::vector<int> rows;
        const char* stateBefore;
        const char* linksAfter;
        const char* stateAfter;
    };

    // The steps build on one another: each starts from the links the one before left. Row 0 is
    // file 2 and row 1 is file 1, so the last step, on row 1, brings back "1>1".
    const Step steps[] = {
        { "nothing selected: no file gains it", {}, "empty", "1>1", "empty" },
        { "one of two carries it: both do then", { 0, 1 }, "semiChecked", "1>1 2>1", "checked" },
        { "both carry it: removed from both", { 0, 1 }, "checked", "", "empty" },
        { "one alone", { 1 }, "empty", "1>1", "checked" },
    };

    for (auto& s : steps)
    {
        SCOPED_TRACE (s.what);
        results.selectedRowsChanged (-1);
        // The command key adds a row to the selection; a plain click would replace the rows chosen
        // before it.
        for (auto row : s.rows)
            results.clickRow (row, juce::ModifierKeys (juce::ModifierKeys::commandModifier));

        EXPECT_EQ (tag (1).getCheckState(), s.stateBefore);
        // Answers true even with nothing selected, where there is no link to write.
        EXPECT_TRUE (tag (1).toggleAssignment());
        EXPECT_EQ (links(), s.linksAfter);
        EXPECT_EQ (tag (1).getCheckState(), s.stateAfter);
    }

    EXPECT_EQ (tag (1).getIconName(), "tag");
}

TEST_F (TagTest, ATagSelectedTwiceIsInTheSetOnceAndNarrowsTheResults)
{
    tag (1).itemSelectionChanged (true);
    tag (1).itemSelectionChanged (true);
    EXPECT_EQ (model->getGrid().getSelectedTagIds(), juce::Array<int> ({ 1 }));
    settle();
    // File 1 is the one that carries "kick".
    ASSERT_EQ (model->getResults().getNumRows(), 1);
    EXPECT_EQ (model->getResults().getItem (0)->getId(), 1);

    tag (1).itemSelectionChanged (false);
    tag (1).itemSelectionChanged (false);
    EXPECT_TRUE (model->getGrid().getSelectedTagIds().isEmpty());
    settle();
    EXPECT_EQ (model->getResults().getNumRows(), 2);
}

TEST_F (TagTest, ARenameAndAFlipWithTheirUndoAlsoAfterAReload)
{
    const auto original = tagRows();
    ASSERT_EQ (original, "1:kick:0:0 2:loop:0:1 3:pad:1:0");
    VraktHistory history;

    Tag renamed (tag (1));
    // The new name goes onto a copy, so the live tag keeps its old one until the step is
    // performed. The apostrophe would end an SQL literal if the name were pasted in unescaped.
    renamed.setName ("it's \"kick\"", false);
    history.beginNewTransaction ("rename tag");
    ASSERT_TRUE (history.perform (new Tag::UndoableChange (tag (1), renamed)));
    EXPECT_EQ (tagRows(), "1:it's \"kick\":0:0 2:loop:0:1 3:pad:1:0");
    EXPECT_EQ (tag (1).getName(), "it's \"kick\"");

    // Each takes the other's content and keeps its place: the rows exchange their places.
    auto& loopTag = tag (2);
    auto& padTag = tag (3);
    // Both copies are taken before the first change: it overwrites loopTag, whose old content the
    // second change still needs.
    Tag loopCopy (loopTag), padCopy (padTag);
    history.beginNewTransaction ("flip tags");
    ASSERT_TRUE (history.perform (new Tag::UndoableChange (loopTag, padCopy)));
    ASSERT_TRUE (history.perform (new Tag::UndoableChange (padTag, loopCopy)));
    const auto flipped = tagRows();
    // Between the two rows just the sort numbers are exchanged, 1 and 0 for loop, 0 and 1 for pad.
    // Names and columns stay with their ids.
    EXPECT_EQ (flipped, "1:it's \"kick\":0:0 2:loop:0:0 3:pad:1:1");

    // Both changes were performed in one transaction, so a single undo takes back the two of them.
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (tagRows(), "1:it's \"kick\":0:0 2:loop:0:1 3:pad:1:0");

    // The tags are made anew: undo and redo reach the rows through the saved copies.
    ASSERT_TRUE (model->loadTags());
    ASSERT_TRUE (history.redo());
    EXPECT_EQ (tagRows(), flipped);
    // The first undo takes back the flip, the second the rename.
    ASSERT_TRUE (history.undo());
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (tagRows(), original);
    EXPECT_EQ (tag (1).getName(), "kick");
}

TEST_F (TagTest, AWriteRefusedByALockRecordsNoStep)
{
    VraktHistory history;
    Tag renamed (tag (1));
    renamed.setName ("new", false);

    {
        OtherConnection other (catalogue);
        // Takes the write lock and leaves reading possible, so it is the write of the rename that
        // fails.
        ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));
        history.beginNewTransaction ("rename tag");
        EXPECT_FALSE (history.perform (new Tag::UndoableChange (tag (1), renamed)));
        other.exec ("ROLLBACK");
    }

    EXPECT_FALSE (history.canUndo());
    // The live tag must agree with its row, so a failed write may not leave the new name on it.
    EXPECT_EQ (tag (1).getName(), "kick");
    EXPECT_EQ (tagRows(), "1:kick:0:0 2:loop:0:1 3:pad:1:0");
    ASSERT_FALSE (dialogs.questions.empty());
    EXPECT_EQ (dialogs.questions.back().kind, "message");
}
