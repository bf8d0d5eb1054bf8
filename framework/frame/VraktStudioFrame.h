#pragma once

#include "framework/frame/AudioRoutingWeb.h"
#include "framework/frame/VraktFrame.h"

/** The processor that the plug-in factory creates: a frame that renders a routing graph of audio nodes
    for each host block, feeding the host's MIDI into one port and the host's output from another.
    The graph owns no nodes; they belong to the product. */
class VraktStudioFrame : public VraktFrame
{
public:
    VraktStudioFrame();
    ~VraktStudioFrame() override;

    /** Makes the port's node the graph's root and rebuilds the order, under the frame lock, so that no
        block renders an order of a former root. A null port clears the output and empties the order. */
    void setAudioOutputPort (AudioPort* port);

    /** The port that receives the host's MIDI of every block; null clears it. */
    void setMidiInputPort (MidiPort* port);

    AudioPort* getAudioOutputPort() const { return audioOutputPort.get(); }
    MidiPort* getMidiInputPort() const { return midiInputPort.get(); }
    AudioRoutingWeb& getRoutingWeb() noexcept { return routingWeb; }

    /** The graph keeps both values; the product is prepared, then the order is rebuilt and every
        node of it claims the memory its blocks need. */
    void prepareToPlay (double newSampleRate, int maximumBlockSize) override;

    /** Returns at once, leaving audio and MIDI as they are, when bypassed or never prepared. Otherwise,
        with flush-to-zero and denormals-are-zero on and the frame lock held: prepares and renders the
        graph with the host's MIDI in the MIDI-input port, empties the host MIDI buffer and copies the
        output port's fed channels into the host buffer, clearing the channels nobody fed. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using VraktFrame::processBlock;

private:
    void rebuildRoutingOrder();
    void copyOutputInto (juce::AudioBuffer<float>& buffer) const;

    AudioRoutingWeb routingWeb;
    // The host's audio input and the MIDI output stay unset: the graph never hears the host's input
    // and the plug-in sends no MIDI.
    juce::WeakReference<AudioPort> audioInputPort;
    juce::WeakReference<AudioPort> audioOutputPort;
    juce::WeakReference<MidiPort> midiInputPort;
    juce::WeakReference<MidiPort> midiOutputPort;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VraktStudioFrame)
};
