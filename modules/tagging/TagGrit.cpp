/*
 * Lays the catalogue's tags out in columns and keeps their file counts current without blocking
 * the message thread. A request ORs its flags and triggers CountUpdater, which copies the filter
 * and the selection and starts a worker run; the worker leaves its tables in finished and triggers
 * Delivery, whose countsFinished swaps them in. Each run carries a generation, so one overtaken by
 * a newer request is dropped. workerLock guards the flags and the shutdown, finishedLock just the
 * hand-over.
 */
#include "modules/tagging/TagGrit.h"

#include "framework/model/DialogService.h"
#include "framework/model/EditorServices.h"
#include "framework/model/ParameterOption.h"
#include "framework/model/Translate.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/SQLLiteStatement.h"
#include "modules/tagging/Tag.h"
#include "modules/tagging/TaggingViewServices.h"

#include <sqlite3.h>

//==============================================================================
TagList::TagList (TagGrit& g, int c)
    : grid (g)
    , column (c)
{
}

// The list borrows its tags from the catalogue's TagCollection, which owns them, so it has to be
// filled again when that collection changes.
void TagList::fill (int newColumn)
{
    clear();
    column = newColumn;

    for (auto* tag : grid.getModel().getTags())
        if (tag->getColumn() == column)
        {
            add (tag);
            sendChangeMessage();
        }
}

int TagList::getRowCount() const
{
    return grid.getRowCount();
}

juce::Component* TagList::createRowComponent (int row, juce::Component* existing)
{
    if (auto* views = EditorServices::find<TaggingViewServices>())
        return views->createTagCell (*this, row, existing);

    delete existing;
    return nullptr;
}

//==============================================================================
TagGrit::TagGrit (Ostrima& m)
    : model (m)
{
    // The result rating shares the name; the filter has help of its own.
    quality.setHelpKey ("QualityFilter");
    unrated.addOption (new ParameterOption ("off", juce::String(), 0.0));
    unrated.addOption (new ParameterOption ("on", juce::String(), 1.0));

    auto* translate = Translate::getInstance();
    cols.setExtraText (translate->getText ("Ostrima", "cols"));
    rows.setExtraText (translate->getText ("Ostrima", "rows"));
    unrated.setExtraText (translate->getText ("Ostrima", "zero"));
    quality.setExtraText (translate->getText ("Ostrima", "qualityFilter"));

    cols.addChangeListener (this);
    rows.addChangeListener (this);
    // No column exists yet when the constructor ends; the first change message from one of these
    // three sources builds them.
    model.getTags().addChangeListener (this);
}

TagGrit::~TagGrit()
{
    shutdown();
    model.getTags().removeChangeListener (this);
    rows.removeChangeListener (this);
    cols.removeChangeListener (this);
    masterReference.clear();
}

void TagGrit::shutdown()
{
    const juce::ScopedLock sl (workerLock);
    // Set first and under the lock, so an update or delivery already waiting for the lock sees it
    // and returns. The delivery is cancelled last because the worker may trigger it until the
    // reader is stopped.
    shutDown = true;
    countUpdater.cancelPendingUpdate();
    reader.stop();
    delivery.cancelPendingUpdate();
}

juce::Array<int> TagGrit::getSelectedTagIds() const
{
    return selectedTags.getItemArray();
}

// Requests made before the update runs merge into one run: 0 followed by 1 leaves pendingFlags at
// 1 and triggers a single callback.
void TagGrit::requestCountUpdate (int flags)
{
    const juce::ScopedLock sl (workerLock);
    pendingFlags |= flags;
    countUpdater.triggerAsyncUpdate();
}

void TagGrit::changeListenerCallback (juce::ChangeBroadcaster*)
{
    rebuildColumns();
}

// Deletes the old TagList objects, so a pointer taken from getColumns must not be kept across a
// rebuild. With two columns, lists 0 and 1 are made, and a tag stored in column 2 appears in
// neither.
void TagGrit::rebuildColumns()
{
    columns.clear();

    for (int c = 0; c < getColumnCount(); ++c)
        columns.add (new TagList (*this, c))->fill (c);

    sendChangeMessage();
}

