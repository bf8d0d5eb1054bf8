#include "framework/audiodata/AudioFormatManagerEx.h"

#include "framework/model/AudioThreadLocks.h"

#include "framework/model/DialogService.h"

JUCE_IMPLEMENT_SINGLETON (AudioFormatManagerEx)

namespace
{
// Uncompressed containers give an exact bound: the sample frames cannot need more bytes than the file has
// beyond its smallest possible header.
constexpr juce::int64 minimumWavHeaderBytes = 44;
constexpr juce::int64 minimumAiffHeaderBytes = 54;

// Compressed streams have no exact bound; even digital silence does not pack more frames into one byte.
constexpr juce::int64 maxCompressedFramesPerByte = 4096;
} // namespace

AudioFormatManagerEx::~AudioFormatManagerEx()
{
    clearSingletonInstance();
}

void AudioFormatManagerEx::registerFrameworkFormats()
{
    if (getNumKnownFormats() > 0)
        return;

    registerFormat (new juce::WavAudioFormat(), true);
    registerFormat (new juce::AiffAudioFormat(), false);
    registerFormat (new juce::FlacAudioFormat(), false);
    registerFormat (new juce::OggVorbisAudioFormat(), false);
    registerPlatformDecoder();
}

void AudioFormatManagerEx::registerPlatformDecoder()
{
#if JUCE_MAC || JUCE_IOS
    registerFormat (new juce::CoreAudioFormat(), false);
#elif JUCE_WINDOWS && JUCE_USE_WINDOWS_MEDIA_FORMAT
    registerFormat (new juce::WindowsMediaAudioFormat(), false);
#endif
    // Elsewhere the system offers no decoder: the formats registered before it cover the files.
}

bool AudioFormatManagerEx::canHandleFile (const juce::File& file) const
{
    for (int i = 0; i < getNumKnownFormats(); ++i)
    {
        auto* format = getKnownFormat (i);

        if (format->canHandleFile (file) && format->getFormatName().isNotEmpty())
            return true;
    }

    return false;
}

juce::StringArray AudioFormatManagerEx::filterAudioFiles (const juce::StringArray& paths) const
{
    juce::StringArray accepted;

    for (auto& path : paths)
        if (canHandleFile (juce::File (path)))
            accepted.add (path);

    return accepted;
}

juce::String AudioFormatManagerEx::getWildcards() const
{
    juce::StringArray extensions;

    for (int i = 0; i < getNumKnownFormats(); ++i)
        extensions.addArray (getKnownFormat (i)->getFileExtensions());

    if (extensions.isEmpty())
        return {};

    return "*" + extensions.joinIntoString (";*") + ";";
}

juce::File AudioFormatManagerEx::chooseAudioFile()
{
    DialogService::FileRequest request;
    request.title = "open audio file";
    request.initialFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    request.patterns = getWildcards();

    const auto chosen = DialogService::getCurrent().chooseFile (request);
    return canHandleFile (chosen) ? chosen : juce::File();
}

std::unique_ptr<juce::AudioFormatReader> AudioFormatManagerEx::openCheckedReader (const juce::File& file, juce::String& error)
{
    VRAKT_EXPECT_NO_AUDIO_LOCK ("opening an audio file");
    error.clear();

    if (! file.existsAsFile())
    {
        error = "file not found: " + file.getFullPathName();
        return {};
    }

    std::unique_ptr<juce::AudioFormatReader> reader (createReaderFor (file));

    if (reader == nullptr)
    {
        error = "not a readable audio file: " + file.getFullPathName();
        return {};
    }

    const auto length = reader->lengthInSamples;
    const auto fileBytes = file.getSize();
    const auto frameBytes = (juce::int64) reader->numChannels * (juce::int64) ((reader->bitsPerSample + 7) / 8);
    auto* format = findFormatForFileExtension (file.getFileExtension());
    const bool isWav = dynamic_cast<juce::WavAudioFormat*> (format) != nullptr;
    const bool isAiff = dynamic_cast<juce::AiffAudioFormat*> (format) != nullptr;

    juce::int64 capacity = fileBytes * maxCompressedFramesPerByte;

    if ((isWav || isAiff) && frameBytes > 0)
        capacity = juce::jmax ((juce::int64) 0, fileBytes - (isWav ? minimumWavHeaderBytes : minimumAiffHeaderBytes)) / frameBytes;

    if (reader->numChannels <= 0 || ! std::isfinite (reader->sampleRate) || reader->sampleRate <= 0)
        error = "the audio file's header is damaged: " + file.getFullPathName();
    else if (length <= 0)
        error = "the audio file holds no samples: " + file.getFullPathName();
    else if (length >= maxLengthInSamples)
        error = "the audio file is too long to load: " + file.getFullPathName();
    else if (length > capacity)
        error = "the audio file is shorter than its header says (truncated?): " + file.getFullPathName();
    else
        return reader;

    return {};
}
