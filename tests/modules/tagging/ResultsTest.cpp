/*
 * Runs the results list of the tagging browser against a small SQLite catalogue and checks
 * searching, selection, rating, preview, deletion with undo, import and the making of items per
 * row. The fixture writes two real audio files and a catalogue of six rows, then builds one model
 * with a viewer on its list. Tests drive the model through its value setters, row clicks and
 * requeries, then pump messages or settle before they look. Outcomes are read from the list, from
 * the catalogue itself, from the recording handler and from the recorded dialogs. Searches finish
 * asynchronously, so an expectation about rows holds only after settling.
 */
#include "TaggingTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/model/HistorySource.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/VraktHistory.h"
#include "modules/tagging/Ostrima.h"
#include "support/ChangeCounter.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
/** Remembers what it was handed; accepts whatever comes. */
class RecordingHandler final : public TaggedItemHandler
{
public:
    bool acceptsTaggedItem (TaggedItemBase*) override { return true; }
    void handleTaggedItem (TaggedItemBase* item) override { handled.add (item->getContentText()); }

    // Content texts in order of arrival, repeats kept. The preview tests expect a file's full path
    // here.
    juce::StringArray handled;
};

/** A component that offers a history to the components inside it. */
class HistoryHolder final : public juce::Component, public HistorySource
{
public:
    // The child gives deleteSelected() a component to start from whose parent holds the history.
    HistoryHolder() { addAndMakeVisible (origin); }
    VraktHistory* getHistory() override { return &history; }

    VraktHistory history;
    juce::Component origin;
};

// Shared ground for the tests: after SetUp() the first search has finished and the list holds
// files 6, 4, 3, 2, 1 in that row order. Row numbers in the tests count on this order, newest id
// first and the deleted file 5 left out.
class ResultsTest : public TaggingTest
{
protected:
    void SetUp() override
    {
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        kick = userFile ("kick.wav");
        loop = userFile ("loop.wav");
        // Previews need real audio on disk, so just kick.wav and loop.wav are written. The /x/
        // paths are plain catalogue entries.
        writeAudioFile (kick);
        writeAudioFile (loop);

        // 4 carries no tag, 5 is deleted; 3's name holds the word random and a quote.
        const auto rows = "INSERT INTO data (id,name,path,type,quality,deleted) VALUES (1,'kick.wav','" + kick.getFullPathName() + "','WAV file',0.5,0),"
                                                                                                                                   " (2,'snare.wav','/x/snare.wav','WAV file',0.8,0), (3,'it''s random.wav','/x/r.wav','WAV file',0.2,0),"
                                                                                                                                   " (4,'pad.wav','/x/pad.wav','WAV file',-1,0), (5,'gone.wav','/x/gone.wav','WAV file',0.1,1),"
                                                                                                                                   " (6,'loop.wav','"
                          + loop.getFullPathName() + "','WAV file',0.3,0);"
                                                     "INSERT INTO tags (id,name,col,sort) VALUES (1,'drum',0,0), (2,'dry',0,1), (3,'wet',1,0);"
                                                     "INSERT INTO tags_files VALUES (1,1),(1,2),(2,1),(3,1),(3,2),(3,3),(5,1),(6,2);";
        catalogue = toolCatalogue ("r.db", rows);
        model = std::make_unique<Ostrima> (catalogue.getFullPathName());
        // The model is handed the handler's address, so the handler has to outlive it.
        model->addFileType (new TaggedWAVFile(), &handler);
        // Without a viewer the list puts its searches off and stays empty, so this comes before
        // settling.
        model->getResults().addViewer(); // as the browser's list does
        settle();
    }

    void TearDown() override
    {
        // The model goes first, while the handler, the file list and the base fixture's resources
        // are still there. A test that has already reset it loses nothing, as resetting an empty
        // pointer does nothing.
        model.reset();
        SalvikFileList::getInstance()->discard();
        TaggingTest::TearDown();
    }

    Results& results() { return model->getResults(); }