void TagGrit::CountUpdater::handleAsyncUpdate()
{
    const juce::ScopedLock sl (grid.workerLock);

    if (grid.shutDown)
        return;

    auto* db = grid.model.getDatabase();

    // Returning here leaves pendingFlags as it is, so what was asked for is still owed when a
    // later request finds a catalogue.
    if (db == nullptr || db->getFilePath().isEmpty())
        return;

    // A run still going owes what it was asked for; the new one takes that over.
    const int flags = grid.pendingFlags | grid.inFlightFlags;
    const auto results = grid.model.buildFilterClause (true);
    const auto totals = (flags & 1) != 0 ? grid.model.buildFilterClause (false) : Ostrima::FilterClause();
    const auto selected = grid.getSelectedTagIds();

    grid.pendingFlags = 0;
    // Kept until the run ends in countsFinished. If a run with flag 1 is going and a request of 0
    // arrives, the next run gets 0 | 1 = 1 and still counts the totals.
    grid.inFlightFlags = flags;

    // The clauses and ids are captured by value, so the worker does not read the model. It takes
    // finishedLock but never workerLock, which shutdown holds while it stops the reader.
    grid.reader.start (db->getConnectionName(), [&g = grid, flags, results, totals, selected] (sqlite3* c, juce::uint32 generation)
                       {
                           auto finished = std::make_unique<Finished>();
                           finished->generation = generation;
                           finished->flags = flags;

                           // The totals ignore the selected tags, while the results are narrowed
                           // by them. The check in between spares an overtaken run its second
                           // query.
                           const bool counted = c != nullptr
                                                && ((flags & 1) == 0 || updateCounts (c, finished->totals, {}, totals.sql, totals.values))
                                                && ! g.reader.isSuperseded (generation)
                                                && updateCounts (c, finished->results, selected, results.sql, results.values);

                           // A newer request brings what this one owed.
                           if (g.reader.isSuperseded (generation))
                               return;

                           if (! counted)
                           {
                               finished->failureCode = c != nullptr ? sqlite3_extended_errcode (c) : SQLITE_CANTOPEN;
                               finished->failure = c != nullptr ? juce::String::fromUTF8 (sqlite3_errmsg (c)) : juce::String ("the catalogue cannot be opened");
                           }

                           {
                               const juce::ScopedLock fl (g.finishedLock);
                               g.finished = std::move (finished);
                           }

                           g.delivery.triggerAsyncUpdate(); });
}

void TagGrit::countsFinished()
{
    // The order is workerLock, then finishedLock; the worker holds the second one alone, so the
    // two threads cannot block each other.
    const juce::ScopedLock sl (workerLock);
    std::unique_ptr<Finished> run;

    {
        const juce::ScopedLock fl (finishedLock);
        run = std::move (finished);
    }

    // A run that a newer request overtook is dropped; the newer one brings what it owed.
    if (shutDown || run == nullptr || run->generation != reader.getLatestGeneration())
        return;

    if (run->failureCode != 0)
    {
        const auto cause = SQLLiteDB::describeCause (run->failureCode, run->failure);
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives
        // 5, which is SQLITE_BUSY.
        const int primary = run->failureCode & 0xff;

        // Another program's lock ends by itself: the counts are asked again until it does, and the
        // owed flags stay in flight for that run.
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        {
            // The retries follow each other quickly, so only the first wait of a series is logged.
            if (countProblem.isEmpty())
                juce::Logger::writeToLog ("tag database: the tag counts wait: " + cause);

            countProblem = "The tag counts are not up to date: " + cause + ".";
            scheduleCountRetry();
            return;
        }

        const auto problem = "The tag counts were not updated: " + cause + ".";
        juce::Logger::writeToLog ("tag database: " + problem + " (" + run->failure + ")");

        // Told once: until counts arrive again, the same cause says nothing new.
        if (problem != countProblem)
            DialogService::getCurrent().showMessage (juce::MessageBoxIconType::WarningIcon, "Ostrima", problem, nullptr);

        countProblem = problem;
        // After a lasting failure nothing is owed any more: the old counts stay on show until
        // another request starts a run.
        inFlightFlags = 0;
        resultCounts.sendChangeMessage();
        return;
    }

    // Without the flag the run's totals table is empty, and swapping it in would wipe the totals
    // shown.
    if ((run->flags & 1) != 0)
        totalCounts.swapWith (run->totals);

    resultCounts.swapWith (run->results);
    inFlightFlags = 0;
    countProblem.clear();
    ++finishedRuns;
    // This one message serves both tables; the totals send none of their own.
    resultCounts.sendChangeMessage();
}

void TagGrit::scheduleCountRetry()
{
    if (retryPending)
        return;

    retryPending = true;
    // The delayed call cannot be cancelled, so it may come after the grid is gone and then has to
    // find null.
    juce::WeakReference<TagGrit> self (this);

    juce::Timer::callAfterDelay (countRetryDelayMs, [self]
                                 {
                                     if (auto* g = self.get())
                                     {
                                         g->retryPending = false;
                                         // A flag of 0 is enough: a run stopped by a lock left its
                                         // flags in inFlightFlags, and the next run adds them.
                                         g->requestCountUpdate (0);
                                     } });
}

bool TagGrit::updateCounts (sqlite3* connection, juce::HashMap<int, int>& counts, const juce::Array<int>& tagIds, const juce::String& clause, const juce::Array<juce::var>& values)
{
    SQLLiteStatement select (connection, Tag::buildCountQuery (tagIds, clause));

    if (! select.isPrepared() || ! select.bind (values))
        return false;

    // Rows are gathered in a local table, so a query that breaks off midway does not leave the
    // caller with half the counts.
    juce::HashMap<int, int> read (101);
    int code;

    while ((code = select.step()) == SQLITE_ROW)
        read.set (select.isNull (0) ? 0 : (int) select.getInt64 (0), (int) select.getInt64 (1));

    if (code != SQLITE_DONE)
        return false;

    counts.swapWith (read);
    return true;
}
