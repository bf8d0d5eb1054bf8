/*
 * Drives the browser's result rows with mouse, key and rename input, then compares the model's
 * selection, the row components and the catalogue as SQL queries through tool() report it. The
 * fixture opens the panel on four files, and the tests usually call deliver() between an input and
 * the checks on its outcome. Several tests keep a lock, in a second thread or on a second SQLite
 * connection, while rows are bound. They show that binding, painting and searching go on meanwhile
 * and that what was asked for during the hold is still answered afterwards.
 */
#include "tests/modules/tagging/gui/BrowserTestSupport.h"

#include "framework/model/DragDescriptions.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "modules/tagging/SQLLiteDB.h"
#include "modules/tagging/SQLLiteStatement.h"
#include "modules/tagging/gui/ResultListComponent.h"

#include <atomic>
#include <thread>

using namespace vrakt::test;

namespace
{
class ResultListComponentTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        openPanel();
        // The tests address rows 0 to 3 by number. A fatal failure here makes GoogleTest skip the
        // test body, so no test goes on to index a row that is not there.
        ASSERT_EQ (model->getResults().getNumRows(), 4);
    }

    FileList& list() { return panel->getResultArea().getList(); }
    // r must be a row the list has a component for, since JUCE gives null for one that is out of
    // view. The check is an EXPECT because GoogleTest's fatal assertions work only in functions
    // returning void.
    ResultListComponent& row (int r)
    {
        auto* c = dynamic_cast<ResultListComponent*> (list().getComponentForRowNumber (r));
        EXPECT_NE (c, nullptr) << r;
        return *c;
    }

    // Gives rows 0 and 2 as "0,2" and no selection as an empty string, so one literal checks the
    // whole selection.
    juce::String selection() const
    {
        juce::StringArray rows;
        const auto& selected = model->getResults().getSelectedRows();

        for (int i = 0; i < selected.size(); ++i)
            rows.add (juce::String (selected[i]));

        return rows.joinIntoString (",");
    }

    // Deletion is a flag on the data row, so a deleted file can still be queried and undone.
    // Ordering by name makes the text independent of the order in which files were deleted.
    juce::String deletedNames() { return tool ("SELECT name FROM data WHERE deleted=1 ORDER BY name").replace ("\n", ","); }
};
} // namespace

TEST_F (ResultListComponentTest, ClicksSelectPreviewAndLeaveTheSelectionAsTheyShould)
{
    // Without auto-listen only the icon previews.
    model->getListen().setValue (0.0, nullptr, {}, true);
    Mouse mouse (window);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    mouse.click (at (row (0).getNameLabel()));
    deliver();
    ASSERT_EQ (selection(), "0");

    // Each step starts from the selection the one before it left. From 0, ctrl on row 2 gives 0,2;
    // the right click on unselected row 1 changes nothing; ctrl on row 2 again takes it out; the
    // plain click replaces 0 with 3. Moving a step means working out the later expectations again.
    const struct
    {
        const char* gesture;
        int row;
        const char* selectionAfter;
        bool previews;
    } table[] = {
        { "icon", 2, "0", true },
        { "ctrl", 2, "0,2", false },
        { "right", 1, "0,2", false },
        { "ctrl", 2, "0", false },
        { "plain", 3, "3", false },
    };

    for (const auto& step : table)
    {
        // Only a rise within the step counts as a preview, because the voice the icon step started
        // may still be sounding in later steps.
        const int voices = model->getPlayer().getNumVoices();
        auto& r = row (step.row);
        const juce::String gesture (step.gesture);

        if (gesture == "icon")
            mouse.click (at (r.getTypeIcon()));
        else
            mouse.click (at (r.getNameLabel()), gesture == "ctrl" ? ctrl : gesture == "right" ? Mouse::right
                                                                                              : Mouse::left);

        deliver();
        EXPECT_EQ (selection(), step.selectionAfter) << step.gesture << " on " << step.row;
        EXPECT_EQ (model->getPlayer().getNumVoices() > voices, step.previews) << step.gesture;
    }
}

