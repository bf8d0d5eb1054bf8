#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

struct sqlite3;

/** A worker that reads the catalogue on a connection of its own, one job at a time, so the message
    thread never waits for a query. A newer job or a stop ends the running one promptly: its busy handler gives
    up and a running statement is interrupted. Nothing is ever killed; stop waits for the thread to
    leave.

    The thread starts with the first job and ends once it has been idle for a while; between jobs it
    keeps its connection (and SQLite's parsed schema) for the next one, and opens another when the
    path names another file or the file was replaced. */
class CatalogueReader final : private juce::Thread
{
public:
    /** Runs on the worker with its connection and the job's generation; a job checks
        isSuperseded between rows. */
    using Job = std::function<void (sqlite3* connection, juce::uint32 generation)>;

    explicit CatalogueReader (const juce::String& threadName);
    ~CatalogueReader() override;

    /** Hands a job over for the file (a path or a read-only "file:" name), ending the one that runs;
        answers the job's generation. After stop nothing runs and 0 is answered. A job whose file cannot
        be opened gets a null connection, so it can say why. */
    juce::uint32 start (const juce::String& path, Job job);

    /** Ends the running job and drops a waiting one; the thread stays for the next. */
    void cancel();

    /** Ends the running job and the thread for good, and returns once the thread has left. */
    void stop();

    /** Whether a newer job was handed over or the reader stops. */
    bool isSuperseded (juce::uint32 generation) const noexcept;

    juce::uint32 getLatestGeneration() const noexcept { return latest.load(); }

    /** Whether the generation's job is waiting or running. */
    bool isBusy() const;
    /** Waits until no job waits or runs (tests and benchmarks); false when the time ran out. */
    bool waitUntilIdle (int timeoutMs) const { return idle.wait (timeoutMs); }

    /** Whether the worker thread exists now (it ends by itself when idle). */
    bool hasThread() const { return isThreadRunning(); }

    /** How many connections the worker has opened so far. */
    int getNumOpened() const noexcept { return numOpened.load(); }

    /** How long an idle worker keeps its thread and connection: long enough for a burst of searches
        while the user types, short enough that another program soon finds the file untouched. */
    static constexpr int idleEndMs = 1000;

private:
    void run() override;
    static int busyHandler (void* context, int attempts);
    /** The kept connection when it still reads path's file, else a new one (null on failure). */
    sqlite3* connectionFor (const juce::String& path);
    void closeKept();
    static constexpr int maxBusyAttempts = 2500; // of 2 ms each

    juce::CriticalSection lock;
    juce::WaitableEvent wakeUp;
    mutable juce::WaitableEvent idle { true };
    juce::String pendingPath;
    Job pending;
    sqlite3* connection = nullptr;
    sqlite3* kept = nullptr;
    juce::String keptPath;
    juce::uint64 keptIdentity = 0;
    std::atomic<juce::uint32> latest { 0 }, running { 0 };
    std::atomic<int> numOpened { 0 };
    juce::CriticalSection launchLock;
    bool stopped = false, exiting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatalogueReader)
};
