/*
 * Builds a sample file and a preset that refers to it by full path. The sample is written first,
 * and a failure at either stage answers an empty file, so a state file that is answered names a
 * sample that was written.
 */
#include "InstrumentDefaultState.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vrakt::test
{
namespace
{
// The step of 0.05 radians per sample is about 351 Hz at 44.1 kHz; the second channel runs one
// radian ahead, so the two channels differ.
bool writeTone (const juce::File& file)
{
    juce::AudioBuffer<float> tone (2, 44100);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (c, i, 0.5f * std::sin (0.05f * (float) i + (float) c));

    // A JUCE output stream appends to an existing file, so an old tone has to go first.
    file.deleteFile();
    // The writer ends with this function, which completes and closes the WAV before the preset is
    // written.
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (file.createOutputStream().release(), 44100.0, 2, 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
}
} // namespace

juce::File writeInstrumentDefaultState (const TempMakerFolders& folders)
{
    const auto sample = folders.getCommon().getChildFile ("tone.wav");
    const auto defaultFile = folders.getUser().getChildFile ("TarnvelPro").getChildFile ("default.xml");

    if (! sample.getParentDirectory().createDirectory() || ! writeTone (sample))
        return {};

    juce::XmlElement preset ("preset");
    preset.setAttribute ("type", "TarnvelPro");
    auto* scratcher = preset.createNewChildElement ("scratcherscratcher");
    scratcher->setAttribute ("startpos", 0.5);
    scratcher->setAttribute ("controller", 16);
    scratcher->createNewChildElement ("audioloop")->createNewChildElement ("audiodataclient")->setAttribute ("path", sample.getFullPathName());
    auto* overSampler = preset.createNewChildElement ("multioversampler");
    overSampler->setAttribute ("ratio", 2);
    overSampler->setAttribute ("mode", 1);

    if (! defaultFile.getParentDirectory().createDirectory() || ! preset.writeTo (defaultFile))
        return {};

    return defaultFile;
}
} // namespace vrakt::test
