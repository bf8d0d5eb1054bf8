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

    const auto before = tool ("SELECT count(*), sum(deleted) FROM data") + tool ("SELECT count(*) FROM tags_files");

    for (const auto& row : table)
    {
        const juce::DragAndDropTarget::SourceDetails details (juce::var (row.description), nullptr, { 5, 5 });
        EXPECT_EQ (list().isInterestedInDragSource (details), row.caught) << row.description;

        if (row.caught)
            list().itemDropped (details);
    }

    deliver();
    EXPECT_EQ (tool ("SELECT count(*), sum(deleted) FROM data") + tool ("SELECT count(*) FROM tags_files"), before);
    EXPECT_EQ (model->getResults().getNumRows(), 4);
}

TEST_F (FileListTest, AResultsChangeWithoutASelectionScrollsToTheTop)
{
    tool ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<60) "
          "INSERT INTO data (name,path,type,quality,deleted) SELECT 'more'||i||'.wav','/none/more'||i||'.wav','WAV file',-1,0 FROM n");
    model->getResults().requery();
    deliver();
    ASSERT_EQ (model->getResults().getNumRows(), 64);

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

        if (row.selected)
            model->getResults().clickRow (63, {});
        else
            model->getResults().clickRow (63, juce::ModifierKeys::ctrlModifier);

        deliver();
        EXPECT_EQ (list().getViewport()->getViewPositionY(), row.top < 0 ? bottom : row.top) << row.selected;
    }
}
