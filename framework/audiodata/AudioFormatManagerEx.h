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

    /** Opens a reader on the file only when the layout its header states is one the file can hold;
        otherwise answers null with the reason in error. */
    std::unique_ptr<juce::AudioFormatReader> openCheckedReader (const juce::File& file, juce::String& error);

    /** Lengths at or above this are refused: sample positions are ints. */
    static constexpr juce::int64 maxLengthInSamples = (juce::int64) 1 << 31;

    // getInstance makes the instance on first use; asked from inside its own construction it answers null.
    JUCE_DECLARE_SINGLETON (AudioFormatManagerEx, false)

private:
    AudioFormatManagerEx() = default;

    void registerPlatformDecoder();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioFormatManagerEx)
};
