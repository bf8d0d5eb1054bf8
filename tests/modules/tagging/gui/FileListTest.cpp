/*
 * Drives the result list of an open browser panel with drops, drags, clicks and scrolling, and
 * checks the outcome in the list, in the model and in the catalogue through the sqlite3 tool.
 * Every test starts from the four imported files. Rows inserted by SQL bypass the model, so they
 * count only after requery() and deliver(). Actions are likewise followed by deliver() before
 * their results are read, because searches and imports finish on workers and report by message.
 */
#include "tests/modules/tagging/gui/BrowserTestSupport.h"

#include "framework/model/DragDescriptions.h"

using namespace vrakt::test;

namespace
{
class FileListTest : public BrowserTest
{
protected:
    void SetUp() override { openPanel(); }
    FileList& list() { return panel->getResultArea().getList(); }

    // The inner joins give one line per link: a file with two tags appears twice and a file
    // without tags not at all. The pattern matches at any depth, so "dropped" also finds
    // dropped/deeper/b.flac. The ordering keeps the string comparable.
    juce::String linksOf (const juce::String& folder)
    {
        return tool ("SELECT d.name, t.name FROM data d JOIN tags_files l ON l.file=d.id JOIN tags t ON t.id=l.tag "
                     "WHERE d.path LIKE '%/"
                     + folder + "/%' ORDER BY d.name, t.name");
    }
};
} // namespace

TEST_F (FileListTest, AFolderDroppedOnTheListAddsItsAudioFilesLinkedToTheSelectedTags)
{
    // The selection has to be in place before the drop, since the new files take their links from
    // it.
    model->getGrid().getSelectedTags().selectOnly (tagId ("tag5"));
    deliver();

    const auto folder = samples().getChildFile ("dropped");
    writeAudioFile (folder.getChildFile ("a.wav"));
    writeAudioFile (folder.getChildFile ("deeper").getChildFile ("b.flac"));
    folder.getChildFile ("notes.txt").replaceWithText ("not audio");

    ASSERT_TRUE (list().isInterestedInFileDrag ({ folder.getFullPathName() }));
    list().filesDropped ({ folder.getFullPathName() }, 10, 10);
    deliver();

    EXPECT_EQ (linksOf ("dropped"), "a.wav|tag5\nb.flac|tag5");
    // linksOf() cannot show a file that was added without a link, so the text file is looked for
    // in the data table itself.
    EXPECT_EQ (tool ("SELECT count(*) FROM data WHERE name='notes.txt'"), "0");
}

TEST_F (FileListTest, OnlyForeignDragsAreCaughtAndTheyEndWithoutEffect)
{
    const struct
    {
        const char* description;
        bool caught;
    } table[] = {
        { "tag", true },
        { DragDescriptions::chainElement, true },
        { DragDescriptions::treeItem, true },
        { DragDescriptions::source, false },
    };

    // Both counts and the deletion sum form one string, so an added file, a deletion mark or a
    // change in the number of links would show.
    const auto before = tool ("SELECT count(*), sum(deleted) FROM data") + tool ("SELECT count(*) FROM tags_files");

    for (const auto& row : table)
    {
        // The source component is null, which leaves the description as the only thing that tells
        // the drags apart.
        const juce::DragAndDropTarget::SourceDetails details (juce::var (row.description), nullptr, { 5, 5 });
        EXPECT_EQ (list().isInterestedInDragSource (details), row.caught) << row.description;

        // JUCE drops only on a target that showed interest, so the refused drag gets no drop here
        // either.
        if (row.caught)
            list().itemDropped (details);
    }

    deliver();
    EXPECT_EQ (tool ("SELECT count(*), sum(deleted) FROM data") + tool ("SELECT count(*) FROM tags_files"), before);
    EXPECT_EQ (model->getResults().getNumRows(), 4);
}

