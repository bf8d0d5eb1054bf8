#pragma once

#include "framework/frame/NodePort.h"
#include "framework/frame/PositionBroadcaster.h"
#include "framework/model/List.h"

/** A list that groups routing nodes in a routing view; a group may ask its nodes to render in order. */
class RoutingNodeGroup : public virtual List
{
public:
    ~RoutingNodeGroup() override = default;

    virtual bool requestsOrder() const { return false; }
};

/** A node of the routing graph: its input and output ports, its upstream and downstream neighbours,
    the counters that order and render it, and the lock it renders under. The ports are members of the
    concrete node classes; neither the lists nor the graph own ports or nodes. */
class RoutingNode : public AudioItem
{
    VRAKT_XMLABLE (RoutingNode)

    /** What the editor framework does with a node's quick editor windows. */
    class QuickEditorHost
    {
    public:
        virtual ~QuickEditorHost() = default;

        /** Whether a window of the node was open (and is now in front). */
        virtual bool bringToFront (RoutingNode& node) = 0;
        virtual void open (RoutingNode& node, std::unique_ptr<juce::Component> content, juce::Component* near) = 0;
        virtual void closeAll (RoutingNode& node) = 0;
    };

    /** The host the editor framework installed in the EditorServices registry, or null: until it
        does, nodes open no windows. */
    static QuickEditorHost* getQuickEditorHost();

    explicit RoutingNode (const juce::String& name = "node");
    ~RoutingNode() override;

    /** After the item's own: "position", "minimized", then the output ports' ids ("portid_1_" + index,
        the last first), then the input ports' ("portid_0_" + index). */
    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** A port whose id attribute is missing keeps its id. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    void listChanged (List* newList) override;
    void trashed() override;

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    /** Whether this node is other or lies downstream of it. Activity plays no part, so a muted node
        never hides a cycle. */
    virtual bool dependsOn (const RoutingNode* other) const;

    /** Every connection of every port, each once, the last port's last connection first. */
    virtual void getAllConnections (juce::Array<NodeConnection*>& out) const;

    /** Only routable nodes enter neighbour lists. */
    virtual bool isRoutable() const { return true; }
    virtual juce::String getNodeTypeName() const { return "routingnode"; }
    virtual bool hasSingleInputAndOutput() { return false; }
    virtual RoutingNode* getFirstOutputNode() { return nullptr; }

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    /** Brings the node's quick editor window to front, or opens its component in a new one near the
        component the event happened on. */
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    /** The node's editor; none unless a subclass makes one. */
    std::unique_ptr<juce::Component> createComponent() override { return nullptr; }

    /** Outputs before inputs, the last first in each; null if no port has the id. */
    virtual NodePort* findPortById (const juce::Uuid& id) const;

    /** Inputs then outputs, in list order. */
    virtual void getAllPorts (juce::Array<NodePort*>& out) const;

    /** The routable nodes at the far ends of the input (output) connections, each once. */
    virtual void getInputNodes (juce::Array<RoutingNode*>& out) const;
    virtual void getOutputNodes (juce::Array<RoutingNode*>& out) const;

    /** Refills both neighbour lists from the connections. */
    virtual void updateNeighbours();

    virtual void resetOrderCounter (bool inOrder);
    virtual void decrementOrderCounters();

    /** Message thread: claims the memory blocks of up to maxBlockSize samples need. */
    virtual void reserveBlockSize (int /*maxBlockSize*/) {}

    /** Audio thread, before the block: the number of upstream neighbours still to render. */
    virtual void prepareBlock (int numSamples);
    virtual void renderBlock() = 0;

    /** Counts this node and its downstream neighbours down: this node is done. */
    void markRendered() noexcept;

    juce::CriticalSection& getNodeLock() noexcept { return nodeLock; }
    PortList& getInputPorts() noexcept { return inputPorts; }
    PortList& getOutputPorts() noexcept { return outputPorts; }
    const PortList& getInputPorts() const noexcept { return inputPorts; }
    const PortList& getOutputPorts() const noexcept { return outputPorts; }
    const juce::Array<RoutingNode*>& getInputNodeList() const noexcept { return inputNodes; }
    const juce::Array<RoutingNode*>& getOutputNodeList() const noexcept { return outputNodes; }
    PositionBroadcaster& getPosition() noexcept { return position; }
    RoutingNodeGroup* getGroup() const noexcept { return group; }

    int getRenderCounter() const noexcept { return renderCounter; }
    int getOrderCounter() const noexcept { return orderCounter; }
    bool isInOrderGroup() const noexcept { return inOrder; }

    bool isMinimized() const noexcept { return minimized; }
    void setMinimized (bool shouldBeMinimized) { minimized = shouldBeMinimized; }

    static juce::String getPortIdAttributeName (bool output, int index);

private:
    static void collectFarNodes (const PortList& ports, juce::Array<RoutingNode*>& out);

    JUCE_DECLARE_WEAK_REFERENCEABLE (RoutingNode)

protected:
    PortList inputPorts { this };
    PortList outputPorts { this };

private:
    PositionBroadcaster position;
    RoutingNodeGroup* group = nullptr;
    juce::Array<RoutingNode*> inputNodes;
    juce::Array<RoutingNode*> outputNodes;
    juce::CriticalSection nodeLock;
    int renderCounter = 0;
    int orderCounter = 0;
    bool inOrder = false;
    bool minimized = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoutingNode)
};
