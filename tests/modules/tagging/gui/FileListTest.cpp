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
