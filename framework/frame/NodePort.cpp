/*
 * Ties ports to their node and its port lists, and decides which ports may be joined. A port
 * enters its list when constructed and leaves it when destroyed, holding list and node weakly so
 * that either may go first. The audio and MIDI ports build their connection rules on the shared
 * cycle test, which asks the nodes about their dependencies.
 */
#include "framework/frame/NodePort.h"

#include "framework/frame/AudioNode.h"

#include <algorithm>

PortList::PortList (RoutingNode* owner)
    : node (owner)
{
}

PortList::~PortList()
{
    masterReference.clear();
}

//==============================================================================
NodePort::NodePort (PortList* list, int portDirection, const juce::String& name)
    : AudioItem (name)
    , direction (portDirection)
    , portList (list)
{
    createNewId();

    // A port made without a list has no node either, so isInput returns false for it and the cycle
    // test never objects.
    if (list != nullptr)
    {
        node = list->getNode();
        audioNode = dynamic_cast<AudioNode*> (list->getNode());
        list->ports.add (this);
    }
}

NodePort::~NodePort()
{
    // The list may have been destroyed before the port; the weak reference is then null and there
    // is nothing to leave.
    if (auto* list = portList.get())
        list->ports.removeAllInstancesOf (this);
}

NodePort* NodePort::getOtherPort (int index) const
{
    auto* connection = getConnection (index);
    return connection->getSourcePort() == this ? connection->getDestinationPort() : connection->getSourcePort();
}

bool NodePort::isConnectedTo (const NodePort* other) const
{
    for (int i = getNumConnections(); --i >= 0;)
        if (getOtherPort (i) == other)
            return true;

    return false;
}

bool NodePort::isInput() const
{
    auto* owner = getNode();
    return owner != nullptr && portList.get() == &owner->getInputPorts();
}

bool NodePort::wouldCloseCycle (const NodePort& other) const
{
    // Signal runs from the output's node to the input's, whichever of the two ports is asked.
    const auto* upstream = isInput() ? other.getNode() : getNode();
    const auto* downstream = isInput() ? getNode() : other.getNode();

    // With A feeding B and B feeding C, joining C's output to A's input makes C upstream and A
    // downstream; C already depends on A, so the link would close a loop.
    return upstream != nullptr && downstream != nullptr && upstream->dependsOn (downstream);
}

//==============================================================================
AudioPort::AudioPort (PortList* list, int portDirection, const juce::String& name)
    : TypedNodePort (list, portDirection, name)
{
    colour = juce::Colours::black;
}

AudioPort::~AudioPort()
{
    masterReference.clear();
}

bool AudioPort::canConnectTo (NodePort* other)
{
    auto* otherAudio = dynamic_cast<AudioPort*> (other);

    // The cast also gives null for a null argument, so that is refused like a port of another
    // kind.
    if (otherAudio == nullptr || otherAudio->isConnectedTo (this))
        return false;

    // An input takes an output or a port without a list; an output (or listless port) takes an input.
    return isInput() != otherAudio->isInput() && ! wouldCloseCycle (*otherAudio);
}

void AudioPort::sortConnections()
{
    if (getDirection() != outputDirection)
        return;

    // Descending order: a destination with three connections comes before one with a single
    // connection. Ties may land in either order, as the sort is not stable.
    std::sort (connections.begin(), connections.end(), [] (const AudioConnection* a, const AudioConnection* b)
               { return a->getDestinationPort()->getNumConnections() > b->getDestinationPort()->getNumConnections(); });
}

//==============================================================================
MidiPort::MidiPort (PortList* list, int portDirection, const juce::String& name)
    : TypedNodePort (list, portDirection, name)
{
    colour = juce::Colour ((juce::uint8) 128, (juce::uint8) 128, (juce::uint8) 128);
}

MidiPort::~MidiPort()
{
    masterReference.clear();
}

bool MidiPort::canConnectTo (NodePort* other)
{
    auto* otherMidi = dynamic_cast<MidiPort*> (other);
    return otherMidi != nullptr && ! wouldCloseCycle (*otherMidi);
}
