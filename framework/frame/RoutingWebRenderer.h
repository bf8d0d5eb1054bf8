#pragma once

#include "framework/frame/RoutingNode.h"

/** Holds the routing graph's processing order and renders one block by walking it. Nodes are never
    owned: the graph only orders and renders them. */
class RoutingWebRenderer : public juce::ChangeBroadcaster
{
public:
    /** Lists every node of a graph, so that an order rebuild resets each one's counter. */
    class NodeSource
    {
    public:
        virtual ~NodeSource() = default;
        virtual void getAllNodes (juce::Array<RoutingNode*>& out) = 0;
    };

    /** Chains of nodes that one rendering thread could take in turn. */
    struct NodeChainGroup
    {
        explicit NodeChainGroup (RoutingWebRenderer& owner)
            : renderer (owner)
        {
        }

        juce::OwnedArray<juce::Array<RoutingNode*>> chains;
        RoutingWebRenderer& renderer;
        juce::CriticalSection lock;
    };

    /** Beyond this many groups a grouping that finds no start node gives up. */
    static constexpr int maxChainGroups = 50000;

    RoutingWebRenderer();
    ~RoutingWebRenderer() override;

    /** Splits nodes into groups of chains: each chain runs through nodes with one input and one
        output; a group holds the chains whose inputs lie in earlier groups. */
    virtual void groupChains (const juce::Array<RoutingNode*>& nodes, juce::OwnedArray<NodeChainGroup>& groups);

    /** Empties the order. */
    virtual void rebuildOrder();

    /** Message thread, after a rebuild: every node of the order claims memory for blocks of up to
        maxBlockSize samples. */
    void reserveBlockSize (int maxBlockSize);

    /** Audio thread, before render: every node of the order, the last first, prepares the block. */
    void prepareBlock (int numSamples);

    /** Audio thread: renders the rest of the order, each node under its own lock. Nothing here ever
        waits for another node: one thread renders everything, in order. */
    void render();

    void setNodeSource (NodeSource* source) noexcept { nodeSource = source; }
    NodeSource* getNodeSource() const noexcept { return nodeSource; }

    const juce::Array<RoutingNode*>& getOrder() const noexcept { return order; }
    int getRenderPosition() const noexcept { return renderPosition; }
    int getBlockLength() const noexcept { return blockLength; }
    bool isEnabled() const noexcept { return enabled; }
    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }

    juce::CriticalSection& getWebLock() noexcept { return webLock; }
    juce::OwnedArray<NodeChainGroup>& getChainGroups() noexcept { return chainGroups; }

protected:
    juce::Array<RoutingNode*> order;

private:
    juce::OwnedArray<NodeChainGroup> chainGroups;
    NodeSource* nodeSource = nullptr;
    int renderPosition = 0;
    int blockLength = 0;
    bool enabled = true;
    juce::CriticalSection webLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingWebRenderer)
};
