/*
 * Plays a 440 Hz sine on the output channels while a note is held, scaled by the gain parameter;
 * prepareToPlay has to run first, as the phase stands still while step is 0.
 */
#include "TrivialInstrument.h"

namespace vrakt::bench
{
TrivialInstrument::TrivialInstrument()
    : juce::AudioProcessor (BusesProperties().withOutput ("output", juce::AudioChannelSet::stereo(), true))
{
    // addParameter takes ownership, so the raw pointer stays valid as long as the processor lives.
    addParameter (gain = new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", 0.0f, 1.0f, 0.5f));
}

void TrivialInstrument::prepareToPlay (double sampleRate, int)
{
    step = juce::MathConstants<double>::twoPi * 440.0 / sampleRate;
}

void TrivialInstrument::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    for (const auto event : midi)
    {
        const auto message = event.getMessage();

        if (message.isNoteOn())
            noteOn = true;
        else if (message.isNoteOff())
            noteOn = false;
    }

    // All the block's events are read before its first sample, so the last note event decides for
    // the whole block.
    const auto level = noteOn ? gain->get() : 0.0f;

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto value = level * (float) std::sin (phase);
        phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            buffer.setSample (c, i, value);
    }
}

void TrivialInstrument::getStateInformation (juce::MemoryBlock& data)
{
    juce::MemoryOutputStream (data, false).writeFloat (gain->get());
}

void TrivialInstrument::setStateInformation (const void* data, int size)
{
    // The state is one four-byte float; shorter data leaves the gain unchanged.
    if (size >= 4)
        *gain = juce::MemoryInputStream (data, (size_t) size, false).readFloat();
}
} // namespace vrakt::bench
