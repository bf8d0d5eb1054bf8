/*
 * Works on the cells of the tag grid: selecting tags, assigning them to files, trading places,
 * taking dropped files and renaming. Input goes in through the cell components, and the outcome is
 * read from the model's selected tags or by SQL from the tags and tags_files tables. Changes to
 * the places and names of tags are also undone, to show that one undo step restores the catalogue.
 */
#include "tests/modules/tagging/gui/BrowserTestSupport.h"

#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "modules/tagging/gui/TagListComponent.h"

using namespace vrakt::test;

namespace
{
class TagListComponentTest : public BrowserTest
{
protected:
    void SetUp() override { openPanel(); }

    // The column comes first, then the row within it, both counted from 0; the cell must have a
    // component on screen.
    TagListComponent& cell (int column, int row)
    {
        auto* c = dynamic_cast<TagListComponent*> (panel->getSearchArea().getGrid().getColumns()[column]->getComponentForRowNumber (row));
        EXPECT_NE (c, nullptr);
        return *c;
    }

    // Sorting the ids first lists the names in id order, whatever order the tags were selected in.
    juce::String selectedTags()
    {
        auto ids = model->getGrid().getSelectedTagIds();
        ids.sort();
        juce::StringArray names;

        for (auto id : ids)
            for (auto* t : model->getTags())
                if (t->getId() == id)
                    names.add (t->getName());

        return names.joinIntoString (",");
    }

    juce::String tagsOf (const juce::String& fileName)
    {
        return tool ("SELECT t.name FROM tags t JOIN tags_files l ON l.tag=t.id JOIN data d ON d.id=l.file WHERE d.name='" + fileName + "' ORDER BY t.name").replace ("\n", ",");
    }
};
} // namespace

TEST_F (TagListComponentTest, PlainAndCtrlClicksSelectTagsForTheSearch)
{
    auto& selected = model->getGrid().getSelectedTags();
    // Three tags are selected beforehand so that the first plain click has to replace them all
    // with one.
    selected.selectOnly (tagId ("tag1"));
    selected.addToSelection (tagId ("tag2"));
    selected.addToSelection (tagId ("tag3"));
    deliver();

    Mouse mouse (window);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    // The steps run on from each other. A second plain click on tag2 keeps it selected rather than
    // toggling it, the right click adds wet without ctrl, ctrl on tag2 removes it, and the last
    // plain click leaves only far.
    const struct
    {
        int column, row;
        juce::ModifierKeys mods;
        const char* after;
    } table[] = {
        { 0, 1, Mouse::left, "tag2" },
        { 0, 1, Mouse::left, "tag2" },
        { 0, 4, ctrl, "tag2,tag5" },
        { 1, 0, Mouse::right, "tag2,tag5,wet" },
        { 0, 1, ctrl, "tag5,wet" },
        { 1, 2, Mouse::left, "far" },
    };

    for (const auto& step : table)
    {
        // The keys stay held until the button is up, as a user's fingers do.
        const auto p = at (cell (step.column, step.row).getNameLabel());
        // The first two steps click the same spot. Moving the time on keeps them apart, as JUCE
        // recognises a double click by time and distance.
        mouse.time += 1000;
        mouse.event (p, {});
        mouse.event (p, step.mods);
        mouse.event (p, step.mods.withoutMouseButtons());
        deliver();
        EXPECT_EQ (selectedTags(), juce::String (step.after)) << step.column << "/" << step.row;
    }

    const auto image = paintInto (*panel);
    saveCapture (image, "ostrima-grid-far");
    // The image covers the whole panel, so the cell's centre is converted to panel coordinates
    // first. Blue minus red is clearly positive for the accent and close to zero for grey, whose
    // channels are nearly equal.
    const auto blueAt = [&] (TagListComponent& c)
    {
        const auto p = panel->getLocalArea (&c, c.getLocalBounds()).getCentre().translated (40, 0);
        const auto colour = image.getPixelAt (p.x, p.y);
        return colour.getBlue() - colour.getRed();
    };

    EXPECT_GT (blueAt (cell (1, 2)), 20) << "the selected tag in accent, at half opacity without results";
    EXPECT_LT (blueAt (cell (1, 1)), 5) << "the others in grey";
}

