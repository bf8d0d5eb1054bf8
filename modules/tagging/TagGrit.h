#pragma once

#include "framework/model/SimpleParameter.h"
#include "framework/model/SteppedParameter.h"
#include "modules/tagging/CatalogueReader.h"

#include <atomic>

class Ostrima;
class Tag;
class TagGrit;
struct sqlite3;

/** The tags of one grid column, in the catalogue's order; the grid owns it until its next rebuild. */
class TagList final : public juce::Array<Tag*>, public juce::ChangeBroadcaster
{
public:
    TagList (TagGrit& grid, int column);

    /** Takes every tag of the catalogue whose column is the given one. */
    void fill (int column);

    int getColumn() const noexcept { return column; }
    /** Every column offers the grid's "rows". */
    int getRowCount() const;

    /** The cell of the row, made anew by the browser's views (the existing one is deleted); null
        beyond the column's tags or without the views. */
    juce::Component* createRowComponent (int row, juce::Component* existing);

    TagGrit& getGrid() const noexcept { return grid; }

private:
    TagGrit& grid;
    int column;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TagList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagList)
};

/** The tag grid's settings: its "cols" and "rows" with the columns they lay out, the rating filter
    ("quality", "unrated") the filter clause reads, the set of selected tag ids the result query
    intersects, and the per-tag file counts the cells show. Counts are computed on a worker with a
    connection of its own, so the message thread never waits for them. */
class TagGrit final : public juce::ChangeListener, public juce::ChangeBroadcaster
{
public:
    /** Tag id to number of files; 0 stands for files without a tag. */
    class TagCounts final : public juce::HashMap<int, int>, public juce::ChangeBroadcaster
    {
    public:
        TagCounts()
            : juce::HashMap<int, int> (101)
        {
        }
    };

    explicit TagGrit (Ostrima& model);
    ~TagGrit() override;

    Ostrima& getModel() const noexcept { return model; }

    SimpleParameter& getQuality() noexcept { return quality; }
    SimpleParameter& getUnrated() noexcept { return unrated; }
    SteppedParameter& getCols() noexcept { return cols; }
    SteppedParameter& getRows() noexcept { return rows; }
    const SimpleParameter& getQuality() const noexcept { return quality; }
    const SimpleParameter& getUnrated() const noexcept { return unrated; }
    const SteppedParameter& getCols() const noexcept { return cols; }
    const SteppedParameter& getRows() const noexcept { return rows; }

    int getRowCount() const { return (int) rows.getValue(); }
    /** Bounded by the range whatever a state held: the columns are laid out one by one. */
    int getColumnCount() const { return (int) juce::jlimit (cols.getMinimum(), cols.getMaximum(), cols.getValue()); }

    const juce::OwnedArray<TagList>& getColumns() const noexcept { return columns; }

    juce::SelectedItemSet<int>& getSelectedTags() noexcept { return selectedTags; }
    juce::Array<int> getSelectedTagIds() const;

    /** ORs the flags into the pending ones and triggers the update; 1 asks for the totals too. */
    void requestCountUpdate (int flags);
    int getPendingCountFlags() const noexcept { return pendingFlags; }

    /** Message thread only; replaced as a whole when a count run ends. */
    const TagCounts& getTotalCounts() const noexcept { return totalCounts; }
    const TagCounts& getResultCounts() const noexcept { return resultCounts; }
    TagCounts& getResultCounts() noexcept { return resultCounts; }

    /** Whether a count update waits to run, runs, or waits to be swapped in. */
    bool isCounting() const { return countUpdater.isUpdatePending() || reader.isBusy() || delivery.isUpdatePending() || retryPending; }

    /** How many count runs have finished and been swapped in. */
    int getFinishedCountRuns() const noexcept { return finishedRuns; }

    /** Why the counts shown are not those of the catalogue now (a lock another program holds, after
        which they are asked again by themselves, or a failure), in words; empty when they are. */
    const juce::String& getCountProblem() const noexcept { return countProblem; }

    /** Runs the count query of the ids and the clause on the connection into the table; false, with
        the table untouched, when it does not run through. */
    static bool updateCounts (sqlite3* connection, juce::HashMap<int, int>& counts, const juce::Array<int>& tagIds, const juce::String& clause, const juce::Array<juce::var>& values);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Stops counting for good, before the catalogue goes. A plug-in's host may destroy it on a thread
        other than the one delivering its messages, so this waits for a count hand-over in progress. */
    void shutdown();

private:
    /** Collects requests on the message thread and hands each run to the worker. */
    class CountUpdater final : public juce::AsyncUpdater
    {
    public:
        explicit CountUpdater (TagGrit& g)
            : grid (g)
        {
        }
        ~CountUpdater() override { cancelPendingUpdate(); }

        void handleAsyncUpdate() override;

    private:
        TagGrit& grid;
    };

    /** Hands finished counts to the message thread. */
    class Delivery final : public juce::AsyncUpdater
    {
    public:
        explicit Delivery (TagGrit& g)
            : grid (g)
        {
        }
        ~Delivery() override { cancelPendingUpdate(); }

        void handleAsyncUpdate() override { grid.countsFinished(); }

    private:
        TagGrit& grid;
    };

    /** One run's tables, made on the worker. */
    struct Finished
    {
        juce::uint32 generation = 0;
        int flags = 0;
        juce::HashMap<int, int> totals { 101 }, results { 101 };
        int failureCode = 0;
        juce::String failure;
    };

    void rebuildColumns();
    void countsFinished();
    void scheduleCountRetry();

    static constexpr int countRetryDelayMs = 100;

    Ostrima& model;
    SimpleParameter quality { "quality", 0.0, 1.0, 0.0 };
    SimpleParameter unrated { "unrated", 0.0, 1.0, 0.0 };
    juce::SelectedItemSet<int> selectedTags;
    SteppedParameter cols { "cols", 1, 3, 2, false };
    SteppedParameter rows { "rows", 1, 50, 15, false };
    juce::OwnedArray<TagList> columns;
    TagCounts totalCounts, resultCounts;
    int pendingFlags = 0, inFlightFlags = 0;
    int finishedRuns = 0;
    CountUpdater countUpdater { *this };
    Delivery delivery { *this };
    juce::CriticalSection workerLock, finishedLock;
    std::unique_ptr<Finished> finished;
    CatalogueReader reader { "ostrimacountthread" };
    bool shutDown = false, retryPending = false;
    juce::String countProblem;

    JUCE_DECLARE_WEAK_REFERENCEABLE (TagGrit)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagGrit)
};
