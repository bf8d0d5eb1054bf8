/*
 * Shared helpers for the audio data tests: a scratch folder, generated buffers written out as WAV
 * files, the format manager and a cache client. A test builds a buffer, writes it into the folder
 * and hands the file to the client, whose load stores path and digest before it asks for the
 * resource.
 */
#include "AudioTestSupport.h"

#include <juce_cryptography/juce_cryptography.h>

namespace vrakt::test
{
TempFolder::TempFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("vrakt-audiodata-test", {}, false))
{
    folder.createDirectory();
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

juce::AudioSampleBuffer makeBuffer (int channels, int length, const std::function<float (int, int)>& value)
{
    juce::AudioSampleBuffer buffer (channels, length);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, value (c, i));

    return buffer;
}

juce::File writeWav (const juce::File& file, const juce::AudioSampleBuffer& samples, double rate, int bits)
{
    // A JUCE output stream starts at the end of an existing file, so an old file has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream.get(), rate, (unsigned int) samples.getNumChannels(), bits, {}, 0));

    if (writer != nullptr)
    {
        // A created writer owns the stream, so the pointer lets go here; without a writer it keeps
        // and frees it.
        stream.release();
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }

    return file;
}

AudioFormatManagerEx& formats()
{
    auto* manager = AudioFormatManagerEx::getInstance();
    manager->registerFrameworkFormats();
    return *manager;
}

PartClient::PartClient (ResourceManager* cache, bool clientNeedsData)
    : ResourceClient (cache)
    , needsData (clientNeedsData)
{
}

void PartClient::load (const juce::File& newFile)
{
    file = newFile;
    md5 = juce::MD5 (file).toHexString();
    getResource (true);
}

Resource* PartClient::createResource()
{
    if (formats().openCheckedReader (file, lastError) == nullptr)
        return nullptr;

    ++created;
    return new AudioDataPart (file, md5);
}

bool PartClient::useResource (Resource* offered)
{
    ++offers;

    if (offered == nullptr)
        return true;

    auto* part = dynamic_cast<AudioDataPart*> (offered);
    // With needsData false a part without a buffer will do, but file, digest and load error still
    // count.
    return part != nullptr && part->matchesFile (file, md5) && part->getLoadError().isEmpty()
           && (part->getBuffer() != nullptr || ! needsData);
}
} // namespace vrakt::test