TEST_F (ResultListComponentTest, KeysDeleteTheSelectionAsOneStepAndRightPreviews)
{
    for (auto key : { juce::KeyPress::backspaceKey, juce::KeyPress::deleteKey })
    {
        model->getResults().clickRow (0, {});
        model->getResults().clickRow (2, juce::ModifierKeys::ctrlModifier);
        deliver();
        // Read before the key is pressed, since rows 0 and 2 may show other files once these two
        // are deleted.
        const auto names = row (0).getNameLabel().getText() + "," + row (2).getNameLabel().getText();
        const auto expected = juce::StringArray::fromTokens (names, ",", "");

        EXPECT_TRUE (row (0).keyPressed (juce::KeyPress (key))) << key;
        deliver();
        auto sorted = expected;
        // The false keeps case significant, which agrees with SQLite's default bytewise ORDER BY,
        // so both sides list the names alike whatever order the rows had.
        sorted.sort (false);
        EXPECT_EQ (deletedNames(), sorted.joinIntoString (","));

        // Counted before the undo, which moves the history away from this transaction. The number
        // only serves the failure message.
        const int steps = window.history.getNumActionsInCurrentTransaction();
        // Had the two deletions been separate transactions, a single undo would leave one name
        // flagged and the next check would show it.
        EXPECT_TRUE (window.history.undo());
        deliver();
        EXPECT_EQ (deletedNames(), "") << "one undo brings both back, " << steps << " actions";
        // The next pass uses rows 0 and 2 again, so the list is filled afresh from the restored
        // catalogue first.
        model->getResults().requery();
        deliver();
    }

    // With the player silent beforehand, isPlaying() can only turn true through the right key.
    model->getPlayer().stop();
    EXPECT_TRUE (row (1).keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (model->getPlayer().isPlaying());
    // A key the row has no use for must return false, because JUCE then offers it to the parent
    // components.
    EXPECT_FALSE (row (1).keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (deletedNames(), "");
}

TEST_F (ResultListComponentTest, TheDeleteButtonDeletesItsOwnFileOnly)
{
    // Two other rows are selected on purpose: a button acting on the selection would delete rows 0
    // and 1 instead of row 3.
    model->getResults().clickRow (0, {});
    model->getResults().clickRow (1, juce::ModifierKeys::ctrlModifier);
    deliver();

    const auto name = row (3).getNameLabel().getText();
    Mouse (window).click (at (row (3).getDeleteButton()));
    deliver();
    EXPECT_EQ (deletedNames(), name);

    window.history.undo();
    // There is no deliver() before this query, so the undo must have reached the catalogue by the
    // time it returns.
    EXPECT_EQ (deletedNames(), "");
}

TEST_F (ResultListComponentTest, ARenameAndItsUndoShowAfterTheNextBinding)
{
    auto& r = row (1);
    const auto id = r.getItem()->getId();
    const auto before = r.getNameLabel().getText();

    // The synchronous notification runs the label's listeners inside this call, which is why the
    // query below can expect the new name at once.
    r.getNameLabel().setText ("renamed.wav", juce::sendNotificationSync);
    EXPECT_EQ (tool ("SELECT name FROM data WHERE id=" + juce::String (id)), "renamed.wav");
    EXPECT_EQ (window.history.getUndoDescription(), "rename tagged item");

    ASSERT_TRUE (window.history.undo());
    EXPECT_EQ (tool ("SELECT name FROM data WHERE id=" + juce::String (id)), before);
    // The undo is checked in the catalogue first; the label and the cached name are held to it
    // only after this new binding.
    r.bindToRow (1);
    EXPECT_EQ (r.getNameLabel().getText(), before);
    EXPECT_EQ (r.getCachedName(), before);
}

TEST_F (ResultListComponentTest, ARowReboundWhileTheCatalogueIsLockedShowsItsOwnFilesName)
{
    auto& r = row (0);
    auto* other = model->getResults().getItem (1);
    ASSERT_NE (other, nullptr);
    // With equal names, a row that kept its old text would pass unnoticed.
    ASSERT_NE (r.getNameLabel().getText(), other->getName());

    // Another program holding the file exclusively: nothing reads it until it lets go.
    juce::String error;
    // Waiting as another program would, until the browser's idle readers let go of the file.
    auto* holder = SQLLiteDB::openConnection (catalogue().getFullPathName(), false, error, nullptr, 5000);
    ASSERT_NE (holder, nullptr) << error;
    // If the file is in WAL mode, BEGIN EXCLUSIVE alone still admits readers; the exclusive
    // locking mode keeps them out as well.
    ASSERT_TRUE (SQLLiteStatement::exec (holder, "PRAGMA locking_mode=EXCLUSIVE"));
    ASSERT_TRUE (SQLLiteStatement::exec (holder, "BEGIN EXCLUSIVE"));
    // Setting the column to itself makes the hold include a real write while the contents stay the
    // same.
    ASSERT_TRUE (SQLLiteStatement::exec (holder, "UPDATE data SET quality=quality"));

    r.bindToRow (1);
    // Copied while the file is still held, so the check further down judges what the row showed
    // during the hold and not a name read after it.
    const auto shown = r.getNameLabel().getText();

    SQLLiteStatement::exec (holder, "COMMIT");
    SQLLiteDB::closeConnection (holder);

    EXPECT_EQ (r.getItem(), other);
    EXPECT_EQ (shown, other->getName()) << "the row kept the name of the file it showed before";
}

TEST_F (ResultListComponentTest, ADragStartsAtTheFirstPixelAndCarriesTheRowsPathOnly)
{
    // All rows are selected so that a drag carrying the selection would give four paths rather
    // than one.
    model->getResults().selectAll();
    deliver();

    auto& r = row (2);
    const auto path = r.getItem()->getContentFile();
    const auto start = at (r.getNameLabel());
    Mouse mouse (window);
    mouse.event (start, {});
    mouse.event (start, Mouse::left);
    // One pixel of movement with the button down must be enough to begin the drag.
    mouse.event (start.translated (1, 0), Mouse::left);
    mouse.event (start.translated (1, 0), {});

    auto* drag = HalvornTreeItemDragAndDropComponent::getInstance();
    EXPECT_EQ (drag->getAllDragDescriptions(), juce::StringArray (path));
    EXPECT_EQ (drag->getDragModifiers(), Mouse::left);
}

TEST_F (ResultListComponentTest, ConcurrentBindingNeverWaitsForTheWrappersLockOrAStreamingSearch)
{
    // 10 000 more files, catalogued by the tool, so the search streams for a while.
    tool ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10000) "
          "INSERT INTO data (name,path,type,quality,deleted) SELECT 'file'||i||'.wav','/none/file'||i||'.wav','WAV file',-1,0 FROM n");

    // holding tells this thread that the lock is taken, and release tells the holder to give it
    // back.
    std::atomic<bool> holding { false }, release { false };
    std::thread holder ([&]
                        {
                            // The lock has to belong to another thread: JUCE's CriticalSection is
                            // re-entrant, so this thread would pass straight through a lock of its
                            // own.
                            const juce::ScopedLock sl (model->getDatabase()->getLock());
                            holding = true;

                            while (! release)
                                std::this_thread::yield(); });

    while (! holding)
        std::this_thread::yield();

    model->getResults().requery();
    int bound = 0;

    const auto bindFirstRow = [&]
    {
        // Early in the search the list may still be empty; that round binds nothing and the next
        // one looks again.
        if (model->getResults().getNumRows() > 0)
        {
            auto* item = model->getResults().getItem (0);
            // A new component each round forces a real binding, where a row already on the list
            // might simply go on showing its text.
            ResultListComponent shown (item);
            EXPECT_EQ (shown.getNameLabel().getText(), tool ("SELECT name FROM data WHERE id=" + juce::String (item->getId())));
            ++bound;
        }

        // True ends the pumping, so the bindings are repeated for as long as the search runs, up
        // to the time limit.
        return ! model->getResults().isSearching();
    };

    const bool ended = pumpMessagesUntil (bindFirstRow, 20000);

    // The holder is freed and joined before the checks, because destroying a std::thread that is
    // still joinable terminates the program.
    release = true;
    holder.join();

    EXPECT_GT (bound, 0);
    // The four files of the fixture and the 10000 added ones.
    EXPECT_EQ (model->getResults().getNumRows(), 10004);
    EXPECT_TRUE (ended) << "the search ran through while the wrapper's lock was held";

    list().updateContent();
    EXPECT_FALSE (row (0).getNameLabel().getText().isEmpty());
}

