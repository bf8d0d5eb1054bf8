/*
 * Drives the settings page's button that creates or opens a catalogue database, and checks which
 * file the instrument then uses. The fixture builds a whole instrument in a studio frame, opens
 * its editor and settings page, and answers the file dialog from a script. Each test queues an
 * answer, clicks, lets the background work settle, and then compares the node's tags with what the
 * sqlite tool reads from the file itself. The undo history shows whether a switch was recorded as
 * a step.
 */
#include "tests/modules/tagging/TaggingTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/frame/VraktStudioFrame.h"
#include "framework/gui/frame/FrameToolbar.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/FilePropertyComp.h"
#include "modules/scratch/ScratcherModuleExtended.h"
#include "modules/scratch/Tarnvel.h"
#include "modules/scratch/TarnvelPro.h"
#include "modules/scratch/gui/ScratchEditorLayer.h"
#include "support/ScreenCapture.h"

using namespace vrakt::test;

namespace
{
// Depth-first search that includes the starting component and returns the first match, or null
// when the whole subtree has none.
juce::Component* findByID (juce::Component& c, const juce::String& id)
{
    if (c.getComponentID() == id)
        return &c;

    for (auto* child : c.getChildren())
        if (auto* found = findByID (*child, id))
            return found;

    return nullptr;
}

// Matches file rows only, so another component that happens to carry the same name is passed over
// and the search goes on below it.
juce::Component* findByName (juce::Component& c, const juce::String& name)
{
    if (dynamic_cast<FilePropertyComp*> (&c) != nullptr && c.getName() == name)
        return &c;

    for (auto* child : c.getChildren())
        if (auto* found = findByName (*child, name))
            return found;

    return nullptr;
}

/** The instrument as a user has it: its editor open, the gear's settings page showing. */
class DBResetButtonTest : public TaggingTest
{
protected:
    void SetUp() override
    {
        ScratchEditorLayer::install();
        ignoreXErrors();
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        ASSERT_TRUE (seedFile().getParentDirectory().createDirectory());
        // These three lines are the tags a new catalogue is expected to start with, so they are
        // written before the instrument is built.
        ASSERT_TRUE (seedFile().replaceWithText ("kick\nsnare\nclap"));

        new TarnvelPro (&frame);
        ostrima = &dynamic_cast<ScratcherModuleExtended*> (dynamic_cast<Tarnvel*> (frame.getProduct())->getModule())->getOstrima();
        settle (*ostrima);
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setSize (1000, 700);

        auto* toolbar = dynamic_cast<FrameToolbar*> (editor->getToolbar());
        ASSERT_NE (toolbar, nullptr);
        toolbar->getSettingsButton().triggerClick();
        // A triggered click is delivered as a message, so the settings panel exists only after the
        // queue has been pumped.
        pumpPendingMessages();
        ASSERT_NE (toolbar->getSettingsPanel(), nullptr);
        page = toolbar->getSettingsPanel();
        ASSERT_TRUE (page->getSectionNames().contains ("Ostrima"));
    }

    void TearDown() override
    {
        // The editor goes first because its components refer to the node and the frame; after
        // this, page no longer points at a live panel.
        editor.reset();
        settle (*ostrima);
        TaggingTest::TearDown();
    }

    // Presses the button in the ResetDB row and returns once the node has settled. The answer for
    // the file dialog must be queued beforehand; an empty queue acts as a cancelled dialog.
    void clickCreate()
    {
        auto* row = findByID (*page, "ResetDB");
        ASSERT_NE (row, nullptr);
        auto* button = dynamic_cast<juce::Button*> (row->getChildComponent (0));
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getButtonText(), "create DB");
        button->triggerClick();
        pumpPendingMessages();
        settle (*ostrima);
    }

    juce::File inUse() const { return ostrima->getDatabase()->getFile(); }
    juce::String tagNames() const
    {
        juce::StringArray names;

        for (auto* tag : ostrima->getTags())
            names.add (tag->getName());

        return names.joinIntoString (",");
    }

    // Declared before the editor, so it is destroyed after it even if a test ends early.
    VraktStudioFrame frame;
    OstrimaNode* ostrima = nullptr;
    std::unique_ptr<VraktFrameGUI> editor;
    juce::PropertyPanel* page = nullptr;
};
} // namespace

