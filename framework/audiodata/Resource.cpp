#include "framework/audiodata/ResourceManager.h"

Resource::Resource() = default;

Resource::~Resource()
{
    detachAllClients();
}

void Resource::detachAllClients()
{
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

        if (old->clients.isEmpty())
            manager->lastClientGone (old);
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

    if (resource != nullptr)
        resource->clients.removeAllInstancesOf (this);

    resource = newResource;

    if (resource == nullptr)
        useResource (nullptr);
    else
        resource->clients.addIfNotAlreadyThere (this);
}

void ResourceClient::releaseResource()
{
    if (resource == nullptr)
        return;

    resource->clients.removeAllInstancesOf (this);
    resource = nullptr;
    useResource (nullptr);
}
