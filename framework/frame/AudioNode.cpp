/*
 * Runs one node's share of each audio block and evens out the latency of the signals meeting at
 * its inputs. Ports are sorted once by type and direction, and the block code then walks those
 * lists. For each block prepareBlock sizes the buffers and resets the feed counts; renderBlock
 * then uses the counts to find inputs that nothing was pushed into, processes and pushes the
 * results on. Latency is gathered by recursion through the upstream nodes, so the graph must have
 * no cycle.
 */
#include "framework/frame/AudioNode.h"

namespace
{
template <class PortType>
void pushConnections (const juce::Array<PortType*>& ports)
{
    for (int p = ports.size(); --p >= 0;)
        for (int c = ports.getUnchecked (p)->getNumConnections(); --c >= 0;)
            ports.getUnchecked (p)->getTypedConnection (c)->push();
}

// The lists hold plain pointers and own nothing; adding the same port twice leaves one entry.
template <class PortType>
void addByDirection (PortType& port, juce::Array<PortType*>& inputs, juce::Array<PortType*>& outputs)
{
    (port.isInput() ? inputs : outputs).addIfNotAlreadyThere (&port);
}
} // namespace

AudioNode::AudioNode (const juce::String& name)
    : RoutingNode (name)
{
}

AudioNode::~AudioNode() = default;

void AudioNode::addPort (AudioPort& port)
{
    addByDirection (port, audioInputs, audioOutputs);
}

void AudioNode::addPort (MidiPort& port)
{
    addByDirection (port, midiInputs, midiOutputs);
}

bool AudioNode::hasSingleInputAndOutput()
{
    juce::Array<RoutingNode*> outputs, inputs;
    getOutputNodes (outputs);
    getInputNodes (inputs);
    return outputs.size() == 1 && inputs.size() == 1;
}

// Null when no node is connected downstream, since getFirst on an empty array gives a default
// value.
RoutingNode* AudioNode::getFirstOutputNode()
{
    juce::Array<RoutingNode*> outputs;
    getOutputNodes (outputs);
    return outputs.getFirst();
}

void AudioNode::reserveBlockSize (int maxBlockSize)
{
    // Outputs are reserved whatever sizeOutputs says.
    for (auto* ports : { &audioInputs, &audioOutputs })
        for (auto* port : *ports)
            port->getBuffer().reserve (maxBlockSize);

    for (auto* ports : { &midiInputs, &midiOutputs })
        for (auto* port : *ports)
            port->getMidiBuffer().ensureSize (reservedMidiBytes);
}

// Has to run before any upstream node pushes its block into this one: a reset after that would
// make renderBlock take fed inputs for unfed and clear them.
void AudioNode::prepareBlock (int numSamples)
{
    blockSize = juce::jmax (0, numSamples);

    if (sizeOutputs)
        for (int i = audioOutputs.size(); --i >= 0;)
            audioOutputs.getUnchecked (i)->getBuffer().prepareChannels (blockSize);

    // Inputs are sized too, so that what a node reads of an unfed input is one block of silence.
    for (int i = audioInputs.size(); --i >= 0;)
        audioInputs.getUnchecked (i)->getBuffer().prepareChannels (blockSize);

    for (auto* port : audioInputs)
        port->getBuffer().resetFeedCounts();

    for (auto* port : midiInputs)
        port->resetFeedCount();

    // Output counts are reset even when sizeOutputs is false, so a channel that processBlock does
    // not fill this time reads as silent.
    for (auto* port : audioOutputs)
        port->getBuffer().resetFeedCounts();

    for (auto* port : midiOutputs)
        port->resetFeedCount();

    RoutingNode::prepareBlock (numSamples);
}

void AudioNode::renderBlock()
{
    for (int p = audioInputs.size(); --p >= 0;)
    {
        auto& buffer = audioInputs.getUnchecked (p)->getBuffer();

        // An unfed channel may still hold the last block's samples, so it is cleared before
        // processBlock can read it.
        for (int c = buffer.getNumChannels(); --c >= 0;)
            if (auto& channel = buffer.getChannel (c); ! channel.wasFed())
                juce::FloatVectorOperations::clear (channel.data, channel.size);
    }

    // Without this, events left from an earlier block would be played again.
    for (int p = midiInputs.size(); --p >= 0;)
        if (auto* port = midiInputs.getUnchecked (p); port->getFeedCount() == 0)
            port->getMidiBuffer().clear();

    processBlock();

    pushConnections (audioOutputs);
    pushConnections (midiOutputs);
    // Comes last, because a downstream node may be rendered once it is counted down and needs
    // everything pushed by then.
    markRendered();
}

// Covers MIDI as well as audio inputs; a source that is not an AudioNode adds nothing. With an own
// latency of 64 and sources at 100 and 30, the total is 164.
int AudioNode::getTotalLatency() const
{
    int upstream = 0;

    for (int p = inputPorts.size(); --p >= 0;)
    {
        auto* port = inputPorts[p];

        for (int c = port->getNumConnections(); --c >= 0;)
            if (auto* source = dynamic_cast<AudioNode*> (port->getConnection (c)->getSourceNode()))
                upstream = juce::jmax (upstream, source->getTotalLatency());
    }

    return getLatency() + upstream;
}

void AudioNode::updateLatencyCompensation()
{
    const auto arrivalLatency = [] (const AudioConnection& connection)
    {
        auto* source = dynamic_cast<AudioNode*> (connection.getSourceNode());
        return source != nullptr ? source->getTotalLatency() : 0;
    };

    // The maximum over all audio inputs must be known before any delay is set. With sources at 256
    // and 100 samples, slowest is 256 and the delays become 0 and 156, so none is negative.
    int slowest = 0;

    for (auto* port : audioInputs)
        for (int c = port->getNumConnections(); --c >= 0;)
            slowest = juce::jmax (slowest, arrivalLatency (*port->getTypedConnection (c)));

    for (int p = audioInputs.size(); --p >= 0;)
    {
        auto* port = audioInputs.getUnchecked (p);

        for (int c = port->getNumConnections(); --c >= 0;)
        {
            auto* connection = port->getTypedConnection (c);
            connection->setDelay (slowest - arrivalLatency (*connection));
        }
    }
}

void AudioNode::updateAudioConnections (int)
{
    // Walks the full port lists and picks out the audio ports by cast; the int argument is
    // ignored.
    for (auto* list : { &inputPorts, &outputPorts })
        for (int p = list->size(); --p >= 0;)
            if (auto* port = dynamic_cast<AudioPort*> ((*list)[p]))
                for (int c = port->getNumConnections(); --c >= 0;)
                    port->getTypedConnection (c)->update();
}
