/*
 * Joins the tag catalogue to the audio graph: state is read and written by the catalogue, and each
 * audio block is rendered by its preview player straight into the output port.
 */
#include "modules/tagging/OstrimaNode.h"

OstrimaNode::OstrimaNode (AudioFilePlayer* player)
    : AudioNode ("Ostrima")
    , Ostrima ({}, player)
{
    addPort (output);
    updateAudioConnections (2);
    createFileTypes();
}

OstrimaNode::~OstrimaNode() = default;

void OstrimaNode::writeAttributes (juce::XmlElement& element, int flags) const
{
    Ostrima::writeAttributes (element, flags);
}

void OstrimaNode::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    Ostrima::readAttributes (element, flags, history);
}

void OstrimaNode::prepareToPlay (double sampleRate, int blockSize)
{
    // The player takes the block size first.
    getPlayer().prepareToPlay (blockSize, sampleRate);
}

void OstrimaNode::processBlock()
{
    auto& buffer = output.getBuffer();
    auto& left = buffer.getChannel (0);
    auto& right = buffer.getChannel (1);

    // The block only refers to the port's channel memory, so rendering into it needs no copy.
    float* channels[] = { left.data, right.data };
    juce::AudioBuffer<float> block (channels, 2, buffer.getNumSamples());

    ++left.feedCount;
    ++right.feedCount;
    renderPreview (block);
}
