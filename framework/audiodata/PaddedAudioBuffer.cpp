/*
 * Allocates each channel once and lays a view over its middle without copying: length 100 with
 * margin 4 takes 108 samples, and view sample 0 is storage sample 4.
 */
#include "framework/audiodata/PaddedAudioBuffer.h"

PaddedAudioBuffer::PaddedAudioBuffer (int numChannels, int length, int marginSamples)
    : storage (numChannels, length + 2 * marginSamples)
    , margin (marginSamples)
{
    std::vector<float*> channels ((size_t) numChannels);

    for (int c = 0; c < numChannels; ++c)
    {
        storage.clear (c, 0, margin);
        storage.clear (c, margin + length, margin);
        channels[(size_t) c] = storage.getWritePointer (c) + margin;
    }

    view.setDataToReferTo (channels.data(), numChannels, length);
}
