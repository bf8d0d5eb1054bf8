#pragma once

#include <juce_graphics/juce_graphics.h>

class ResourceClient;
class ResourceManager;

/** Material loaded once (a sample, a peak overview) and shared by every client that accepts it. */
class Resource
{
public:
    Resource();
    virtual ~Resource();

    /** Whether the lock flag applies to this resource. */
    virtual bool canBeLocked() const { return false; }

    /** A self-contained description of the resource for storing it, or null. */
    virtual std::unique_ptr<juce::XmlElement> createXml() const { return {}; }

    /** A locked resource stays cached when nothing uses it. */
    virtual bool isLocked() const { return false; }
    virtual void setLocked (bool /*shouldBeLocked*/) {}

    /** The text of the inspector's first column. */
    virtual juce::String getName() const = 0;

    /** Performs (or starts) the loading; a failed load still ends with the progress at 1. */
    virtual void load() {}

    /** Draws a small picture of the resource into the area. */
    virtual void paint (juce::Graphics&, juce::Rectangle<int> /*area*/) {}
    virtual void previewClicked() {}

    /** Load progress 0..1; 1 when complete. */
    virtual double getProgress() const { return 1.0; }

    /** True when the newer resource is the same material loaded afresh, so that this one is stale. */
    virtual bool isSupersededBy (const Resource& /*newer*/) const { return false; }

    int getNumClients() const noexcept { return clients.size(); }
    ResourceClient* getClient (int index) const noexcept { return clients[index]; }

protected:
    /** Tells every client, the last first, that the resource is gone. Derived destructors call it before
        they free what the clients may still point into. */
    void detachAllClients();

private:
    friend class ResourceClient;
    friend class ResourceManager;

    juce::ReferenceCountedObjectPtr<ResourceManager> manager; // the manager whose cache holds it
    juce::Array<ResourceClient*> clients;
    bool detaching = false; // its clients are being told it goes: none of them may free it again

    JUCE_DECLARE_NON_COPYABLE (Resource)
};

/** Something that can make a new resource. */
class ResourceFactory
{
public:
    virtual ~ResourceFactory() = default;

    /** A new resource (the manager takes ownership), or null when none can be made. */
    virtual Resource* createResource() = 0;
};

/** A user of one shared resource, which it finds in or adds to the cache of its manager. */
class ResourceClient : public ResourceFactory
{
public:
    /** Registers with the given manager, or with the process-wide one when null. */
    explicit ResourceClient (ResourceManager* manager = nullptr);
    ~ResourceClient() override;

    /** Offered a resource (or told with null that it has none any more); answers true when it takes it. */
    virtual bool useResource (Resource* resource) = 0;

    /** False for a client that only shows an overview, so the material need not be held in memory. */
    virtual bool needsDataInMemory() const { return true; }

    /** Attaches to a cached resource this client accepts, or to a new one it creates. */
    void getResource (bool wait);

    /** Makes the resource the current one, leaving the previous one; null tells the client it has none.
        The client has switched its reading over (useResource) before this, so a previous resource
        that is left without clients and not locked is freed here. */
    void setResource (Resource* resource);

    /** Leaves the current resource and tells the client it has none; a resource left without clients
        and not locked is then freed. */
    void releaseResource();

    Resource* getCurrentResource() const noexcept { return resource; }
    ResourceManager* getManager() const noexcept { return manager.get(); }

private:
    friend class ResourceManager;

    /** After the client stopped reading the resource: frees it if nobody else uses it. */
    void left (Resource* old);

    juce::ReferenceCountedObjectPtr<ResourceManager> manager;
    Resource* resource = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ResourceClient)
};