TEST_F (ResultListComponentTest, ConcurrentRenamesWhileSearchesKeepingTheItemsStreamIn)
{
    tool ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
          "INSERT INTO data (name,path,type,quality,deleted) SELECT 'file'||i||'.wav','/none/file'||i||'.wav','WAV file',-1,0 FROM n");

    // Each search begins with the four files the rows show, which the renames change meanwhile.
    juce::Array<juce::WeakReference<TaggedItem>> items;

    for (int r = 0; r < 4; ++r)
        items.add (row (r).getItem());

    for (int round = 0; round < 12; ++round)
    {
        model->getResults().requeryKeepingItems ({});
        // Twelve rounds over four rows rename each row three times: row 0 in rounds 0, 4 and 8, so
        // it ends as "round8.wav" if no rename was refused.
        row (round % 4).getNameLabel().setText ("round" + juce::String (round) + ".wav", juce::sendNotificationSync);
    }

    EXPECT_TRUE (model->getResults().waitForSearch (20000));
    deliver();

    // A rename the catalogue refused is told and leaves the item as it was; what the item shows
    // is what the file holds, either way.
    for (auto& item : items)
    {
        ASSERT_NE (item.get(), nullptr);
        EXPECT_EQ (tool ("SELECT name FROM data WHERE id=" + juce::String (item->getId())), item->getName());
        // Only the prefix is compared, since a refused rename leaves the name of an earlier round.
        EXPECT_TRUE (item->getName().startsWith ("round"));
    }

    EXPECT_EQ (model->getResults().getNumRows(), 2004);
}

