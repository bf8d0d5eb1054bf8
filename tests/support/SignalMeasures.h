#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vrakt::test
{
/** The frequency of channel 0 from its rising zero crossings over the whole buffer; 0 with fewer than two. */
inline double measureFrequency (const juce::AudioBuffer<float>& b, double rate)
{
    const auto* x = b.getReadPointer (0);
    int first = -1, last = -1, count = 0;

    for (int i = 1; i < b.getNumSamples(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            if (first < 0)
                first = i;

            last = i;
            ++count;
        }

    return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}
} // namespace vrakt::test
