#pragma once

#include "framework/model/ParameterList.h"

#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

/** The thinnest audio processor of the framework, as hosts see it: host parameters from one
    parameter list, the binary state as one XML element, channel names by stereo pair, and fixed
    answers to every other query. */
class AudioProcessorLight : public juce::AudioProcessor
{
public:
    explicit AudioProcessorLight (const BusesProperties& buses);
    ~AudioProcessorLight() override;

    const juce::String getName() const override { return "unnamed"; }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    /** Leaves the buffer as the host gave it. */
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }

    // The product makes sound only from MIDI, so hosts that honour this must deliver it.
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return true; }

    // The host's parameter index is the list index; an index outside the list is answered with
    // neutral values and changes nothing.
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    using juce::AudioProcessor::getParameterName;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    using juce::AudioProcessor::getParameterText;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float newValue) override;

    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    /** Getting and setting the state exclude each other through a lock of their own, which the audio
        thread never takes: hosts save in the background while another thread restores, and a state got
        then is the old one or the new one, whole. */
    void getStateInformation (juce::MemoryBlock& destination) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    /** A new element of the whole state, owned by the caller; null when there is none. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml() { return nullptr; }

    /** Applies a state element; the caller keeps it. */
    virtual void setStateFromXml (const juce::XmlElement&) {}

    /** Everything the host sees as parameters, in list order. */
    ParameterList& getPluginParameters() noexcept { return pluginParameters; }

    /** The element of a state as copyXmlToBinary wrote it, parsed through GuardedXml; null with the
        reason in error when the data is no such state or its text is refused. */
    static std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes, juce::String& error);

    /** "In 1 L", "In 1 R", "In 2 L", ...: channels pair up, even ones left. */
    static juce::String getChannelName (const juce::String& direction, int channelIndex);

    /** Held while the state is got or set. Recursive; never taken on the audio thread. */
    juce::CriticalSection& getStateLock() noexcept { return stateLock; }

protected:
    ParameterList pluginParameters;

private:
    juce::CriticalSection stateLock;

    Parameter* getHostParameter (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorLight)
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