TEST_F (ResultListComponentTest, AnotherProgramsExclusiveHoldNeverStallsThePaintAndACountAskedDuringItArrivesAfter)
{
    // One row whose item came without its texts, as a copy made elsewhere does: its name is read.
    const int linkedFile = model->getResults().getItem (3)->getId();
    // The new item borrows the id of row 0's file, so the name it should show can be looked up in
    // the catalogue by that id.
    model->getResults().addItem (new TaggedItem (model.get(), model->getResults().getItem (0)->getId(), "WAV file", 0.0), false);
    list().updateContent();
    const int unloadedRow = model->getResults().getNumRows() - 1;
    const auto unloadedName = tool ("SELECT name FROM data WHERE id=" + juce::String (row (unloadedRow).getItem()->getId()));
    EXPECT_EQ (row (unloadedRow).getNameLabel().getText(), unloadedName);

    const auto namesShown = [&]
    {
        juce::StringArray names;

        for (int r = 0; r < model->getResults().getNumRows(); ++r)
            names.add (row (r).getNameLabel().getText());

        return names;
    };

    const auto before = namesShown();
    const int runs = model->getGrid().getFinishedCountRuns();

    juce::String error;
    // Waiting as another program would, until the browser's idle readers let go of the file.
    auto* holder = SQLLiteDB::openConnection (catalogue().getFullPathName(), false, error, nullptr, 5000);
    ASSERT_NE (holder, nullptr) << error;
    ASSERT_TRUE (SQLLiteStatement::exec (holder, "PRAGMA locking_mode=EXCLUSIVE"));
    // With a rollback journal an exclusive transaction shuts readers out, whereas in WAL mode they
    // could read on.
    ASSERT_TRUE (SQLLiteStatement::exec (holder, "PRAGMA journal_mode=DELETE"));
    ASSERT_TRUE (SQLLiteStatement::exec (holder, "BEGIN EXCLUSIVE"));
    // This link stays uncommitted during the hold. A count of 1 for tag3 later proves that the
    // count ran after the commit.
    ASSERT_TRUE (SQLLiteStatement::exec (holder, "INSERT OR IGNORE INTO tags_files VALUES (" + juce::String (linkedFile) + ", " + juce::String (tagId ("tag3")) + ")"));

    model->getGrid().requestCountUpdate (1);
    // The slowest pass is kept rather than an average, so a single stall is enough to fail the
    // limit.
    double worstMs = 0.0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + 2000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        list().updateContent();

        for (int r = 0; r < model->getResults().getNumRows(); ++r)
            row (r).bindToRow (r);

        const auto image = list().createComponentSnapshot (list().getLocalBounds());
        worstMs = juce::jmax (worstMs, juce::Time::getMillisecondCounterHiRes() - start);
        // The condition is never met, so messages run for the full wait. It lies after the
        // measurement and does not count towards worstMs.
        pumpMessagesUntil ([] { return false; }, 10);
    }

    // An unchanged number means the requested count is still pending, not that it finished with
    // old figures.
    EXPECT_EQ (model->getGrid().getFinishedCountRuns(), runs) << "counted through another program's exclusive lock";
    EXPECT_EQ (namesShown(), before);

    ASSERT_TRUE (SQLLiteStatement::exec (holder, "COMMIT"));
    SQLLiteDB::closeConnection (holder);

    // Nobody asks again: the count asked during the hold arrives once it ends, with what it let in.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return model->getGrid().getFinishedCountRuns() > runs; }, 10000));
    EXPECT_EQ (model->getGrid().getTotalCounts()[tagId ("tag3")], 1);
    EXPECT_EQ (model->getGrid().getCountProblem(), juce::String());
    EXPECT_LT (worstMs, 20.0 * sanitizerSlowdown());
}
