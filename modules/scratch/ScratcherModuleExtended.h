#pragma once

#include "framework/fx/MultiFXChain.h"
#include "modules/eq/EQScenes.h"
#include "modules/scratch/ScratcherModule.h"
#include "modules/scratch/TriggerVoice.h"
#include "modules/tagging/OstrimaNode.h"

/** The node the product plays: the scratch node with the trigger one-shot over the playback region,
    the EQ over the oversampled frames, and the product's audio block from the oversampling to the
    way back to the host rate. */
class ScratcherModuleExtended final : public ScratcherModule
{
public:
    ScratcherModuleExtended();
    ~ScratcherModuleExtended() override;

    void processBlock() override;

    /** The engine's element, the oversampler's, the EQ's, then the tagging node's; an undoable read
        leaves the tagging node alone. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** The base's, then the tagging node's player. */
    void prepareToPlay (double sampleRate, int blockSize) override;

    /** The oversampler's round trip and the EQ's delay, in host samples. */
    int getLatency() const override;

    /** The engine and the EQ work at the oversampled rate; the EQ's buffers are sized for the
        largest oversampled block here, never on the audio thread. */
    void setSampleRate (double oversampledRate) override;
    void prepareForFactor (int factor) override;

    EQScenes& getEq() noexcept { return eq; }

    /** The base's section, then those of the parts the node holds, the EQ's last. */
    void getPropertySections (juce::PropertyPanel& panel) override;

    TriggerVoice& getVoice() noexcept { return voice; }
    OstrimaNode& getOstrima() noexcept { return *ostrima; }

protected:
    void renderSegment (TwoLane* frames, int numFrames) noexcept override;

    void startTrigger (double velocity) override;
    void releaseTrigger() override { voice.release(); }

private:
    // Made after the voice, gone after every other part.
    std::unique_ptr<OstrimaNode> ostrima;

    // Never rendered: it only owns the EQ, which switches on the EQ's gain and listen rendering.
    MultiFXChain effectChain;
    EQScenes eq { false };
    TriggerVoice voice;
    int voiceGeneration = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ScratcherModuleExtended)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScratcherModuleExtended)
};