TEST_F (TagListComponentTest, TheAssignButtonGoesFromSemiCheckedToCheckedToEmpty)
{
    // kick and snare carry tag1, hat carries tag2: select kick (tag1) and hat.
    auto& results = model->getResults();
    int kick = -1, hat = -1;

    // The rows are found by name, so the test does not depend on the order of the results.
    for (int r = 0; r < results.getNumRows(); ++r)
    {
        const auto name = results.getItem (r)->getName();
        kick = name == "kick.wav" ? r : kick;
        hat = name == "hat.wav" ? r : hat;
    }

    results.clickRow (kick, {});
    results.clickRow (hat, juce::ModifierKeys::ctrlModifier);
    deliver();

    auto& tag1 = cell (0, 0);
    Mouse mouse (window);
    // At first only kick of the two selected files has tag1, hence the mixed state. The first
    // click gives it to hat too, and the second takes it from both, leaving hat with tag2.
    const char* states[] = { "semiChecked", "checked", "empty" };
    const char* hatTags[] = { "tag2", "tag1,tag2", "tag2" };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (tag1.getAssignButton().getIconId(), states[i]) << i;
        EXPECT_EQ (tagsOf ("hat.wav"), hatTags[i]) << i;
        EXPECT_EQ (tagsOf ("kick.wav"), i == 2 ? "" : "tag1") << i;

        // Three states need just two clicks between them.
        if (i < 2)
        {
            mouse.click (at (tag1.getAssignButton()));
            deliver();
        }
    }

    EXPECT_EQ (tagsOf ("snare.wav"), "tag1") << "an unselected file keeps its tag";
}

TEST_F (TagListComponentTest, ATagDroppedOnAnotherFlipsThemInOneStepButNotOnItself)
{
    const auto places = [this]
    { return tool ("SELECT name||':'||col||'/'||sort FROM tags WHERE name IN ('tag1','tag3') ORDER BY name").replace ("\n", ","); };
    const auto before = places();
    ASSERT_EQ (before, "tag1:0/0,tag3:0/2");

    auto& source = cell (0, 0);
    const auto start = at (source.getNameLabel());
    Mouse mouse (window);
    // The gesture serves to fill the shared drag object; the drop itself is then called directly
    // on the target with it.
    mouse.event (start, {});
    mouse.event (start, Mouse::left);
    mouse.event (start.translated (3, 0), Mouse::left);
    mouse.event (start.translated (3, 0), {});

    auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();
    ASSERT_EQ (TagListComponent::findDraggedTag (drag), tag ("tag1"));
    EXPECT_FALSE (source.acceptsDrag (drag)) << "not on its own cell";

    auto& target = cell (0, 2);
    ASSERT_TRUE (target.acceptsDrag (drag));
    target.dropped (5, 5, drag);
    deliver();
    // Both tags are in column 0, so the flip shows in the sort values 0 and 2 changing hands.
    EXPECT_EQ (places(), "tag1:0/2,tag3:0/0") << "the two rows trade their places";
    EXPECT_EQ (window.history.getUndoDescription(), "flip tags");

    ASSERT_TRUE (window.history.undo());
    deliver();
    EXPECT_EQ (places(), before);
}

TEST_F (TagListComponentTest, FilesDroppedOnACellAreLinkedToItsTagOnly)
{
    // tag1 is selected although the files go onto wet: linking to the selected tags would show up
    // as an extra or wrong name.
    model->getGrid().getSelectedTags().selectOnly (tagId ("tag1"));
    deliver();

    const auto file = samples().getChildFile ("onwet.wav");
    writeAudioFile (file);
    auto& wet = cell (1, 0);
    ASSERT_TRUE (wet.isInterestedInFileDrag ({ file.getFullPathName() }));
    wet.filesDropped ({ file.getFullPathName() }, 5, 5);
    deliver();

    EXPECT_EQ (tagsOf ("onwet.wav"), "wet");
}

TEST_F (TagListComponentTest, ARenameIsOneUndoableStep)
{
    auto& c = cell (0, 2);
    c.getNameLabel().setText ("bright", juce::sendNotificationSync);
    deliver();
    EXPECT_EQ (tool ("SELECT name FROM tags WHERE id=" + juce::String (c.getTag()->getId())), "bright");
    EXPECT_EQ (window.history.getUndoDescription(), "rename tag");

    ASSERT_TRUE (window.history.undo());
    deliver();
    // Asking for both names at once shows that the old one is back and the new one gone.
    EXPECT_EQ (tool ("SELECT name FROM tags WHERE name IN ('bright','tag3')"), "tag3");
}