    /** Lets what was asked for happen: change messages, then the searches and counts they started. */
    void settle() { vrakt::test::settle (*model); }

    /** The list as "file:tags" in row order, tags ascending. */
    juce::String listed()
    {
        // Calling this has a side effect: getItem() makes the item of a row that has none yet. A
        // test that counts made items must do so before it calls listed().
        juce::StringArray rows;

        for (int r = 0; r < results().getNumRows(); ++r)
        {
            // A copy is sorted, so the item's own tag order stays as it was.
            auto tags = results().getItem (r)->getTagIds();
            tags.sort();
            juce::StringArray ids;
            for (auto t : tags)
                ids.add (juce::String (t));
            rows.add (juce::String (results().getItem (r)->getId()) + ":" + ids.joinIntoString (","));
        }

        return rows.joinIntoString (" ");
    }

    // Ratings as "id=quality" in id order, read from the catalogue rather than from the model's
    // items, so they show what was really written. The deleted file 5 is included.
    juce::String ratings() { return sqliteTool (catalogue, "SELECT group_concat(id || '=' || quality, ' ') FROM (SELECT id, quality FROM data ORDER BY id)").trim(); }

    // Replaces the tag selection and waits for the search it causes. Ids are added in the order
    // given, which lets a test check that the order doesn't matter.
    void select (std::initializer_list<int> tagIds)
    {
        model->getGrid().getSelectedTags().deselectAll();
        for (auto id : tagIds)
            model->getGrid().getSelectedTags().addToSelection (id);
        settle();
    }

    juce::File kick, loop, catalogue;
    RecordingHandler handler;
    std::unique_ptr<Ostrima> model;
};

juce::ModifierKeys keys (int flags) { return juce::ModifierKeys (flags); }
} // namespace

