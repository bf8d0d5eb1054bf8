/*
 * Links two ports for as long as both are set, carrying a block from source to destination
 * whenever push is called. The constructors of the audio and MIDI links enter both ports' lists
 * before they tell the nodes, and disconnect undoes this from either end. Audio passes through the
 * matrix cells under the destination's lock, while MIDI events are copied whole. Feed counts on
 * the destination decide whether a push replaces or adds.
 */
#include "framework/frame/NodeConnection.h"

#include "framework/frame/RoutingNode.h"

NodeConnection::NodeConnection (NodePort& source, NodePort& destination)
    : sourcePort (&source)
    , destinationPort (&destination)
{
}

NodeConnection::~NodeConnection()
{
    disconnect();
}

RoutingNode* NodeConnection::getSourceNode() const
{
    return sourcePort != nullptr ? sourcePort->getNode() : nullptr;
}

RoutingNode* NodeConnection::getDestinationNode() const
{
    return destinationPort != nullptr ? destinationPort->getNode() : nullptr;
}

void NodeConnection::connected()
{
    updateNodes();
}

void NodeConnection::disconnect()
{
    // A second call ends here, so the base destructor may repeat what a derived destructor has
    // already done.
    if (! isConnected())
        return;

    if (sourcePort != nullptr)
        sourcePort->removeConnection (this);

    if (destinationPort != nullptr)
        destinationPort->removeConnection (this);

    // The nodes are reached through the port pointers, so this must run after the ports' lists
    // have dropped the connection but before the pointers are cleared.
    updateNodes();
    sourcePort = nullptr;
    destinationPort = nullptr;
}

void NodeConnection::updateNodes()
{
    if (auto* node = getSourceNode())
        node->updateNeighbours();

    if (auto* node = getDestinationNode())
        node->updateNeighbours();
}

//==============================================================================
AudioConnection::AudioConnection (AudioPort& source, AudioPort& destination)
    : NodeConnection (source, destination)
{
    source.addConnection (this);
    destination.addConnection (this);
    // Sizes the matrix first, because setGain ignores a cell that does not exist yet.
    update();

    // Only the diagonal gets unity gain: two channels into two sets (0, 0) and (1, 1), while one
    // into two sets (0, 0) alone.
    for (int i = juce::jmin (matrix.getNumRows(), matrix.getNumColumns()); --i >= 0;)
        setGain (i, i, 1.0f);

    connected();
}

AudioConnection::~AudioConnection()
{
    disconnect();
}

AudioPort* AudioConnection::getSourceAudioPort() const noexcept
{
    // The cast holds because the constructor accepts only audio ports; null stays null.
    return static_cast<AudioPort*> (sourcePort);
}

AudioPort* AudioConnection::getDestinationAudioPort() const noexcept
{
    return static_cast<AudioPort*> (destinationPort);
}

juce::CriticalSection& AudioConnection::getDestinationLock() const
{
    // All links into one node share its lock, so their pushes into a common port cannot
    // interleave.
    if (auto* node = getDestinationNode())
        return node->getNodeLock();

    return matrixLock;
}

void AudioConnection::push()
{
    if (! isConnected())
        return;

    const juce::ScopedLock lock (getDestinationLock());
    auto& in = getSourceAudioPort()->getBuffer();
    auto& out = getDestinationAudioPort()->getBuffer();

    for (auto* cell : matrix.getActiveCells())
    {
        // Port channel counts can change before update resizes the matrix, so a cell may name a
        // channel that is no longer there.
        if (cell->getRow() >= in.getNumChannels() || cell->getColumn() >= out.getNumChannels())
            continue;

        const auto& from = in.getChannel (cell->getRow());
        auto& to = out.getChannel (cell->getColumn());

        // With cells (0, 0) and (1, 0) active and column 0 unfed, the first overwrites at feed
        // count 0 and the second adds at 1.
        cell->process (from.data, to.data, juce::jmin (from.size, to.size), to.wasFed());
        ++to.feedCount;
    }
}

void AudioConnection::update()
{
    if (! isConnected())
        return;

    const juce::ScopedLock lock (getDestinationLock());
    matrix.setSize (getSourceAudioPort()->getBuffer().getNumChannels(), getDestinationAudioPort()->getBuffer().getNumChannels());
    matrix.refreshAll();
}

void AudioConnection::setDelay (int samples)
{
    // The audio thread pushes through these delay lines under the same lock.
    const juce::ScopedLock lock (getDestinationLock());
    matrix.setDelay (samples);
}

void AudioConnection::setGain (int row, int column, float gain)
{
    const juce::ScopedLock lock (getDestinationLock());

    if (auto* cell = matrix.getCell (row, column))
    {
        cell->setGain (gain);
        // Refreshing lets the new gain decide whether the cell is active; one that stays active
        // also restarts its delay line with silence.
        cell->refresh();
    }
}

//==============================================================================
MidiConnection::MidiConnection (MidiPort& source, MidiPort& destination)
    : NodeConnection (source, destination)
{
    source.addConnection (this);
    destination.addConnection (this);
    connected();
}

MidiConnection::~MidiConnection()
{
    disconnect();
}

void MidiConnection::push()
{
    if (! isConnected())
        return;

    auto* source = static_cast<MidiPort*> (sourcePort);
    auto* destination = static_cast<MidiPort*> (destinationPort);

    // The first feed of the block replaces what the port held from the last one.
    if (destination->getFeedCount() == 0)
        destination->getMidiBuffer().clear();

    // A length of -1 takes every event from sample 0 on, and the offset of 0 keeps their
    // timestamps.
    destination->getMidiBuffer().addEvents (source->getMidiBuffer(), 0, -1, 0);
    destination->addFeed();
}
