#pragma once

#include "framework/dsp/SSE2Buffer.h"

/** A ring of stereo frames that holds a signal back by its length: the dry path of an effect whose
    processing has latency. */
class DelaySS2E final
{
public:
    DelaySS2E() = default;

    int getLength() const noexcept { return ring.getSize(); }

    /** Takes the new length (the storage grows when short), zeroes the ring and starts again at its
        first frame. */
    void setLength (int numFrames);

    /** Exchanges each frame in turn with the ring's, so the frames come out getLength frames late. */
    void process (SSE2Buffer& frames) noexcept;

private:
    SSE2Buffer ring;
    int writeIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelaySS2E)
};