// Files must carry all the selected tags, yet are listed with their other tags too. With 2 and 1
// selected, file 3 (1,2,3) and file 1 (1,2) pass, while file 2 (just 1) and file 6 (just 2) drop
// out.
TEST_F (ResultsTest, TheSearchListsThePassingFilesOnceWithAllTheirTags)
{
    struct Case
    {
        const char* what;
        std::initializer_list<int> tags;
        const char* search;
        const char* expected;
    };

    const Case cases[] = {
        { "no tag: every passing file, untagged ones too, newest first", {}, "", "6:2 4: 3:1,2,3 2:1 1:1,2" },
        { "two tags: the files carrying both", { 2, 1 }, "", "3:1,2,3 1:1,2" },
        { "two tags in either order", { 3, 1 }, "", "3:1,2,3" },
        { "the word random is only searched for", {}, "random", "3:1,2,3" },
        { "a quote is only searched for", { 1 }, "it's", "3:1,2,3" },
        { "a search for what no name holds", { 1 }, "'); DROP TABLE data; --", "" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The text is set first because select() settles, so one wait covers both changes.
        model->getSearchText().setName (c.search);
        select (c.tags);
        EXPECT_EQ (listed(), c.expected);
    }

    // The six include the deleted file 5. The table is still whole after the search text that held
    // SQL.
    EXPECT_EQ (sqliteTool (catalogue, "SELECT count(*) FROM data").trim(), "6");

    // Random order with tags: the outer query ends in it; a search for "random" orders nothing.
    model->getRandom().setValue (1.0, nullptr, {}, true);
    EXPECT_TRUE (Tag::buildFileQuery ({ 1, 2 }, model->buildFilterClause (true).sql).endsWith (" ORDER BY random()"));
    model->getRandom().setValue (0.0, nullptr, {}, true);
    model->getSearchText().setName ("random");
    // This SQL is kept for the comparison below: a different search text has to give the very same
    // string, which shows that the text isn't written into the query.
    const auto plain = Tag::buildFileQuery ({ 1, 2 }, model->buildFilterClause (true).sql);
    EXPECT_FALSE (plain.contains ("random()"));
    model->getSearchText().setName ("it's");
    EXPECT_EQ (Tag::buildFileQuery ({ 1, 2 }, model->buildFilterClause (true).sql), plain);

    model->getSearchText().setName ({});
    model->getRandom().setValue (1.0, nullptr, {}, true);
    select ({ 1 });
    juce::StringArray shuffled;
    // A random order can't be predicted, so the entries are sorted before comparing. Files 6 and 4
    // are missing because they don't carry tag 1.
    shuffled.addTokens (listed(), " ", {});
    shuffled.sort (true);
    EXPECT_EQ (shuffled.joinIntoString (" "), "1:1,2 2:1 3:1,2,3");
}

// Another connection locks the catalogue while searches are asked for. The message thread has to
// carry on, superseded searches must leave no rows, and the model must be able to go while its
// search still waits.
TEST_F (ResultsTest, ConcurrentLockNeverHoldsTheMessageThreadAndOnlyTheNewestSearchArrives)
{
    {
        OtherConnection other (catalogue);
        ASSERT_TRUE (other.exec ("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE data SET size=1 WHERE id=1"));

        // Typing, then a plain requery: each replaces the search that waits for the lock.
        model->getSearchText().setName ("kick");
        // Pumping delivers the change without waiting for the search. Settling here would wait for
        // a search that can't finish while this scope holds the lock.
        pumpPendingMessages();
        model->getSearchText().setName ("sna");
        pumpPendingMessages();
        results().requery();
        pumpPendingMessages();

        EXPECT_TRUE (results().isSearching());
        // The five rows from SetUp() are gone as soon as a new search is asked for, not when its
        // rows arrive.
        EXPECT_EQ (results().getNumRows(), 0);
    }

    // Released: the newest search's rows come, none of the older ones.
    settle();
    // The requery kept the text "sna", which matches just snare.wav. A row of the older "kick"
    // search would show as 1:1,2.
    EXPECT_EQ (listed(), "2:1");

    // Destroyed while its search waits on the lock: the model goes before the lock does.
    bool destroyedFirst = false;
    {
        OtherConnection other (catalogue);
        ASSERT_TRUE (other.exec ("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE data SET size=2 WHERE id=1"));
        results().requery();
        // This has to return while the lock is still held, since the lock is released at the end
        // of the scope.
        model.reset();
        destroyedFirst = true;
    }

    EXPECT_TRUE (destroyedFirst);
    // JUCE logs this text when a thread doesn't stop within its timeout and is killed. Its absence
    // means the worker ended by itself.
    EXPECT_FALSE (log.mentions ("killing thread by force"));
}

// Runs click sequences through both ways in, clickRow() with explicit modifiers and
// selectedRowsChanged() with the keyboard's, and compares rows, items and current item afterwards.
TEST_F (ResultsTest, SelectionFollowsClicksModifiersAndTheListBox)
{
    const int none = 0, shift = juce::ModifierKeys::shiftModifier, command = juce::ModifierKeys::commandModifier;

    struct Click
    {
        int row, modifiers;
        bool byListBox;
    };

    struct Case
    {
        const char* what;
        std::vector<Click> clicks;
        std::vector<int> selectedRows;
        // The current item is the one last clicked, whether or not it's still selected. In the
        // Command case row 1 ends deselected, yet its file 4 stays current. Row -1 names no item,
        // so file 6 from the click before remains.
        int currentId;
    };

    // Rows are files 6, 4, 3, 2, 1.
    const Case cases[] = {
        { "Shift with no earlier click selects just the row", { { 2, shift, false } }, { 2 }, 3 },
        { "a later Shift-click selects the range between", { { 1, none, false }, { 3, shift, false } }, { 1, 2, 3 }, 2 },
        { "Command on a selected row deselects it", { { 1, none, false }, { 3, command, false }, { 1, command, false } }, { 3 }, 4 },
        { "a plain click leaves only its row", { { 0, none, false }, { 4, shift, false }, { 2, none, false } }, { 2 }, 3 },
        { "the list box's own change takes the keyboard's modifiers", { { 0, none, false }, { 2, shift, true } }, { 0, 1, 2 }, 3 },
        { "the list box without a row empties the selection", { { 0, none, false }, { -1, none, true } }, {}, 6 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh search drops the selection and the current item, so no case inherits a range
        // start from the one before. The first Shift case depends on that.
        results().requery();
        settle();
        ASSERT_EQ (results().getNumRows(), 5);
        EXPECT_EQ (results().getCurrentItem(), nullptr);

        for (auto& click : c.clicks)
        {
            if (click.byListBox)
            {
                // The list box passes a row and no modifiers, so they have to come from the
                // keyboard source, overridden here for the length of the call.
                const ModifierKeysSource::ScopedOverride held (keys (click.modifiers));
                results().selectedRowsChanged (click.row);
            }
            else
                results().clickRow (click.row, keys (click.modifiers));
        }

        std::vector<int> selected;
        for (int r = 0; r < results().getNumRows(); ++r)
            if (results().getSelectedRows().contains (r))
                selected.push_back (r);

        EXPECT_EQ (selected, c.selectedRows);
        ASSERT_NE (results().getCurrentItem(), nullptr);
        EXPECT_EQ (results().getCurrentItem()->getId(), c.currentId);

        // The selected items follow the rows, highest row first.
        juce::Array<int> ids;
        // With rows 1, 2 and 3 selected, which are files 4, 3 and 2, the expected ids are 2, 3, 4.
        for (auto it = c.selectedRows.rbegin(); it != c.selectedRows.rend(); ++it)
            ids.add (results().getItem (*it)->getId());
        EXPECT_EQ (results().getSelectedIds(), ids);
        EXPECT_EQ (results().getSelectedItemSet().getNumSelected(), (int) c.selectedRows.size());
    }

    results().clear();
    EXPECT_EQ (results().getCurrentItem(), nullptr);
    EXPECT_EQ (results().getNumRows(), 0);
    EXPECT_EQ (results().getSelectedItemSet().getNumSelected(), 0);
}

// The quality value works both ways: selecting a result sets it, and the user's change of it rates
// the selection. The test makes sure that the first doesn't set off the second.
TEST_F (ResultsTest, ASelectedResultShowsItsRatingAndOnlyTheUsersChangeRatesTheSelection)
{
    const auto before = ratings();

    // Rows are files 6, 4, 3, 2, 1: the clicked one shows its rating, nothing is written.
    results().clickRow (4, keys (0));
    pumpPendingMessages();
    EXPECT_DOUBLE_EQ (model->getQuality().getValue(), 0.5);
    // The Shift-click selects rows 2 to 4, files 3, 2 and 1. The value shown is that of the
    // clicked row, file 3, not an average.
    results().clickRow (2, keys (juce::ModifierKeys::shiftModifier));
    pumpPendingMessages();
    EXPECT_DOUBLE_EQ (model->getQuality().getValue(), 0.2);
    EXPECT_EQ (ratings(), before);

    // The user's change rates every selected row, and the items hear of it.
    model->getQuality().setValue (0.9, nullptr, {}, true);
    // Nothing is pumped in between, so the rating has to be written before setValue() returns.
    // Files 4 and 6 weren't selected and keep theirs.
    EXPECT_EQ (ratings(), "1=0.9 2=0.9 3=0.9 4=-1 5=0.1 6=0.3");
    for (auto* item : results().getSelectedItems())
        EXPECT_DOUBLE_EQ (item->getQuality(), 0.9);

    // Refused by a lock: nothing written, the user told.
    {
        OtherConnection other (catalogue);
        // An immediate transaction takes SQLite's write lock at once, so the rating below can't be
        // stored.
        ASSERT_TRUE (other.exec ("BEGIN IMMEDIATE"));
        model->getQuality().setValue (0.1, nullptr, {}, true);
        other.exec ("ROLLBACK");
    }
    EXPECT_EQ (ratings(), "1=0.9 2=0.9 3=0.9 4=-1 5=0.1 6=0.3");
    // The item keeps the stored rating instead of running ahead of the catalogue.
    EXPECT_DOUBLE_EQ (results().getSelectedItems()[0]->getQuality(), 0.9);
    EXPECT_FALSE (dialogs.questions.empty());
}

TEST_F (ResultsTest, ASelectedResultIsPreviewedUnlessListenIsOffOrAltHeld)
{
    // Rows are files 6 (loop.wav), 4, 3, 2, 1 (kick.wav).
    results().clickRow (4, keys (0));
    pumpPendingMessages();
    EXPECT_EQ (handler.handled, juce::StringArray (kick.getFullPathName()));

    {
        // Alt comes from the keyboard source, not from the click's own modifiers, which are empty.
        // The override covers the pump as well as the click.
        const ModifierKeysSource::ScopedOverride alt (keys (juce::ModifierKeys::altModifier));
        results().clickRow (0, keys (0));
        pumpPendingMessages();
    }

    model->getListen().setValue (0.0, nullptr, {}, true);
    results().clickRow (0, keys (0));
    pumpPendingMessages();
    // Still just the kick: neither the Alt click nor the one with listen off added an entry.
    EXPECT_EQ (handler.handled.size(), 1);
    EXPECT_DOUBLE_EQ (model->getQuality().getValue(), 0.3); // shown under Alt, not with listen off

    model->getListen().setValue (1.0, nullptr, {}, true);
    // The same row is clicked for the third time, so a repeated click on the current row has to
    // preview again.
    results().clickRow (0, keys (0));
    pumpPendingMessages();
    EXPECT_EQ (handler.handled.joinIntoString ("|"), kick.getFullPathName() + "|" + loop.getFullPathName());
}

TEST_F (ResultsTest, AFileWhoseHeaderCannotHoldItsCuesIsNotPreviewedAndTheUserIsToldOnce)
{
    // A cue chunk claiming a million points in a few bytes, after the audio.
    juce::MemoryOutputStream cue;
    cue.write ("cue ", 4);
    // The chunk holds 8 bytes, the point count and one more integer. A million cue points of 24
    // bytes each would need 24 MB, so the count can't be true.
    cue.writeInt (8);
    cue.writeInt (1000000);
    cue.writeInt (0);
    ASSERT_TRUE (loop.appendData (cue.getData(), cue.getDataSize()));
    // Starts the count at nothing, so the single message expected below comes from these two
    // clicks.
    dialogs.questions.clear();

    // Rows are files 6 (loop.wav), 4, 3, 2, 1 (kick.wav); a second click says nothing new.
    for (int click = 0; click < 2; ++click)
    {
        results().clickRow (0, keys (0));
        pumpPendingMessages();
    }

    EXPECT_TRUE (handler.handled.isEmpty());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_TRUE (dialogs.questions[0].message.contains ("loop.wav")) << dialogs.questions[0].message;

    // A sound file is previewed as before.
    results().clickRow (4, keys (0));
    pumpPendingMessages();
    EXPECT_EQ (handler.handled, juce::StringArray (kick.getFullPathName()));
}

TEST_F (ResultsTest, ASearchThatCannotReadTheCatalogueTellsTheUserOnce)
{
    // Rows must be there to begin with, or the empty list at the end would prove nothing.
    ASSERT_GT (results().getNumRows(), 0);
    dialogs.questions.clear();
    ASSERT_TRUE (catalogue.deleteFile());

    // Both searches fail in the same way, and the second must not raise another message.
    for (int search = 0; search < 2; ++search)
    {
        results().requery();
        settle();
    }

    EXPECT_EQ (results().getNumRows(), 0);
    EXPECT_TRUE (results().getSearchProblem().isNotEmpty());
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].kind, "message");
    EXPECT_EQ (dialogs.questions[0].message, results().getSearchProblem());
}

