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
    }

    if (! isThreadRunning())
        startThread();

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

void CatalogueReader::run()
{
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
        }

        if (job == nullptr)
        {
            wakeUp.wait (-1);
            continue;
        }

        // A connection for this job only: one kept open would hold a lock on the file in WAL mode
        // and keep other programs from taking it exclusively.
        juce::String error;
        auto* c = SQLLiteDB::openConnection (path, false, error);

        if (c != nullptr)
            sqlite3_busy_handler (c, busyHandler, this);
        else
        {
            juce::Logger::writeToLog ("tag database: " + getThreadName() + " cannot read " + path + ": " + error);
        }

        {
            const juce::ScopedLock sl (lock);
            connection = c;
        }

        if (! isSuperseded (generation))
            job (c, generation);

        const juce::ScopedLock sl (lock);
        connection = nullptr;
        SQLLiteDB::closeConnection (c);
        running = 0;

        if (pending == nullptr)
            idle.signal();
    }
}
