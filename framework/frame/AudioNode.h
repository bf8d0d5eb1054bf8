#pragma once

#include "framework/frame/OverSampledBuffer.h"
#include "framework/frame/RoutingNode.h"

/** A routing node that processes audio: the base of every processing node. A concrete node makes its
    ports as members (with inputPorts or outputPorts and the matching direction), hands each to addPort
    in its constructor, and implements processBlock. */
class AudioNode : public RoutingNode
{
    VRAKT_XMLABLE (AudioNode)

    explicit AudioNode (const juce::String& name = "node");
    ~AudioNode() override;

    /** Files the port under the audio or MIDI inputs or outputs, by the side of its list. */
    void addPort (AudioPort& port);
    void addPort (MidiPort& port);

    bool hasSingleInputAndOutput() override;
    RoutingNode* getFirstOutputNode() override;

    /** Message thread: every audio port gets its channel records and memory for blocks of up to
        maxBlockSize, every MIDI port room for a block's events, so blocks allocate nothing. */
    void reserveBlockSize (int maxBlockSize) override;

    /** Audio thread: sizes the audio ports' channels to the block and forgets last block's feeds. */
    void prepareBlock (int numSamples) override;

    /** Audio thread: silences unfed inputs, processes, pushes the outputs on and counts the
        downstream nodes down. */
    void renderBlock() override;

    /** One block of the node's own processing. It reads the inputs' channels and MIDI, writes
        getBlockSize samples into each output channel it fills and counts each one in its feedCount;
        an output channel left at 0 counts as silent. */
    virtual void processBlock() = 0;

    /** The node's own processing latency in samples; asked from the message thread too. */
    virtual int getLatency() const { return 0; }

    /** Own latency plus the largest total latency of the nodes feeding it. */
    virtual int getTotalLatency() const;

    /** At this node's inputs, delays each audio connection so that every signal arriving here has
        gone through the same total latency as the slowest one. Message thread. */
    virtual void updateLatencyCompensation();

    /** Message thread: every audio connection of every port follows its ports' channel counts. */
    void updateAudioConnections (int mode);

    int getBlockSize() const noexcept { return blockSize; }

    const juce::Array<AudioPort*>& getAudioInputs() const noexcept { return audioInputs; }
    const juce::Array<AudioPort*>& getAudioOutputs() const noexcept { return audioOutputs; }
    const juce::Array<MidiPort*>& getMidiInputs() const noexcept { return midiInputs; }
    const juce::Array<MidiPort*>& getMidiOutputs() const noexcept { return midiOutputs; }

    OverSampledBuffer& getWorkBuffer() noexcept { return workBuffer; }

    /** Room for MIDI events that each MIDI port claims ahead of the first block. */
    static constexpr int reservedMidiBytes = 4096;

protected:
    /** When true, prepareBlock sizes the output channels to the block. */
    bool sizeOutputs = true;

private:
    OverSampledBuffer workBuffer;
    juce::Array<AudioPort*> audioInputs;
    juce::Array<AudioPort*> audioOutputs;
    juce::Array<MidiPort*> midiInputs;
    juce::Array<MidiPort*> midiOutputs;
    int blockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioNode)
};
