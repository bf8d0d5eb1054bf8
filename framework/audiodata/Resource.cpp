#include "framework/audiodata/ResourceManager.h"

Resource::Resource() = default;

Resource::~Resource()
{
    detachAllClients();
}

void Resource::detachAllClients()
{
    detaching = true;

    for (int i = clients.size(); --i >= 0;)
        if (auto* client = clients[i])
            client->setResource (nullptr);

    clients.clear();
}

ResourceClient::ResourceClient (ResourceManager* managerToUse)
    : manager (managerToUse != nullptr ? managerToUse : ResourceManager::getInstance())
{
    if (manager != nullptr)
        manager->clients.addIfNotAlreadyThere (this);
}

ResourceClient::~ResourceClient()
{
    if (manager == nullptr)
        return;

    if (auto* old = std::exchange (resource, nullptr))
    {
        old->clients.removeAllInstancesOf (this);
        left (old);
    }

    manager->clients.removeAllInstancesOf (this);
}

void ResourceClient::getResource (bool wait)
{
    if (manager != nullptr)
        manager->getResource (*this, wait);
}

void ResourceClient::setResource (Resource* newResource)
{
    if (newResource == resource)
        return;

    auto* old = std::exchange (resource, newResource);

    if (old != nullptr)
        old->clients.removeAllInstancesOf (this);

    if (resource == nullptr)
        useResource (nullptr);
    else
        resource->clients.addIfNotAlreadyThere (this);

    left (old);
}

void ResourceClient::releaseResource()
{
    if (resource == nullptr)
        return;

    auto* old = std::exchange (resource, nullptr);
    old->clients.removeAllInstancesOf (this);
    useResource (nullptr);
    left (old);
}

void ResourceClient::left (Resource* old)
{
    // The client swapped its reading over under its own lock before this, so the audio thread can no
    // longer reach the old material through it. A resource whose clients are being told it goes is
    // already on its way out.
    if (old == nullptr || ! old->clients.isEmpty() || old->detaching)
        return;

    if (auto* cache = old->manager != nullptr ? old->manager.get() : manager.get())
        cache->lastClientGone (old);
}
