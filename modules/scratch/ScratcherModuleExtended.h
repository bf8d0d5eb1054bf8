#pragma once

#include "modules/scratch/ScratcherModule.h"
#include "modules/scratch/TriggerVoice.h"
#include "modules/tagging/OstrimaNode.h"

/** The node the product plays: the scratch node with the trigger one-shot over the playback region,
    and the product's audio block from the oversampling to the way back to the host rate. */
class ScratcherModuleExtended final : public ScratcherModule
{
public:
    ScratcherModuleExtended();
    ~ScratcherModuleExtended() override;

    void processBlock() override;

    /** The base's element, then the tagging node's; an undoable read leaves the tagging node alone. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** The base's, then the tagging node's player. */
    void prepareToPlay (double sampleRate, int blockSize) override;

    /** The base's section, then those of the parts the node holds. */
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
    TriggerVoice voice;
    int voiceGeneration = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ScratcherModuleExtended)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScratcherModuleExtended)
};
