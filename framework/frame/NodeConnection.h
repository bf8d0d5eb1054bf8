#pragma once

#include "framework/frame/ChannelMatrix.h"

class NodePort;
class AudioPort;
class MidiPort;
class RoutingNode;

/** A link from an output port of one node to an input port of the same kind on another node.

    Making or removing a connection keeps both nodes' neighbour lists current. Both change what the
    audio thread walks, so the frame lock is held around them and the render order is rebuilt after. */
class NodeConnection
{
public:
    virtual ~NodeConnection();

    NodePort* getSourcePort() const noexcept { return sourcePort; }
    NodePort* getDestinationPort() const noexcept { return destinationPort; }
    RoutingNode* getSourceNode() const;
    RoutingNode* getDestinationNode() const;

    /** Audio thread, once the source node has rendered: hands the block to the destination port and
        counts the feed there. */
    virtual void push() = 0;

    /** Leaves both ports; the connection carries nothing afterwards. Ports that go call it. */
    void disconnect();
    bool isConnected() const noexcept { return sourcePort != nullptr && destinationPort != nullptr; }

protected:
    NodeConnection (NodePort& source, NodePort& destination);

    /** Called by each connection class once it is in both ports' lists. */
    void connected();

    NodePort* sourcePort;
    NodePort* destinationPort;

private:
    void updateNodes();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NodeConnection)
};

/** An audio link whose channel matrix routes source channels (rows) to destination channels (columns),
    each cell with its own gain and delay line; a new connection joins equal channel numbers at unity. */
class AudioConnection final : public NodeConnection
{
public:
    AudioConnection (AudioPort& source, AudioPort& destination);
    ~AudioConnection() override;

    AudioPort* getSourceAudioPort() const noexcept;
    AudioPort* getDestinationAudioPort() const noexcept;

    /** Adds every active cell's delayed and weighted source channel into its destination channel. The
        first feed of a channel in a block writes it, later ones add to it. */
    void push() override;

    /** Message thread: follows the ports' current channel counts. */
    void update();

    /** Message thread: delays every cell by that many samples (fresh silent delay lines). */
    void setDelay (int samples);

    /** Message thread: a cell's gain; 0 silences it. */
    void setGain (int row, int column, float gain);

    ChannelMatrix& getMatrix() noexcept { return matrix; }

private:
    juce::CriticalSection& getDestinationLock() const;

    ChannelMatrix matrix;
    mutable juce::CriticalSection matrixLock; // only for a destination port without a node

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioConnection)
};

/** A MIDI link: the destination port receives the source port's events of the block. */
class MidiConnection final : public NodeConnection
{
public:
    MidiConnection (MidiPort& source, MidiPort& destination);
    ~MidiConnection() override;

    void push() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiConnection)
};
