#pragma once

#include "framework/dsp/TwoLane.h"

#include <juce_core/juce_core.h>

/** A growable array of 16-byte aligned stereo frames; lane 0 holds the right channel, lane 1 the left. */
class SSE2Buffer final
{
public:
    /** Holds numFrames frames whose values are left as they come from the heap. */
    explicit SSE2Buffer (int numFrames = 0);
    ~SSE2Buffer();

    SSE2Buffer (SSE2Buffer&& other) noexcept;
    SSE2Buffer& operator= (SSE2Buffer&& other) noexcept;

    int getSize() const noexcept { return size; }
    int getCapacity() const noexcept { return capacity; }

    TwoLane* getData() noexcept { return frames; }
    const TwoLane* getData() const noexcept { return frames; }

    /** The frames as 2 * size doubles, the form the FFT takes. */
    double* getDoubles() noexcept { return reinterpret_cast<double*> (frames); }
    const double* getDoubles() const noexcept { return reinterpret_cast<const double*> (frames); }

    TwoLane& operator[] (int index) noexcept
    {
        jassert (juce::isPositiveAndBelow (index, size));
        return frames[index];
    }
    const TwoLane& operator[] (int index) const noexcept
    {
        jassert (juce::isPositiveAndBelow (index, size));
        return frames[index];
    }

    /** Frame values are unspecified afterwards; storage only grows. */
    void setSize (int numFrames);
    /** Keeps the frames in use; storage only grows. */
    void setSizeKeepingContents (int numFrames);

    void clear() noexcept;
    void swapWith (SSE2Buffer& other) noexcept;

    /** Growing an array the audio thread uses, in two steps: withRoomFor gets the memory on the
        calling thread, and takeRoomFrom, under the owner's lock, moves this array's frames into it
        and swaps it in when it is roomier, allocating nothing. The array handed back holds the old
        memory, to be freed outside the lock. */
    static SSE2Buffer withRoomFor (int numFrames);
    void takeRoomFrom (SSE2Buffer& roomy) noexcept;

    /** Copies the source's frames into this array, which the caller has sized to hold them. */
    void copyFrom (const SSE2Buffer& source) noexcept;

    /** Fills the first numFrames frames from a float channel pair, putting the second channel in lane 0. */
    void copyFromChannels (const float* first, const float* second, int numFrames) noexcept;
    /** Writes the first numFrames frames back: lane 1 to the first channel, lane 0 to the second. */
    void copyToChannels (float* first, float* second, int numFrames) const noexcept;

private:
    static TwoLane* allocate (int numFrames);
    static void release (TwoLane* data) noexcept;

    int size = 0;
    int capacity = 0;
    TwoLane* frames = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SSE2Buffer)
};
