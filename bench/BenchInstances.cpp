/*
 * Sets up and drives the instances that the benchmarks measure. A BenchMakerFolders comes first,
 * because the instances find their folders through the environment variables it sets. The default
 * preset or the catalogue, if wanted, goes in next, then makeInstance, then renderBlock with a
 * block number rising from 0. A failed copy or file write throws, so no measurement goes on with
 * half its data.
 */
#include "BenchInstances.h"

#include "SyntheticCatalogue.h"
#include "TrivialInstrument.h"

#include <cstdlib>
#include <stdexcept>

namespace vrakt::bench
{
BenchMakerFolders::BenchMakerFolders()
    : root (juce::File::createTempFile ("vrakt-bench"))
{
    // createTempFile picks an unused name and makes nothing there; createDirectory also makes the
    // missing parent.
    getCommon().createDirectory();
    getUser().createDirectory();

    if (! juce::File (VRAKT_SHIPPED_COMMON_DATA).copyDirectoryTo (getCommon()))
        throw std::runtime_error ("could not copy the shipped shared data");

    setenv ("VRAKT_COMMON_DIR", getCommon().getFullPathName().toRawUTF8(), 1);
    setenv ("VRAKT_USER_DIR", getUser().getFullPathName().toRawUTF8(), 1);
}

BenchMakerFolders::~BenchMakerFolders()
{
    unsetenv ("VRAKT_COMMON_DIR");
    unsetenv ("VRAKT_USER_DIR");
    root.deleteRecursively();
}

void BenchMakerFolders::writePlayingDefaultPreset() const
{
    const auto sample = getCommon().getChildFile ("tone.wav");
    juce::AudioBuffer<float> tone (2, 44100);

    // One second of a sine at 0.05 rad per frame, about 351 Hz at 44.1 kHz, the second channel 1
    // rad ahead so that the two sides differ.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (c, i, 0.5f * std::sin (0.05f * (float) i + (float) c));

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (sample.createOutputStream().release(), 44100.0, 2, 24, {}, 0));

    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples()))
        throw std::runtime_error ("could not write the tone");

    // Destroying the writer completes the WAV header and closes the file before the preset refers
    // to it.
    writer.reset();

    juce::XmlElement preset ("preset");
    preset.setAttribute ("type", "TarnvelPro");
    auto* scratcher = preset.createNewChildElement ("scratcherscratcher");
    scratcher->setAttribute ("startpos", 0.5);
    // Has to match the controller number that renderBlock sends.
    scratcher->setAttribute ("controller", 16);
    scratcher->createNewChildElement ("audioloop")->createNewChildElement ("audiodataclient")->setAttribute ("path", sample.getFullPathName());

    const auto defaultFile = getUser().getChildFile ("TarnvelPro").getChildFile ("default.xml");

    if (! defaultFile.getParentDirectory().createDirectory() || ! preset.writeTo (defaultFile))
        throw std::runtime_error ("could not write the default preset");
}

void BenchMakerFolders::useSyntheticCatalogue() const
{
    const auto folder = getUser().getChildFile ("Ostrima");

    if (! folder.createDirectory() || ! SyntheticCatalogue::copyTo (folder.getChildFile ("default.db")))
        throw std::runtime_error ("could not copy the synthetic catalogue");
}

std::unique_ptr<juce::AudioProcessor> makeInstance (Instrument instrument)
{
    std::unique_ptr<juce::AudioProcessor> processor (instrument == Instrument::ours ? createPluginFilter() : new TrivialInstrument());

    if (processor == nullptr)
        throw std::runtime_error ("the factory made no instance");

    processor->setPlayConfigDetails (0, 2, hostRate, hostBlock);
    processor->prepareToPlay (hostRate, hostBlock);
    return processor;
}

void renderBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int block)
{
    midi.clear();

    if (block == 0)
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

    // Two slow sweeps that never line up again, so that what the analysers show keeps changing.
    for (int i = 0; i < buffer.getNumSamples(); i += 64)
    {
        // Counts steps of 64 frames across blocks: with 256 frames a block, block 0 ends on step 3
        // and block 1 starts on step 4, so the sweep runs on without a jump.
        const auto t = (double) (block * 4 + i / 64);
        const auto value = 63.5 + 63.5 * std::sin (0.021 * t) * std::cos (0.0037 * t);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, juce::jlimit (0, 127, (int) value)), i);
    }

    // The caller reuses the buffer, which still holds the last block's output.
    buffer.clear();
    processor.processBlock (buffer, midi);
}

bool addIsolatedPair (const std::string& thing, int arg, const std::function<Figures (Instrument)>& measure)
{
    // Each lambda keeps its own copy of measure for the later run. If the first registration
    // returns false, the reference is not registered.
    return IsolatedRun::add (thing + "_Ours", arg, [measure]
                             { return measure (Instrument::ours); })
           && IsolatedRun::add (thing + "_Reference", arg, [measure]
                                { return measure (Instrument::reference); });
}
} // namespace vrakt::bench