TEST_F (FileListTest, AResultsChangeWithoutASelectionScrollsToTheTop)
{
    // 60 rows join the fixture's four, which makes 64 with 63 as the last index. Their paths lead
    // to no files; the list needs only the table rows.
    tool ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<60) "
          "INSERT INTO data (name,path,type,quality,deleted) SELECT 'more'||i||'.wav','/none/more'||i||'.wav','WAV file',-1,0 FROM n");
    model->getResults().requery();
    deliver();
    ASSERT_EQ (model->getResults().getNumRows(), 64);

    // A top of -1 means that the view stays where it was before the click.
    const struct
    {
        bool selected;
        int top;
    } table[] = { { true, -1 }, { false, 0 } };

    for (const auto& row : table)
    {
        list().scrollToEnsureRowIsOnscreen (63);
        const int bottom = list().getViewport()->getViewPositionY();
        ASSERT_GT (bottom, 0);

        // The order of the table matters: the first round selects row 63, and the second round's
        // ctrl-click takes that same row out again, which leaves no selection.
        if (row.selected)
            model->getResults().clickRow (63, {});
        else
            model->getResults().clickRow (63, juce::ModifierKeys::ctrlModifier);

        deliver();
        EXPECT_EQ (list().getViewport()->getViewPositionY(), row.top < 0 ? bottom : row.top) << row.selected;
    }
}

TEST_F (FileListTest, OnlyTheRowsShownMakeTheirItemsAlsoWithEveryRowSelectedTaggedAndRated)
{
    tool ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
          "INSERT INTO data (name,path,type,quality,deleted) SELECT 'more'||i||'.wav','/none/more'||i||'.wav','WAV file',-1,0 FROM n");
    auto& results = model->getResults();
    results.requery();
    deliver();
    ASSERT_EQ (results.getNumRows(), 304);

    const auto numMade = [&]
    {
        int made = 0;
        for (int r = 0; r < results.getNumRows(); ++r)
            made += results.getItemIfMade (r) != nullptr ? 1 : 0;
        return made;
    };
    const auto show = [&]
    {
        // Painting a snapshot makes the visible rows ask for their items without waiting for a
        // screen repaint; deliver() then lets the resulting work finish.
        panel->createComponentSnapshot (panel->getLocalBounds());
        deliver();
    };

    show();
    // At most as many rows as the whole panel's height could show (the list's layout may pass
    // through larger sizes), far fewer than the list holds.
    const int screenful = panel->getHeight() / list().getRowHeight() + 1;
    // Keeps row 150 clear of both ends of the list. With the largest screenful allowed, 74, the
    // top shows rows 0 to 73 and the end rows 230 to 303.
    ASSERT_LT (2 * screenful, 150);
    EXPECT_GT (numMade(), 0);
    EXPECT_LE (numMade(), screenful);

    // Scrolled to the end with every row selected, a tag given to all and all rated: the tag cells
    // paint their check states and the rows at the end bind, and the rows between stay rows.
    list().scrollToEnsureRowIsOnscreen (303);
    results.selectAll();
    ASSERT_TRUE (tag ("tag5")->toggleAssignment());
    model->getQuality().setValue (0.4, nullptr, {}, true);
    show();

    EXPECT_EQ (tag ("tag5")->getCheckState(), "checked");
    EXPECT_EQ (tool ("SELECT count(*) FROM data WHERE quality=0.4"), "304");
    EXPECT_EQ (tool ("SELECT count(*) FROM tags_files l JOIN tags t ON t.id=l.tag WHERE t.name='tag5'"), "304");
    // Items made for the top rows may still exist beside those of the end, hence two screenfuls.
    EXPECT_LE (numMade(), 2 * screenful);
    EXPECT_EQ (results.getItemIfMade (150), nullptr);
    ASSERT_NE (results.getItemIfMade (303), nullptr);
    EXPECT_DOUBLE_EQ (results.getItemIfMade (303)->getQuality(), 0.4);
}
