#pragma once

#include "framework/dsp/SSE2Buffer.h"
#include "framework/frame/MultiClientAudioSampleBuffer.h"

/** A node's work buffer: the port-style channels plus the stereo frame arrays and mono sample buffers a
    node needs to take a block to another rate and back. */
class OverSampledBuffer final : public MultiClientAudioSampleBuffer<float>
{
public:
    /** One stereo frame array of an oversampling stage. */
    struct FrameRecord
    {
        SSE2Buffer frames;
    };

    OverSampledBuffer() = default;

    juce::AudioSampleBuffer& getSampleBuffer (int index) noexcept { return sampleBuffers[index]; }
    juce::OwnedArray<FrameRecord>& getFrameRecords (int index) noexcept { return frameRecords[index]; }

private:
    // Declared in this order so that the frame arrays go first, then the sample buffers, then the channels.
    juce::AudioSampleBuffer sampleBuffers[2] { { 1, 0 }, { 1, 0 } };
    juce::OwnedArray<FrameRecord> frameRecords[2];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverSampledBuffer)
};
