#pragma once

#include "framework/audiodata/Resource.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The process-wide cache of loaded resources, and the row model of its inspector table. */
class ResourceManager final : public juce::ReferenceCountedObject,
                              public juce::TableListBoxModel,
                              public juce::ChangeBroadcaster
{
public:
    ResourceManager() = default;
    ~ResourceManager() override;

    // getInstance makes the process-wide manager on first use; it holds no reference, so the manager goes
    // when its last client and cached resource have gone, and a later call makes a new one.
    JUCE_DECLARE_SINGLETON (ResourceManager, false)

    /** Attaches the client to a cached resource it accepts, or to one it creates, loads and caches. */
    void getResource (ResourceClient& client, bool wait);

    /** Deletes every cached resource that has no client and is not locked. */
    void purge();

    int getNumCachedResources() const noexcept { return cached.size(); }
    Resource* getCachedResource (int index) const noexcept { return cached[index]; }
    bool isCached (const Resource* resource) const { return cached.contains (const_cast<Resource*> (resource)); }
    int getNumClients() const noexcept { return clients.size(); }

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool rowIsSelected) override;
    void cellClicked (int row, int column, const juce::MouseEvent& event) override;

    enum Columns
    {
        nameColumn = 1,
        clientsColumn,
        lockColumn,
        previewColumn
    };

private:
    friend class ResourceClient;

    void addToCache (Resource* resource);
    void removeFromCache (Resource* resource);
    void lastClientGone (Resource* resource);
    void dropSupersededBy (const Resource& newer);
    void clickCell (Resource& resource, int column);

    juce::Array<ResourceClient*> clients;
    juce::Array<Resource*> cached;

    JUCE_DECLARE_NON_COPYABLE (ResourceManager)
};
