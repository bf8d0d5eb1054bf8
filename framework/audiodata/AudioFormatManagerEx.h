#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

/** The process-wide audio-format manager through which every audio file of the program is decoded. */
class AudioFormatManagerEx final : public juce::DeletedAtShutdown,
                                   public juce::AudioFormatManager
{
public:
    ~AudioFormatManagerEx() override;

    /** Registers WAV (the default), AIFF, FLAC, Ogg Vorbis and the platform's decoder, unless some
        format is registered already. */
    void registerFrameworkFormats();

    bool canHandleFile (const juce::File& file) const;
    juce::StringArray filterAudioFiles (const juce::StringArray& paths) const;

    /** Every registered extension as "*.ext;" in registration order, e.g. "*.wav;*.bwf;". */
    juce::String getWildcards() const;

    /** Asks for an audio file ("open audio file"); the non-existent file when cancelled or not audio. */
    juce::File chooseAudioFile();

    /** The one way the program opens audio: a reader on the file only when the file can be read safely
        and sensibly; otherwise null with the reason in error.

        Refused: a file no format reads, a header that states no channels or no finite positive rate, a
        rate outside minSampleRate to maxSampleRate, a bit depth the format does not define, WAV or AIFF
        frames wider than maxUncompressedFrameBytes, more than maxChannels channels, no samples, a length
        of maxLengthInSamples or more, and a length the file's size cannot hold. */
    std::unique_ptr<juce::AudioFormatReader> openCheckedReader (const juce::File& file, juce::String& error);

    /** The same for a file whose extension names no format (a peak cache): any format that reads its
        content opens it. */
    std::unique_ptr<juce::AudioFormatReader> openCheckedReaderByContent (const juce::File& file, juce::String& error);

    /** Lengths at or above this are refused: sample positions are ints. */
    static constexpr juce::int64 maxLengthInSamples = (juce::int64) 1 << 31;

    /** Channels above this are refused: it keeps every writer the program uses (JUCE's hold 255 channel
        pointers) and every channel layout it makes within what JUCE handles, the peak cache's included. */
    static constexpr int maxChannels = 64;

    /** JUCE's WAV and AIFF readers copy through a buffer of this many bytes per pass: a wider frame reads
        nothing, pass after pass, for ever. */
    static constexpr int maxUncompressedFrameBytes = 5760;

    /** The sample rates read: below or above them lie only damaged headers. */
    static constexpr double minSampleRate = 1000.0;
    static constexpr double maxSampleRate = 768000.0;

    // getInstance makes the instance on first use; asked from inside its own construction it answers null.
    JUCE_DECLARE_SINGLETON (AudioFormatManagerEx, false)

private:
    AudioFormatManagerEx() = default;

    void registerPlatformDecoder();

    static std::unique_ptr<juce::AudioFormatReader> checkReader (std::unique_ptr<juce::AudioFormatReader> reader, const juce::File& file, juce::String& error);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFormatManagerEx)
};
