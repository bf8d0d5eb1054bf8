#pragma once

#include "framework/dsp/MultiOverSamplerRenderer.h"
#include "framework/frame/AudioNode.h"
#include "framework/model/PropertySource.h"
#include "modules/scratch/Scratcher.h"

/** The scratch engine as a routing node: MIDI in, stereo out, rendered at the oversampled rate and
    split at every MIDI event at its exact oversampled frame. */
class ScratcherModule : public AudioNode,
                        public virtual PropertySource,
                        public MultiOverSampler::Listener,
                        protected ScratchControllers::Performer
{
    VRAKT_XMLABLE (ScratcherModule)

    ScratcherModule();
    ~ScratcherModule() override;

    /** The engine's element, then the oversampler's. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** Outside the render lock: loads the sample the element names and makes the oversampling design
        and frame arrays it asks for, so that readAttributes only swaps. False when the sample cannot
        be had (see Scratcher::prepareAttributes). */
    bool prepareAttributes (const juce::XmlElement& element, int flags);
    void releasePreparedAttributes();

    /** Sizes the work for blocks of up to blockSize and gives the oversampler the host rate, which
        then tells the node its oversampled rate. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;

    void processBlock() override;

    /** The oversampler's whole round trip, in host samples. */
    int getLatency() const override;

    /** Makes the editor of scratch nodes; it lives with the module's views and installs itself in the
        EditorServices registry, and until it does nodes make none. */
    class GUIFactory
    {
    public:
        virtual ~GUIFactory() = default;
        virtual std::unique_ptr<juce::Component> createGUI (ScratcherModule& node) = 0;
    };

    /** The node's editor (the scratch panel on its engine); null without the editor layer. */
    virtual std::unique_ptr<juce::Component> createGUI();
    virtual juce::String getXmlTypeName() const { return "scratcher"; }

    juce::String getPropertySectionName() const override { return getXmlTypeName(); }

    /** The "14bit midi" row. */
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;

    /** The node's sections of a property panel: here its own. */
    virtual void getPropertySections (juce::PropertyPanel& panel) { addToPanel (panel); }

    /** The engine works at the oversampled rate. */
    virtual void setSampleRate (double oversampledRate);

    /** Before an apply takes the render lock: what a coming oversampling factor needs designed. */
    virtual void prepareForFactor (int /*factor*/) {}
    void oversampledRateChanged (double oversampledRate) override { setSampleRate (oversampledRate); }

    Scratcher& getScratcher() noexcept { return scratcher; }
    MultiOverSampler& getOverSampler() noexcept { return *overSampler; }
    MidiPort& getMidiInput() noexcept { return midiIn; }
    AudioPort& getAudioOutput() noexcept { return audioOut; }

protected:
    /** Renders numFrames oversampled frames into the work frames, splitting them at the block's MIDI
        events: each event is applied after the frames before it, through rows of the controllers;
        renderSegment makes the sound of each part when sound is set. */
    void renderSplitAtEvents (int numFrames, int factor, bool sound, ScratchControllers::Rows rows) noexcept;

    /** One run of frames between events: the engine's sound. */
    virtual void renderSegment (TwoLane* frames, int numFrames) noexcept;

    /** The largest host block the node is prepared for. */
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

    /** The host frames go back to the output port's two channels, which count as fed. */
    void writeOutput (int numFrames) noexcept;

    /** Both output channels silent for the block, and fed. */
    void writeSilence (int numFrames) noexcept;

    /** False at a host rate the oversampler refused, and for a block whose oversampled frames would
        pass the oversampler's bound at the renderer's factor or the sampler's: such blocks are silent. */
    bool canRender (int numFrames, int factor) const noexcept;

    void setNeedle (double v) override { scratcher.setNeedle (v); }
    void setGainTarget (double gain) override { scratcher.setGainTarget (gain); }

    Scratcher scratcher;
    MidiPort midiIn { &inputPorts, NodePort::inputDirection };
    AudioPort audioOut { &outputPorts, NodePort::outputDirection };
    SSE2Buffer overFrames, hostFrames;
    std::unique_ptr<MultiOverSampler> overSampler;
    std::unique_ptr<MultiOverSampler::Renderer> renderer;

private:
    /** Both frame arrays hold the largest block at the factor, so blocks allocate nothing; they grow
        aside and are swapped in under the sampler's lock. */
    void reserveFrames (int factor);

    /** Logs why the node will be silent, once for each new reason. */
    void explainSilence();

    int maximumBlockSize = 0;
    juce::String silenceReason;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScratcherModule)
};
