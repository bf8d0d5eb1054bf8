#include "modules/tagging/CatalogueReader.h"

#include "modules/tagging/SQLLiteDB.h"

#include <sqlite3.h>

CatalogueReader::CatalogueReader (const juce::String& name)
    : juce::Thread (name)
{
    idle.signal();
}

CatalogueReader::~CatalogueReader()
{
    stop();
}

juce::uint32 CatalogueReader::start (const juce::String& path, Job job)
{
    // One launch at a time, so a thread that decided to end is waited for before the next starts.
    const juce::ScopedLock launch (launchLock);
    bool relaunch = false;

    {
        const juce::ScopedLock sl (lock);

        if (stopped)
            return 0;

        pending = std::move (job);
        pendingPath = path;
        ++latest;
        idle.reset();

        // Only the job that runs now is interrupted; one that already took the newest is left be.
        if (connection != nullptr && running.load() != 0 && running.load() != latest.load())
            sqlite3_interrupt (connection);

        relaunch = exiting || ! isThreadRunning();
    }

    if (relaunch)
    {
        waitForThreadToExit (-1);

        {
            const juce::ScopedLock sl (lock);
            exiting = false;
        }

        startThread();
    }

    wakeUp.signal();
    return latest.load();
}

void CatalogueReader::cancel()
{
    const juce::ScopedLock sl (lock);

    if (stopped)
        return;

    pending = nullptr;
    ++latest;

    if (connection != nullptr && running.load() != 0)
        sqlite3_interrupt (connection);

    if (running.load() == 0)
        idle.signal();
}

void CatalogueReader::stop()
{
    {
        const juce::ScopedLock sl (lock);
        stopped = true;
        pending = nullptr;
        idle.signal();
        signalThreadShouldExit();

        if (connection != nullptr && running.load() != 0)
            sqlite3_interrupt (connection);
    }

    const juce::ScopedLock launch (launchLock);
    wakeUp.signal();
    waitForThreadToExit (-1);
}

bool CatalogueReader::isSuperseded (juce::uint32 generation) const noexcept
{
    return generation != latest.load() || threadShouldExit();
}

bool CatalogueReader::isBusy() const
{
    const juce::ScopedLock sl (lock);
    return pending != nullptr || running.load() != 0;
}

int CatalogueReader::busyHandler (void* context, int attempts)
{
    auto* self = static_cast<CatalogueReader*> (context);

    // Another program may hold the file for as long as it likes; a job gives up after a few seconds.
    if (self->isSuperseded (self->running.load()) || attempts >= maxBusyAttempts)
        return 0;

    sqlite3_sleep (2);
    return self->isSuperseded (self->running.load()) ? 0 : 1;
}

namespace
{
/** The file a connection name reads: the path, or the path inside a "file:" URI. */
juce::File fileOfConnectionName (const juce::String& name)
{
    if (! name.startsWith ("file:"))
        return juce::File (name);

    return juce::File (juce::URL::removeEscapeChars (name.fromFirstOccurrenceOf ("file:", false, false).upToFirstOccurrenceOf ("?", false, false)));
}
} // namespace

sqlite3* CatalogueReader::connectionFor (const juce::String& path)
{
    // A file put in the place of the one read (a copy, a restore) is a new file to SQLite too.
    const auto identity = fileOfConnectionName (path).getFileIdentifier();

    if (kept != nullptr && keptPath == path && keptIdentity == identity && identity != 0)
        return kept;

    closeKept();
    juce::String error;
    auto* c = SQLLiteDB::openConnection (path, false, error);

    if (c == nullptr)
    {
        juce::Logger::writeToLog ("tag database: " + getThreadName() + " cannot read " + path + ": " + error);
        return nullptr;
    }

    ++numOpened;
    sqlite3_busy_handler (c, busyHandler, this);
    kept = c;
    keptPath = path;
    keptIdentity = identity;
    return c;
}

void CatalogueReader::closeKept()
{
    SQLLiteDB::closeConnection (kept);
    kept = nullptr;
    keptPath.clear();
    keptIdentity = 0;
}

void CatalogueReader::run()
{
    auto idleSince = juce::Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        Job job;
        juce::String path;
        juce::uint32 generation = 0;

        {
            const juce::ScopedLock sl (lock);

            if (pending != nullptr)
            {
                job = std::move (pending);
                pending = nullptr;
                path = pendingPath;
                generation = latest.load();
                running = generation;
            }
            else if (juce::Time::getMillisecondCounter() - idleSince >= (juce::uint32) idleEndMs)
            {
                // Decided under the lock, so start sees it and launches the thread again.
                exiting = true;
                break;
            }
        }

        if (job == nullptr)
        {
            wakeUp.wait (idleEndMs);
            continue;
        }

        auto* c = connectionFor (path);

        {
            const juce::ScopedLock sl (lock);
            connection = c;
        }

        if (! isSuperseded (generation))
            job (c, generation);

        // A job leaves nothing open on the connection it hands on; one that did gets a fresh one.
        if (c != nullptr && (sqlite3_get_autocommit (c) == 0 || sqlite3_next_stmt (c, nullptr) != nullptr))
        {
            sqlite3_exec (c, "ROLLBACK", nullptr, nullptr, nullptr);
            closeKept();
        }

        const juce::ScopedLock sl (lock);
        connection = nullptr;
        running = 0;
        idleSince = juce::Time::getMillisecondCounter();

        if (pending == nullptr)
            idle.signal();
    }

    closeKept();
}
