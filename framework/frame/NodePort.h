#pragma once

#include "framework/frame/MultiClientAudioSampleBuffer.h"
#include "framework/frame/NodeConnection.h"
#include "framework/model/AudioItem.h"

class AudioNode;

/** The ports of one side of one node, in the order they were made; the list owns none of them. */
class PortList final
{
public:
    explicit PortList (RoutingNode* owner);
    ~PortList();

    RoutingNode* getNode() const { return node.get(); }
    const juce::Array<NodePort*>& getPorts() const noexcept { return ports; }
    int size() const noexcept { return ports.size(); }
    NodePort* operator[] (int index) const noexcept { return ports[index]; }

private:
    friend class NodePort;

    juce::Array<NodePort*> ports;
    juce::WeakReference<RoutingNode> node;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PortList)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortList)
};

/** A jack of a routing node through which audio or MIDI enters or leaves it. */
class NodePort : public AudioItem
{
public:
    static constexpr int inputDirection = 0;
    static constexpr int outputDirection = 1;

    /** Appends the port to the list, with a fresh id. */
    NodePort (PortList* list, int direction, const juce::String& name);
    ~NodePort() override;

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    juce::String getIconName() const override { return "jack"; }

    /** Whether a connection between the two ports is allowed. */
    virtual bool canConnectTo (NodePort* other) = 0;
    virtual int getNumConnections() const = 0;
    /** Unchecked: callers stay below getNumConnections. */
    virtual NodeConnection* getConnection (int index) const = 0;

    /** The port at the other end of the connection at index. */
    NodePort* getOtherPort (int index) const;

    virtual bool isConnectedTo (const NodePort* other) const;
    virtual void sortConnections() {}

    int getDirection() const noexcept { return direction; }
    juce::Colour getColour() const noexcept { return colour; }

    /** The port is an input when its list is its node's input list; the direction is not asked. */
    bool isInput() const;

    PortList* getPortList() const { return portList.get(); }
    RoutingNode* getNode() const { return node.get(); }

    /** The port's node when that is an AudioNode, else null. */
    AudioNode* getAudioNode() const noexcept { return audioNode; }

    /** Connections leave through disconnect, which calls this on both ends. */
    virtual void removeConnection (const NodeConnection* connection) = 0;

protected:
    /** Whether joining this port and other would let a node feed itself, activity aside. */
    bool wouldCloseCycle (const NodePort& other) const;

    juce::Colour colour;

private:
    const int direction;
    juce::WeakReference<PortList> portList;
    juce::WeakReference<RoutingNode> node;
    AudioNode* audioNode = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NodePort)
};

/** A port of one connection kind: it lists its connections without owning them. */
template <class ConnectionType>
class TypedNodePort : public NodePort
{
public:
    using NodePort::NodePort;

    /** Every connection still here leaves both ends, so nothing points at the port afterwards. */
    ~TypedNodePort() override
    {
        while (! connections.isEmpty())
            connections.getLast()->disconnect();
    }

    int getNumConnections() const override { return connections.size(); }
    NodeConnection* getConnection (int index) const override { return connections.getUnchecked (index); }
    ConnectionType* getTypedConnection (int index) const noexcept { return connections.getUnchecked (index); }

    void addConnection (ConnectionType* connection) { connections.addIfNotAlreadyThere (connection); }

    void removeConnection (const NodeConnection* connection) override
    {
        for (int i = connections.size(); --i >= 0;)
            if (static_cast<const NodeConnection*> (connections.getUnchecked (i)) == connection)
                connections.remove (i);
    }

protected:
    juce::Array<ConnectionType*> connections;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TypedNodePort)
};

/** A port that carries audio: a block buffer of two channels unless its node sets another count. */
class AudioPort final : public TypedNodePort<AudioConnection>
{
public:
    AudioPort (PortList* list, int direction, const juce::String& name = "audio");
    ~AudioPort() override;

    /** Only other audio ports, output to input, never closing a cycle, and not twice. */
    bool canConnectTo (NodePort* other) override;

    /** An output port lists first the connections whose destinations have the most connections. */
    void sortConnections() override;

    MultiClientAudioSampleBuffer<float>& getBuffer() noexcept { return buffer; }
    const MultiClientAudioSampleBuffer<float>& getBuffer() const noexcept { return buffer; }

private:
    MultiClientAudioSampleBuffer<float> buffer { 2 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioPort)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioPort)
};

/** A port that carries MIDI: the block's events and how often the port was fed in this block. */
class MidiPort final : public TypedNodePort<MidiConnection>
{
public:
    MidiPort (PortList* list, int direction, const juce::String& name = "midi");
    ~MidiPort() override;

    /** Only other MIDI ports, never closing a cycle; sides and existing connections are not asked. */
    bool canConnectTo (NodePort* other) override;

    juce::MidiBuffer& getMidiBuffer() noexcept { return midiBuffer; }
    int getFeedCount() const noexcept { return feedCount; }
    void addFeed() noexcept { ++feedCount; }
    void resetFeedCount() noexcept { feedCount = 0; }

private:
    juce::MidiBuffer midiBuffer;
    int feedCount = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MidiPort)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiPort)
};
