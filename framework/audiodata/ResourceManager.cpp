/*
 * Shares loaded resources among clients through a cache, frees them when they are no longer used,
 * and shows the cache as a table. A request offers the cached resources to the client first and
 * has the client create one only if it takes none. Clients and cached resources hold references to
 * the manager, so methods that may delete a resource keep one of their own until they return. A
 * lock keeps an unused resource cached.
 */
#include "framework/audiodata/ResourceManager.h"

#include "framework/model/DialogService.h"

JUCE_IMPLEMENT_SINGLETON (ResourceManager)

ResourceManager::~ResourceManager()
{
    clearSingletonInstance();

    // Clients and cached resources each hold a reference, so none can be left here.
    jassert (clients.isEmpty() && cached.isEmpty());
}

void ResourceManager::getResource (ResourceClient& client, bool wait)
{
    // Freeing a resource drops its reference to the manager, which might otherwise be the last one
    // while this method still runs.
    const juce::ReferenceCountedObjectPtr<ResourceManager> keepAlive (this);
    bool taken = false;

    // The earliest cached resource the client takes ends up attached: it is offered last.
    for (int i = cached.size(); --i >= 0;)
    {
        // Attaching to one resource leaves the previous one, which may be freed and taken out of
        // the cache inside this loop, so the index is tested again before the unchecked access.
        if (i >= cached.size())
            continue;

        auto* resource = cached.getUnchecked (i);

        if (client.useResource (resource))
        {
            client.setResource (resource);
            taken = true;
        }
    }

    if (taken)
        return;

    auto* fresh = client.createResource();

    if (fresh == nullptr)
        return;

    // The client is listed before loading starts, so that load can already find it there.
    // setResource does not list it twice, and a client that declines is taken off again below.
    fresh->clients.addIfNotAlreadyThere (&client);
    fresh->load();

    // Blocks the calling thread, and ends because a failed load also brings the progress to 1.
    // Without wait, the client may be offered a resource that is still loading.
    if (wait)
        while (fresh->getProgress() < 1.0)
            juce::Thread::sleep (5);

    if (client.useResource (fresh))
        client.setResource (fresh);
    else
        fresh->clients.removeAllInstancesOf (&client);

    // A resource that even its maker declines (a failed load) is of no use to anyone.
    if (fresh->clients.isEmpty() && ! isCached (fresh))
    {
        delete fresh;
        return;
    }

    addToCache (fresh);
    // Runs once the new resource is cached, and spares stale ones that are locked or still have
    // clients.
    dropSupersededBy (*fresh);
}

void ResourceManager::addToCache (Resource* resource)
{
    if (cached.addIfNotAlreadyThere (resource))
        resource->manager = this;
}

void ResourceManager::removeFromCache (Resource* resource)
{
    cached.removeAllInstancesOf (resource);
}

void ResourceManager::lastClientGone (Resource* resource)
{
    // Nothing searches for material nobody uses, so it is freed at once; a locked one stays cached.
    if (! isCached (resource) || resource->isLocked())
        return;

    const juce::ReferenceCountedObjectPtr<ResourceManager> keepAlive (this);
    // Uncached before deletion, so the cache does not hold a pointer to freed memory.
    removeFromCache (resource);
    delete resource;
}

void ResourceManager::dropSupersededBy (const Resource& newer)
{
    const juce::ReferenceCountedObjectPtr<ResourceManager> keepAlive (this);

    // Counting down keeps the entries still to be visited in place when one is removed.
    for (int i = cached.size(); --i >= 0;)
    {
        auto* resource = cached.getUnchecked (i);

        if (resource != &newer && resource->getNumClients() == 0 && ! resource->isLocked()
            && resource->isSupersededBy (newer))
        {
            cached.remove (i);
            delete resource;
        }
    }
}

// Unlocking a resource in clickCell does not free it, so one that lost its last client while
// locked can remain until this runs.
void ResourceManager::purge()
{
    const juce::ReferenceCountedObjectPtr<ResourceManager> keepAlive (this);

    for (int i = cached.size(); --i >= 0;)
    {
        if (i >= cached.size())
            continue;

        auto* resource = cached.getUnchecked (i);

        if (resource->getNumClients() == 0 && ! resource->isLocked())
        {
            cached.remove (i);
            delete resource;
        }
    }
}

int ResourceManager::getNumRows()
{
    return cached.size();
}

void ResourceManager::paintRowBackground (juce::Graphics& g, int, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colour (108, 150, 196).withAlpha (0.5f));
}

void ResourceManager::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    // A row outside the cache yields null and paints nothing.
    auto* resource = cached[row];

    if (resource == nullptr)
        return;

    const juce::Rectangle<int> cell (0, 0, width, height);

    switch (column)
    {
        case nameColumn:
            g.drawText (resource->getName(), cell, juce::Justification::centredLeft, true);
            break;
        case clientsColumn:
            g.drawText (juce::String (resource->getNumClients()), cell, juce::Justification::centredLeft, false);
            break;
        case lockColumn:
            // A cross means the resource cannot be locked, a filled cell that it is locked, and an
            // outline that it could be.
            if (! resource->canBeLocked())
            {
                g.drawLine (0.0f, 0.0f, (float) width, (float) height);
                g.drawLine (0.0f, (float) height, (float) width, 0.0f);
            }
            else if (resource->isLocked())
                g.fillRect (cell);
            else
                g.drawRect (cell, 1);
            break;
        case previewColumn:
            resource->paint (g, cell);
            break;
        default:
            break;
    }
}

void ResourceManager::clickCell (Resource& resource, int column)
{
    if (column == lockColumn)
        resource.setLocked (! resource.isLocked());
    else if (column == previewColumn)
        resource.previewClicked();
}

void ResourceManager::cellClicked (int row, int column, const juce::MouseEvent& event)
{
    // A purge may delete resources that hold references to the manager, and the change message
    // below still needs it.
    const juce::ReferenceCountedObjectPtr<ResourceManager> keepAlive (this);

    if (event.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem (1, "purge");

        if (DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options()) == 1)
            purge();
    }

    if (auto* resource = cached[row])
        clickCell (*resource, column);

    sendChangeMessage();
}