TEST_F (DBResetButtonTest, ANewNameMakesASeededCatalogueThatUndoLeavesAgain)
{
    const auto previous = inUse();
    // A tag outside the seeds marks the previous catalogue, so that coming back to it can be told
    // from staying in the fresh one.
    ASSERT_TRUE (ostrima->addTag ("mine", 1, 0));
    settle (*ostrima);
    EXPECT_NE (findByName (*page, "db"), nullptr) << "the file row follows";

    // The name is given without an extension; the file that results is fresh.db.
    dialogs.fileAnswers.push_back ({ userFile ("fresh") });
    clickCreate();

    ASSERT_FALSE (dialogs.questions.empty());
    EXPECT_EQ (dialogs.questions.back().title, "choose file name");
    EXPECT_EQ (dialogs.questions.back().message, "*.db");

    const auto made = userFile ("fresh.db");
    ASSERT_EQ (inUse(), made);
    EXPECT_EQ (sqliteTool (made, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name").trim(), "data\npaths\ntags\ntags_files");
    EXPECT_EQ (sqliteTool (made, "SELECT name FROM tags ORDER BY sort").trim(), "kick\nsnare\nclap");
    EXPECT_EQ (tagNames(), "kick,snare,clap");
    EXPECT_EQ (frame.getHistory()->getUndoDescription(), "change db");

    ASSERT_TRUE (frame.getHistory()->undo());
    settle (*ostrima);
    EXPECT_EQ (inUse(), previous);
    // Deleted tags can remain as flagged rows, so the query leaves them out. Both lists are sorted
    // because only their content matters here, not their order.
    auto stored = juce::StringArray::fromLines (sqliteTool (previous, "SELECT name FROM tags WHERE deleted=0").trim());
    auto loaded = juce::StringArray::fromTokens (tagNames(), ",", "");
    stored.sort (false);
    loaded.sort (false);
    EXPECT_EQ (loaded, stored);
    EXPECT_TRUE (loaded.contains ("mine"));
}

TEST_F (DBResetButtonTest, AFileThatCannotBeOpenedRecordsNothingAndSaysWhy)
{
    const auto previous = inUse();
    const auto undoBefore = frame.getHistory()->getUndoDescription();
    const auto garbage = userFile ("garbage.db");
    // 16 characters repeated 400 times make a 6400-byte file that is plain text, not a database.
    garbage.replaceWithText (juce::String::repeatedString ("not a catalogue ", 400));

    // The first choice lies in folders that were never made, the second exists but has the wrong
    // content.
    for (auto chosen : { userFile ("missing").getChildFile ("folder").getChildFile ("x"), garbage })
    {
        dialogs.questions.clear();
        dialogs.fileAnswers.push_back ({ chosen });
        clickCreate();

        EXPECT_EQ (inUse(), previous) << chosen.getFullPathName();
        EXPECT_EQ (frame.getHistory()->getUndoDescription(), undoBefore) << "no step";
        ASSERT_FALSE (dialogs.questions.empty());
        EXPECT_EQ (dialogs.questions.back().kind, "message");
        // The message names the file with its extension added, so the choice x is reported as
        // x.db.
        EXPECT_TRUE (dialogs.questions.back().message.contains (chosen.withFileExtension (".db").getFileName()));
    }

    dialogs.questions.clear();
    clickCreate();
    EXPECT_EQ (inUse(), previous) << "cancelled";
    // The one question is the file dialog itself; cancelling brings up no message after it.
    EXPECT_EQ (dialogs.questions.size(), 1u);
}

TEST_F (DBResetButtonTest, AnExistingCatalogueIsTakenWithItsRowsTagsAndLinks)
{
    // One file with id 7, one tag with id 3 and the link between them, so a lost row or a changed
    // id breaks the join below.
    const auto existing = toolCatalogue ("kept.db", "INSERT INTO data (id,name,path,type) VALUES (7,'a.wav','/x/a.wav','WAV file');"
                                                    "INSERT INTO tags (id,name,col,sort) VALUES (3,'own',0,0); INSERT INTO tags_files VALUES (7,3);");
    dialogs.fileAnswers.push_back ({ existing });
    clickCreate();

    ASSERT_EQ (inUse(), existing);
    EXPECT_EQ (tagNames(), "own");
    EXPECT_EQ (sqliteTool (existing, "SELECT d.name||'|'||t.name FROM data d JOIN tags_files l ON l.file=d.id JOIN tags t ON t.id=l.tag").trim(), "a.wav|own");
    EXPECT_EQ (sqliteTool (existing, "SELECT count(*) FROM tags").trim(), "1") << "no seeds over its own tags";
}
