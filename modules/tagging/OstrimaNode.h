#pragma once

#include "framework/frame/AudioNode.h"
#include "modules/tagging/Ostrima.h"

/** The tag catalogue as a node of the routing graph: its preview player sounds at one stereo output,
    and the node and its catalogue share one element in the state. */
class OstrimaNode final : public AudioNode, public Ostrima
{
    VRAKT_XMLABLE (OstrimaNode)

    /** Takes the player over; without one the catalogue makes its own. */
    explicit OstrimaNode (AudioFilePlayer* player = nullptr);
    ~OstrimaNode() override;

    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** The player stays silent until it has a sample rate. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}

    /** The output port's two channels hold exactly the preview voices. */
    void processBlock() override;

    AudioPort& getAudioOutput() noexcept { return output; }

private:
    AudioPort output { &outputPorts, NodePort::outputDirection };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrimaNode)
};
