#pragma once

#include "framework/frame/SimpleProduct.h"
#include "modules/scratch/ScratcherModule.h"

/** The scratch instrument as a product: it owns one scratch node, makes its ports the frame's output
    and MIDI input, and hands processing, properties, state and presets to it. */
class Tarnvel : public SimpleProduct<Preset>,
                public ParameterOption::Listener
{
    VRAKT_XMLABLE (Tarnvel)

    Tarnvel (VraktFrame* frame, const juce::String& productName);
    ~Tarnvel() override;

    /** Replaces the node (the old one is deleted) and routes the frame through the new one. */
    virtual void setModule (ScratcherModule* newModule);
    ScratcherModule* getModule() const noexcept { return module.get(); }

    /** The node's editor. */
    std::unique_ptr<juce::Component> createEditor() override;

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;

    bool optionSelected (Parameter*, ParameterOption*) override { return true; }

    /** The product's own section, the node's, then its oversampler's. */
    void addToPanel (juce::PropertyPanel& panel) override;

    /** The node's attributes only: no host parameters and no UI state. */
    std::unique_ptr<Preset> createPreset (PresetListBase* list, int flags) override;

    /** The node's attributes. Into another element (the frame's state) the product writes its own
        "tarnvel" element, as the default file holds it. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** From the product's own element where the given one holds it, else from the given one. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** Loads the element's sample and designs its oversampling aside, for readAttributes to swap in. */
    bool preparePreset (PresetListBase* list, const juce::XmlElement& content, int flags) override;
    void releasePreparedPreset() override;

    double getPreparedSampleRate() const noexcept { return sampleRate; }
    int getPreparedBlockSize() const noexcept { return blockSize; }

private:
    /** The element readAttributes takes the node's attributes from. */
    const juce::XmlElement& findNodeElement (const juce::XmlElement& element) const;

    std::unique_ptr<ScratcherModule> module;
    double sampleRate = 0.0;
    int blockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tarnvel)
};
