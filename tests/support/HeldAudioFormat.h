/*
 * Lets a test stop a reader in the middle of a read and decide when it goes on. A reader signals
 * entered, blocks on release, then fills the buffers with a made-up wave without touching its
 * stream. Both events belong to the format and are shared by its readers, so the format must
 * outlive them.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace vrakt::test
{
/** A format whose readers hold every read until it is let go, to stand for a slow disk or for peaks still
    being made: two channels at 44.1 kHz of a square wave of ±level (silence at 0). */
struct HeldAudioFormat final : juce::AudioFormat
{
    HeldAudioFormat (const juce::String& extension, juce::int64 lengthInSamples, float level)
        : juce::AudioFormat (juce::String ("held"), extension)
        , length (lengthInSamples)
        , squareLevel (level)
    {
    }

    juce::Array<int> getPossibleSampleRates() override { return { 44100 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    struct Reader final : juce::AudioFormatReader
    {
        Reader (juce::InputStream* in, HeldAudioFormat& f)
            : juce::AudioFormatReader (in, "held")
            , format (f)
        {
            sampleRate = 44100.0;
            bitsPerSample = 32;
            usesFloatingPointData = true;
            numChannels = 2;
            lengthInSamples = f.length;
        }

        // The sign alternates from the start of each call, whatever the file position: a level of
        // 0.5 gives 0.5, -0.5, 0.5 and so on. The int buffers are filled as floats because the
        // reader declares floating-point data, and null channels are skipped.
        bool readSamples (int* const* dest, int numDest, int startOffset, juce::int64, int numSamples) override
        {
            format.entered.signal();
            // Waits without a time-out: the reading thread stays here until the test signals
            // release.
            format.release.wait (-1);

            for (int c = 0; c < numDest; ++c)
                if (auto* to = reinterpret_cast<float*> (dest[c]))
                    for (int i = 0; i < numSamples; ++i)
                        to[startOffset + i] = (i % 2) == 0 ? format.squareLevel : -format.squareLevel;

            return true;
        }

        HeldAudioFormat& format;
    };

    juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool) override { return new Reader (in, *this); }

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    const juce::int64 length;
    const float squareLevel;
    // The release event is manual-reset, so one signal lets every later read through until it is
    // reset; entered resets itself after one wait.
    juce::WaitableEvent entered, release { true };
};
} // namespace vrakt::test
