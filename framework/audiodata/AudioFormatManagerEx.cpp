/*
 * Registers the audio decoders once, tells which files they claim to handle, and opens files only
 * after testing what their headers state. Both open calls take the same path: the file must exist,
 * JUCE makes a reader for it, and checkReader either hands that reader back or drops it and leaves
 * the reason in error. The formats have to be registered first, because the filter, the wildcards
 * and the readers all work from the registered list.
 */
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
    // JUCE deletes this object at shutdown, so the static instance pointer is cleared here;
    // otherwise it would go on pointing at freed memory.
    clearSingletonInstance();
}

void AudioFormatManagerEx::registerFrameworkFormats()
{
    // A repeated call changes nothing, so no format is listed twice.
    if (getNumKnownFormats() > 0)
        return;

    // The manager owns the formats and tries them in this order. The platform's decoder comes
    // last, so where several formats share an extension, the ones above it get the file first.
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

// Nothing is decoded here, so a file accepted by this test can still be refused when it is opened.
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

    // The extensions carry their own dot, so ".wav" and ".flac" join to ".wav;*.flac", and the
    // outer pieces complete it to "*.wav;*.flac;".
    return "*" + extensions.joinIntoString (";*") + ";";
}

juce::File AudioFormatManagerEx::chooseAudioFile()
{
    DialogService::FileRequest request;
    request.title = "open audio file";
    request.initialFile = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    request.patterns = getWildcards();

    const auto chosen = DialogService::getCurrent().chooseFile (request);
    // The choice is tested again, so the result does not depend on the dialog having kept to the
    // patterns.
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

    // Given a file, JUCE asks only the formats that claim its extension.
    return checkReader (std::unique_ptr<juce::AudioFormatReader> (createReaderFor (file)), file, error);
}

std::unique_ptr<juce::AudioFormatReader> AudioFormatManagerEx::openCheckedReaderByContent (const juce::File& file, juce::String& error)
{
    VRAKT_EXPECT_NO_AUDIO_LOCK ("opening an audio file");
    error.clear();

    if (! file.existsAsFile())
    {
        error = "file not found: " + file.getFullPathName();
        return {};
    }

    // Given a stream, JUCE has no name to go by and offers the content to each format in turn.
    return checkReader (std::unique_ptr<juce::AudioFormatReader> (createReaderFor (file.createInputStream())), file, error);
}

std::unique_ptr<juce::AudioFormatReader> AudioFormatManagerEx::checkReader (std::unique_ptr<juce::AudioFormatReader> reader, const juce::File& file, juce::String& error)
{
    if (reader == nullptr)
    {
        error = "not a readable audio file: " + file.getFullPathName();
        return {};
    }

    static const auto wavName = juce::WavAudioFormat().getFormatName();
    static const auto aiffName = juce::AiffAudioFormat().getFormatName();
    static const auto flacName = juce::FlacAudioFormat().getFormatName();

    // What decodes the file is what its header is judged by: a ".wav" may hold Ogg Vorbis.
    const auto formatName = reader->getFormatName();
    const bool isWav = formatName == wavName;
    const bool isAiff = formatName == aiffName;
    const bool isFlac = formatName == flacName;

    const auto length = reader->lengthInSamples;
    const auto fileBytes = file.getSize();
    const auto rate = reader->sampleRate;
    const auto channels = (juce::int64) reader->numChannels;
    const auto bits = (int) reader->bitsPerSample;
    // Bits round up to whole bytes: 12-bit stereo takes 2 × 2 = 4 bytes a frame.
    const auto frameBytes = channels * (juce::int64) ((bits + 7) / 8);

    bool bitsDefined = bits >= 1 && bits <= 32;

    if (isWav || isAiff)
        bitsDefined = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    else if (isFlac)
        bitsDefined = bits >= 4 && bits <= 32;

    // This loose bound stands for compressed formats: a file of 1,000 bytes may claim up to
    // 4,096,000 frames.
    juce::int64 capacity = fileBytes * maxCompressedFramesPerByte;

    // A 16-bit stereo WAV of 1,044 bytes holds at most (1044 - 44) / 4 = 250 frames, so a header
    // claiming 251 is refused below. The frameBytes test avoids dividing by zero when the header
    // gives no channels or bits, and jmax makes the capacity 0 for a file smaller than its header.
    if ((isWav || isAiff) && frameBytes > 0)
        capacity = juce::jmax ((juce::int64) 0, fileBytes - (isWav ? minimumWavHeaderBytes : minimumAiffHeaderBytes)) / frameBytes;

    const auto name = file.getFullPathName();

    // The first failing test names the reason, so the order matters: the rate is known to be
    // finite before it is compared with the range, and frame width is tested before the channel
    // count so that very wide frames get their own message.
    if (channels <= 0 || ! std::isfinite (rate) || rate <= 0)
        error = "the audio file's header is damaged: " + name;
    else if (rate < minSampleRate || rate > maxSampleRate)
        error = "the audio file's sample rate of " + juce::String (rate) + " Hz is outside " + juce::String (minSampleRate) + " to " + juce::String (maxSampleRate) + " Hz: " + name;
    else if (! bitsDefined)
        error = "the audio file's bit depth of " + juce::String (bits) + " is not one its format defines: " + name;
    else if ((isWav || isAiff) && frameBytes > maxUncompressedFrameBytes)
        error = "the audio file's frames of " + juce::String (channels) + " channels are wider than its reader can read: " + name;
    else if (channels > maxChannels)
        error = "the audio file has " + juce::String (channels) + " channels, more than the " + juce::String (maxChannels) + " that are read: " + name;
    else if (length <= 0)
        error = "the audio file holds no samples: " + name;
    else if (length >= maxLengthInSamples)
        error = "the audio file is too long to load: " + name;
    else if (length > capacity)
        error = "the audio file is shorter than its header says (truncated?): " + name;
    else
        return reader;

    // Each refusal ends here, and the reader, owned by this call, is destroyed on return.
    return {};
}
