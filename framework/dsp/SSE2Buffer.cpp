/*
 * Owns the heap block behind an array of stereo frames and tracks the frames in use apart from the
 * room allocated. A resize within the capacity changes the size alone, so pointers into the block
 * stay valid; growing past it moves to a new block. Nothing here locks, so threads sharing a
 * buffer must do so themselves.
 */
#include "framework/dsp/SSE2Buffer.h"

#include <algorithm>
#include <new>
#include <utility>

SSE2Buffer::SSE2Buffer (int numFrames)
{
    jassert (numFrames >= 0);
    setSize (numFrames);
}

SSE2Buffer::~SSE2Buffer() { release (frames); }

SSE2Buffer::SSE2Buffer (SSE2Buffer&& other) noexcept
    : size (std::exchange (other.size, 0))
    , capacity (std::exchange (other.capacity, 0))
    , frames (std::exchange (other.frames, nullptr))
{
}

SSE2Buffer& SSE2Buffer::operator= (SSE2Buffer&& other) noexcept
{
    // The temporary frees this array's former block on return; a self-move gets its own frames
    // back through the swap.
    SSE2Buffer moved (std::move (other));
    swapWith (moved);
    return *this;
}

// Aligned operator new rather than malloc, so that the allocation counters of the tests see a buffer growing
// where it should not.
TwoLane* SSE2Buffer::allocate (int numFrames)
{
    return static_cast<TwoLane*> (::operator new ((size_t) numFrames * sizeof (TwoLane), std::align_val_t (alignof (TwoLane))));
}

void SSE2Buffer::release (TwoLane* data) noexcept
{
    // Memory from the aligned operator new must go back through the aligned delete.
    if (data != nullptr)
        ::operator delete (data, std::align_val_t (alignof (TwoLane)));
}

void SSE2Buffer::setSize (int numFrames)
{
    jassert (numFrames >= 0);
    numFrames = std::max (0, numFrames);

    if (capacity < numFrames)
    {
        release (std::exchange (frames, nullptr));
        capacity = 0;
        frames = allocate (numFrames);
        capacity = numFrames;
    }

    size = numFrames;
}

SSE2Buffer SSE2Buffer::withRoomFor (int numFrames)
{
    SSE2Buffer roomy (numFrames);
    // Drops the size to 0 but keeps the capacity.
    roomy.setSize (0);
    return roomy;
}

void SSE2Buffer::takeRoomFrom (SSE2Buffer& roomy) noexcept
{
    if (roomy.capacity <= capacity)
        return;

    // Fits without allocating, as size is at most capacity, which is below roomy's.
    roomy.size = size;
    std::copy (frames, frames + size, roomy.frames);
    swapWith (roomy);
}

void SSE2Buffer::setSizeKeepingContents (int numFrames)
{
    jassert (numFrames >= 0);
    numFrames = std::max (0, numFrames);

    if (capacity < numFrames)
    {
        // Allocating first leaves the array intact if this throws. Growing 3 frames to 6 copies 3
        // and leaves the last 3 unspecified.
        auto* grown = allocate (numFrames);
        std::copy (frames, frames + size, grown);
        release (std::exchange (frames, grown));
        capacity = numFrames;
    }

    size = numFrames;
}

void SSE2Buffer::clear() noexcept { std::fill (frames, frames + size, TwoLane (0.0)); }

void SSE2Buffer::swapWith (SSE2Buffer& other) noexcept
{
    std::swap (size, other.size);
    std::swap (capacity, other.capacity);
    std::swap (frames, other.frames);
}

void SSE2Buffer::copyFrom (const SSE2Buffer& source) noexcept
{
    jassert (source.size <= size);
    // Frames past the source's end keep their values.
    std::copy (source.frames, source.frames + std::min (size, source.size), frames);
}

void SSE2Buffer::copyFromChannels (const float* first, const float* second, int numFrames) noexcept
{
    jassert (numFrames <= size);

    // TwoLane takes lane 0 first, hence second before first.
    for (int i = 0; i < numFrames; ++i)
        frames[i] = TwoLane ((double) second[i], (double) first[i]);
}

void SSE2Buffer::copyToChannels (float* first, float* second, int numFrames) const noexcept
{
    jassert (numFrames <= size);

    for (int i = 0; i < numFrames; ++i)
    {
        first[i] = (float) frames[i].lane1();
        second[i] = (float) frames[i].lane0();
    }
}
