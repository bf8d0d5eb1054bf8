/*
 * Supplies the nodes that routing tests are built from. The constructor makes the wanted ports,
 * keeps them in owned arrays and registers each with the base class. On processBlock a node counts
 * and logs the call, then runs either the test's own function or a copy through a delay line.
 * NodeList hands a fixed set of such nodes to a renderer.
 */
#pragma once

#include "framework/frame/AudioRoutingWeb.h"

#include <functional>

namespace vrakt::test
{
/** A node with a chosen number of stereo audio ports and optional MIDI ports. By default it copies its
    first audio input into its first audio output, late by its latency; onProcess replaces that. */
class TestNode : public AudioNode
{
public:
    TestNode (const juce::String& name, int numAudioInputs, int numAudioOutputs, bool midiInput = false, bool midiOutput = false, int latencyInSamples = 0)
        : AudioNode (name)
        , latency (latencyInSamples)
        , delayLine (2, juce::jmax (1, latencyInSamples))
    {
        for (int i = 0; i < numAudioInputs; ++i)
            addPort (*audioIns.add (new AudioPort (&inputPorts, NodePort::inputDirection, "in" + juce::String (i))));

        for (int i = 0; i < numAudioOutputs; ++i)
            addPort (*audioOuts.add (new AudioPort (&outputPorts, NodePort::outputDirection, "out" + juce::String (i))));

        if (midiInput)
            addPort (*midiIns.add (new MidiPort (&inputPorts, NodePort::inputDirection)));

        if (midiOutput)
            addPort (*midiOuts.add (new MidiPort (&outputPorts, NodePort::outputDirection)));

        // juce::AudioBuffer does not clear new memory, and the first samples read from the line
        // must be silence.
        delayLine.clear();
    }

    int getLatency() const override { return latency; }

    void processBlock() override
    {
        // Counted and logged before the work, so onProcess already sees the current call included.
        ++processCount;

        if (renderLog != nullptr)
            renderLog->add (this);

        // The function replaces the whole copy, including the rise of feedCount.
        if (onProcess)
            onProcess (*this);
        else if (! audioIns.isEmpty() && ! audioOuts.isEmpty())
            copyLate (audioIns[0]->getBuffer(), audioOuts[0]->getBuffer());
    }

    void prepareBlock (int numSamples) override
    {
        ++prepareCount;
        AudioNode::prepareBlock (numSamples);
    }

    // The index must be below the number of ports asked for in the constructor. The MIDI accessors
    // likewise need their flag to have been set.
    AudioPort& in (int index = 0) { return *audioIns[index]; }
    AudioPort& out (int index = 0) { return *audioOuts[index]; }
    MidiPort& midiIn() { return *midiIns[0]; }
    MidiPort& midiOut() { return *midiOuts[0]; }

    std::function<void (TestNode&)> onProcess;
    // Not owned. Nodes that share one array leave their rendering order in it.
    juce::Array<TestNode*>* renderLog = nullptr;
    int processCount = 0;
    int prepareCount = 0;

private:
    void copyLate (MultiClientAudioSampleBuffer<float>& from, MultiClientAudioSampleBuffer<float>& to)
    {
        // The delay line has two channels, which caps the copy.
        const int numChannels = juce::jmin (2, from.getNumChannels(), to.getNumChannels());

        for (int i = 0; i < getBlockSize(); ++i)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                const auto input = from.getChannel (c).data[i];

                if (latency == 0)
                {
                    to.getChannel (c).data[i] = input;
                    continue;
                }

                // The old sample is read before the new one takes its place. With a latency of 3,
                // inputs 1, 2, 3, 4 give 0, 0, 0, 1. The position is kept between calls, so the
                // delay runs on across blocks.
                to.getChannel (c).data[i] = delayLine.getSample (c, position);
                delayLine.setSample (c, position, input);
            }

            // Moves on only after all channels have used the slot; the check avoids a modulo by
            // zero.
            if (latency > 0)
                position = (position + 1) % latency;
        }

        for (int c = 0; c < numChannels; ++c)
            ++to.getChannel (c).feedCount;
    }

    // As members of the derived class, the ports are destroyed before the base class and its port
    // lists.
    juce::OwnedArray<AudioPort> audioIns, audioOuts;
    juce::OwnedArray<MidiPort> midiIns, midiOuts;
    const int latency;
    juce::AudioBuffer<float> delayLine;
    int position = 0;
};

/** Lists a fixed set of nodes to an order rebuild. */
struct NodeList final : public RoutingWebRenderer::NodeSource
{
    // Appends to the array and leaves what is already in it.
    void getAllNodes (juce::Array<RoutingNode*>& out) override { out.addArray (nodes); }

    juce::Array<RoutingNode*> nodes;
};
} // namespace vrakt::test
