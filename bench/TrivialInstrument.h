#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vrakt::bench
{
/** The reference instrument: MIDI in, stereo out, one gain parameter over a sine while a note is held,
    and JUCE's generic editor; what a plug-in costs that does nearly nothing. */
class TrivialInstrument final : public juce::AudioProcessor
{
public:
    TrivialInstrument();

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Trivial"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& data) override;
    void setStateInformation (const void* data, int size) override;

private:
    juce::AudioParameterFloat* gain;
    double phase = 0.0, step = 0.0;
    bool noteOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrivialInstrument)
};
} // namespace vrakt::bench