// Deletes two files as one undoable action, then undoes it and checks both the list and the tag
// links.
TEST_F (ResultsTest, TwoDeletedInOneStepComeBackWithTheirTags)
{
    HistoryHolder holder;
    select ({ 1 });
    ASSERT_EQ (listed(), "3:1,2,3 2:1 1:1,2");

    results().clickRow (0, keys (0));
    // Command adds row 2 to row 0, which selects files 3 and 1 and leaves file 2 between them
    // alone.
    results().clickRow (2, keys (juce::ModifierKeys::commandModifier));
    ASSERT_TRUE (results().deleteSelected (&holder.origin));
    // File 5 was marked deleted from the start, so it appears beside the two just deleted.
    EXPECT_EQ (sqliteTool (catalogue, "SELECT id FROM data WHERE deleted = 1 ORDER BY id"), "1\n3\n5\n");
    EXPECT_EQ (holder.history.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (holder.history.getUndoDescription(), "delete tagged items");
    settle();
    EXPECT_EQ (listed(), "2:1");

    ASSERT_TRUE (holder.history.undo());
    settle();
    EXPECT_EQ (listed(), "3:1,2,3 2:1 1:1,2");
    // The fixture inserted eight links. The same count after undo means none was lost or added
    // twice.
    EXPECT_EQ (sqliteTool (catalogue, "SELECT count(*) FROM tags_files"), "8\n");
}

TEST_F (ResultsTest, TheImportShowsItsFilesSelectedAndADroppedFileJoinsTheList)
{
    // The file gets a folder of its own, so importing that folder doesn't take in kick.wav and
    // loop.wav.
    writeAudioFile (userFile ("in/new.wav"));
    select ({ 2 });
    ASSERT_EQ (listed(), "6:2 3:1,2,3 1:1,2");

    ASSERT_TRUE (model->addFiles ({ userFile ("in").getFullPathName() }, { 3 }) && model->waitForImport (20000));
    // The list shows the import in place of the tag 2 search. The new file gets id 7, the next
    // after 6.
    EXPECT_EQ (listed(), "7:3");
    EXPECT_EQ (results().getSelectedIds(), juce::Array<int> ({ 7 }));

    // A dropped file is linked and listed without the list being emptied.
    select ({ 2 });
    results().clickRow (1, keys (0));
    // This path already belongs to file 4, so its row gains tag 2 and no new file appears.
    ASSERT_TRUE (model->addOrRefreshFile ("pad.wav", "WAV file", "/x/pad.wav", { 2 }));
    settle();
    // File 4 joins at the end, not at its newest-first place, so the rows above keep their numbers
    // and the current item stays.
    EXPECT_EQ (listed(), "6:2 3:1,2,3 1:1,2 4:2");
    EXPECT_EQ (results().getCurrentItem()->getId(), 3);
}

// Follows an item from its first request to its release. Until a row's item is made, the row holds
// the data itself; afterwards changes have to reach both.
TEST_F (ResultsTest, ARowMakesItsItemOnlyWhenAskedAndThatItemThenAnswersForIt)
{
    // Rows are files 6 (loop.wav), 4, 3 (named unlike its path), 2, 1 (kick.wav).
    ASSERT_EQ (results().getNumRows(), 5);
    // Looks with getItemIfMade(), which makes nothing, so the check doesn't disturb what it
    // measures.
    const auto made = [this]
    {
        juce::StringArray rows;
        for (int r = 0; r < results().getNumRows(); ++r)
            if (results().getItemIfMade (r) != nullptr)
                rows.add (juce::String (r));
        return rows.joinIntoString (",");
    };
    EXPECT_EQ (made(), "");

    const struct
    {
        int row, id;
        juce::String name, path;
        double quality;
        juce::Array<int> tags;
    } fields[] = {
        { 2, 3, "it's random.wav", "/x/r.wav", 0.2, { 1, 2, 3 } },
        { 0, 6, "loop.wav", loop.getFullPathName(), 0.3, { 2 } },
        { 1, 4, "pad.wav", "/x/pad.wav", -1.0, {} },
    };

    for (auto& f : fields)
    {
        SCOPED_TRACE (f.id);
        auto* item = results().getItem (f.row);
        ASSERT_NE (item, nullptr);
        // A second request returns the same object, so pointers to an item stay good while the
        // list keeps it.
        EXPECT_EQ (results().getItem (f.row), item);
        EXPECT_TRUE (item->isLoaded());
        EXPECT_EQ (item->getId(), f.id);
        EXPECT_EQ (item->getName(), f.name);
        EXPECT_EQ (item->getContentFile(), f.path);
        EXPECT_EQ (item->getType(), "WAV file");
        EXPECT_DOUBLE_EQ (item->getQuality(), f.quality);
        auto tags = item->getTagIds();
        tags.sort();
        EXPECT_EQ (tags, f.tags);
    }

    // Five rows end at index 4. Asking past the end gives null and makes nothing.
    EXPECT_EQ (results().getItem (5), nullptr);
    EXPECT_EQ (made(), "0,1,2");

    // The whole list selected, tagged and rated by its rows: the made items hear of it, the other
    // rows' items come with it, and nothing more is made on the way.
    Tag* dry = nullptr;
    for (auto* t : model->getTags())
        if (t->getId() == 2)
            dry = t;
    ASSERT_NE (dry, nullptr);

    auto* file3 = results().getItem (2);
    // This changes the live item and not the catalogue, so the item and its row now disagree about
    // tag 2. The "empty" state below shows which of the two is asked.
    file3->getTagIds().removeAllInstancesOf (2); // the made item, not its row, answers from now on
    results().clickRow (2, keys (0));
    EXPECT_EQ (dry->getCheckState(), "empty");
    results().selectAll();
    pumpPendingMessages();
    // Files 6 and 1 carry tag 2, while 4, 2 and the altered 3 don't, hence the mixed state.
    EXPECT_EQ (dry->getCheckState(), "semiChecked");
    ASSERT_TRUE (dry->toggleAssignment());
    EXPECT_EQ (dry->getCheckState(), "checked");
    EXPECT_TRUE (file3->getTagIds().contains (2));

    {
        // The counter's scope ends before the requery further down frees the item it listens to.
        ChangeCounter heard (*file3);
        model->getQuality().setValue (0.7, nullptr, {}, true);
        pumpPendingMessages();
        // At least one, as JUCE may merge several change messages into one.
        EXPECT_GE (heard.count, 1);
    }
    EXPECT_EQ (ratings(), "1=0.7 2=0.7 3=0.7 4=0.7 5=0.1 6=0.7");
    // Rows 3 and 4 were tagged and rated without an item being made. This must be checked before
    // listed(), which makes them all.
    EXPECT_EQ (made(), "0,1,2");
    EXPECT_EQ (listed(), "6:2 4:2 3:1,2,3 2:1,2 1:1,2");
    // The item of file 2 was made after the rating was written, so its value shows that the row
    // was updated too.
    EXPECT_DOUBLE_EQ (results().getItem (3)->getQuality(), 0.7);

    // A search keeping the items keeps their addresses; a cleared list lets them go.
    juce::WeakReference<TaggedItem> kept (file3);
    results().requeryKeepingItems ({});
    settle();
    EXPECT_EQ (results().getItem (2), file3);
    results().requery();
    settle();
    EXPECT_EQ (kept.get(), nullptr);
    EXPECT_EQ (made(), "");
}

// Replaces a streaming search twenty times while the message thread clicks rows, then checks that
// the final list is complete and unmixed.
TEST_F (ResultsTest, ConcurrentSearchesWhileRowsStreamKeepOnlyTheNewestRows)
{
    // Enough rows that the worker is still streaming when the next search replaces its own.
    sqliteTool (catalogue, "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 3100) "
                           "INSERT INTO data (id,name,path,type,quality) SELECT i, CASE WHEN i % 2 = 0 THEN 'even ' ELSE 'odd ' END || i, '/n/' || i, 'WAV file', 0.5 FROM n;"
                           "INSERT INTO tags_files SELECT id, 1 FROM data WHERE id >= 100; INSERT INTO tags_files SELECT id, 2 FROM data WHERE id >= 100 AND id % 3 = 0;");

    for (int round = 0; round < 20; ++round)
    {
        model->getSearchText().setName (round % 2 == 0 ? "even" : "odd");
        // Delivers the change but doesn't wait for the search, so the next round can replace it
        // midway.
        pumpPendingMessages();

        // The message thread reads and selects while rows come in.
        for (int r = 0; r < juce::jmin (5, results().getNumRows()); ++r)
            results().clickRow (r, keys (juce::ModifierKeys::commandModifier));
        EXPECT_LE (results().getSelectedIds().size(), results().getNumRows());
    }

    settle();
    // Round 19 comes last and searches for "odd". A leftover row from an earlier "odd" search
    // would have the right parity, so the count has to catch it.
    ASSERT_EQ (results().getNumRows(), 1500);

    for (int r = 0; r < results().getNumRows(); ++r)
    {
        auto* item = results().getItem (r);
        ASSERT_EQ (item->getId() % 2, 1) << "a row of an older search at " << r;
        // Tags have to arrive complete with their row: file 303 has two, file 301 just one.
        EXPECT_EQ (item->getTagIds().size(), item->getId() % 3 == 0 ? 2 : 1);
    }
}

namespace
{
// Linux keeps one directory per thread under this path, so counting them counts the threads.
int numThreadsOfThisProcess()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}
} // namespace

