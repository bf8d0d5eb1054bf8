#include "modules/tagging/TagGrit.h"

#include "framework/model/ParameterOption.h"
#include "framework/model/Translate.h"
#include "modules/tagging/Ostrima.h"
#include "modules/tagging/SQLLiteStatement.h"

#include <sqlite3.h>

//==============================================================================
TagList::TagList (TagGrit& g, int c)
    : grid (g)
    , column (c)
{
}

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

//==============================================================================
/** One count run: the clauses, their values and the selected ids are copied on the message thread,
    the queries run here on a connection of its own, and the finished tables are swapped in on the
    message thread. A stop request makes the busy handler give up and interrupts a running query. */
class TagGrit::CountWorker final : public juce::Thread, private juce::AsyncUpdater
{
public:
    struct Job
    {
        juce::String path;
        int flags = 0;
        Ostrima::FilterClause totals, results;
        juce::Array<int> selected;
    };

    CountWorker (TagGrit& g, Job j)
        : juce::Thread ("ostrimacountthread")
        , grid (g)
        , job (std::move (j))
    {
    }

    ~CountWorker() override
    {
        stop();
        cancelPendingUpdate();
    }

    /** Returns once the worker has left run: it ends promptly, since nothing it does waits unasked. */
    void stop()
    {
        signalThreadShouldExit();
        {
            const juce::ScopedLock sl (connectionLock);

            if (connection != nullptr)
                sqlite3_interrupt (connection);
        }
        waitForThreadToExit (-1);
    }

    const Job& getJob() const noexcept { return job; }
    bool hasSucceeded() const noexcept { return succeeded; }

    juce::HashMap<int, int> totals { 101 }, results { 101 };

private:
    static int busyHandler (void* context, int)
    {
        auto* self = static_cast<CountWorker*> (context);

        if (self->threadShouldExit())
            return 0;

        sqlite3_sleep (5);
        return self->threadShouldExit() ? 0 : 1;
    }

    void run() override
    {
        juce::String error;
        auto* c = SQLLiteDB::openConnection (job.path, false, error);

        if (c == nullptr)
        {
            juce::Logger::writeToLog ("tag database: counting failed: " + error);
            return;
        }

        sqlite3_busy_handler (c, busyHandler, this);
        {
            const juce::ScopedLock sl (connectionLock);
            connection = c;
        }

        // Interrupted before it was registered: the flag is seen here at the latest.
        bool ok = ! threadShouldExit();
        ok = ok && ((job.flags & 1) == 0 || updateCounts (c, totals, {}, job.totals.sql, job.totals.values));
        ok = ok && ! threadShouldExit() && updateCounts (c, results, job.selected, job.results.sql, job.results.values);

        {
            const juce::ScopedLock sl (connectionLock);
            connection = nullptr;
        }
        SQLLiteDB::closeConnection (c);

        if (ok && ! threadShouldExit())
        {
            succeeded = true;
            triggerAsyncUpdate();
        }
    }

    void handleAsyncUpdate() override { grid.countsFinished(); }

    TagGrit& grid;
    const Job job;
    juce::CriticalSection connectionLock;
    sqlite3* connection = nullptr;
    std::atomic<bool> succeeded { false };
};

//==============================================================================
TagGrit::TagGrit (Ostrima& m)
    : model (m)
{
    unrated.addOption (new ParameterOption ("off", juce::String(), 0.0));
    unrated.addOption (new ParameterOption ("on", juce::String(), 1.0));

    auto* translate = Translate::getInstance();
    cols.setExtraText (translate->getText ("Ostrima", "cols"));
    rows.setExtraText (translate->getText ("Ostrima", "rows"));
    unrated.setExtraText (translate->getText ("Ostrima", "zero"));
    quality.setExtraText (translate->getText ("Ostrima", "qualityFilter"));

    cols.addChangeListener (this);
    rows.addChangeListener (this);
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
    shutDown = true;
    countUpdater.cancelPendingUpdate();

    if (worker != nullptr)
        worker->stop();

    worker.reset();
}

juce::Array<int> TagGrit::getSelectedTagIds() const
{
    return selectedTags.getItemArray();
}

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

void TagGrit::rebuildColumns()
{
    columns.clear();

    for (int c = 0; c < getColumnCount(); ++c)
        columns.add (new TagList (*this, c))->fill (c);

    sendChangeMessage();
}

void TagGrit::stopWorker()
{
    if (worker == nullptr)
        return;

    worker->stop();

    // A run that did not finish still owes what it was asked for.
    if (! worker->hasSucceeded())
        pendingFlags |= worker->getJob().flags;

    worker.reset();
}

void TagGrit::CountUpdater::handleAsyncUpdate()
{
    const juce::ScopedLock sl (grid.workerLock);

    if (grid.shutDown)
        return;

    grid.stopWorker();

    auto* db = grid.model.getDatabase();

    if (db == nullptr || db->getFilePath().isEmpty())
        return;

    CountWorker::Job job;
    job.path = db->getFilePath();
    job.flags = grid.pendingFlags;
    job.results = grid.model.buildFilterClause (true);
    job.selected = grid.getSelectedTagIds();

    if ((job.flags & 1) != 0)
        job.totals = grid.model.buildFilterClause (false);

    grid.pendingFlags = 0;
    grid.worker = std::make_unique<CountWorker> (grid, std::move (job));
    grid.worker->startThread();
}

void TagGrit::countsFinished()
{
    const juce::ScopedLock sl (workerLock);

    if (shutDown || worker == nullptr || ! worker->hasSucceeded())
        return;

    worker->stop();

    if ((worker->getJob().flags & 1) != 0)
        totalCounts.swapWith (worker->totals);

    resultCounts.swapWith (worker->results);
    worker.reset();
    ++finishedRuns;
    resultCounts.sendChangeMessage();
}

bool TagGrit::updateCounts (sqlite3* connection, juce::HashMap<int, int>& counts, const juce::Array<int>& tagIds, const juce::String& clause, const juce::Array<juce::var>& values)
{
    SQLLiteStatement select (connection, Tag::buildCountQuery (tagIds, clause));

    if (! select.isPrepared() || ! select.bind (values))
        return false;

    juce::HashMap<int, int> read (101);
    int code;

    while ((code = select.step()) == SQLITE_ROW)
        read.set (select.isNull (0) ? 0 : (int) select.getInt64 (0), (int) select.getInt64 (1));

    if (code != SQLITE_DONE)
        return false;

    counts.swapWith (read);
    return true;
}
