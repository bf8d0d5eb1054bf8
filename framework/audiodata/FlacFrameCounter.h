#pragma once

#include <juce_core/juce_core.h>

/** Counts the sample frames a FLAC file really decodes to: its header's total is only a claim, and past
    the last frame the reader delivers silence without a word. */
class FlacFrameCounter final
{
public:
    /** The frames decoded, stopping once limit is reached; -1 when the file cannot be decoded at all. */
    static juce::int64 countDecodedFrames (const juce::File& file, juce::int64 limit);

private:
    FlacFrameCounter() = delete;
};