// Eight models without a viewer must hold no rows, run no search and, once idle, leave no extra
// thread. Giving one a viewer must then run the search it had put off.
TEST_F (ResultsTest, InstancesNoListShowsHoldNoRowsAndOnceIdleNoCatalogueThread)
{
    // Waits until the thread count falls to the expected one, for ten idle periods at most, and
    // returns the last count so that a failure shows the real number.
    const auto idleThreads = [&] (int expected)
    {
        const auto end = juce::Time::getMillisecondCounter() + 10 * CatalogueReader::idleEndMs;

        // The condition is never true, so this pumps messages for a short slice instead of
        // sleeping and blocking them.
        while (numThreadsOfThisProcess() > expected && juce::Time::getMillisecondCounter() < end)
            pumpMessagesUntil ([] { return false; }, 20);

        return numThreadsOfThisProcess();
    };

    // The fixture's own model goes before the baseline is taken, so it isn't counted as part of
    // it.
    model.reset();
    const int baseline = numThreadsOfThisProcess();
    std::vector<std::unique_ptr<Ostrima>> instances;

    for (int i = 0; i < 8; ++i)
    {
        instances.push_back (std::make_unique<Ostrima> (catalogue.getFullPathName()));
        instances.back()->getGrid().getQuality().setValue (0.1, nullptr, {}, true); // a restored filter
    }

    for (auto& instance : instances)
        vrakt::test::settle (*instance);

    EXPECT_EQ (idleThreads (baseline), baseline);

    for (auto& instance : instances)
    {
        EXPECT_EQ (instance->getResults().getNumRows(), 0);
        EXPECT_FALSE (instance->getResults().isSearching());
    }

    // The first list to show them gets the search that was put off, with the filter as it is now.
    auto& shown = *instances.front();
    shown.getResults().addViewer();
    vrakt::test::settle (shown);
    // Files 1, 2, 3 and 6 are rated 0.1 or higher. File 4 has -1 and falls below the filter, and
    // file 5 is deleted although its rating would pass.
    EXPECT_EQ (shown.getResults().getNumRows(), 4);
    shown.getResults().removeViewer();

    // This also destroys the model that shown refers to, so the reference must not be used from
    // here on.
    instances.clear();
    EXPECT_EQ (idleThreads (baseline), baseline);
}
