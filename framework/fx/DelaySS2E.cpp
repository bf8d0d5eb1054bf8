/*
 * Delays frames in place, with one index as both the read and the write position of the ring.
 */
#include "framework/fx/DelaySS2E.h"

#include <utility>

void DelaySS2E::setLength (int numFrames)
{
    ring.setSize (juce::jmax (0, numFrames));
    ring.clear();
    writeIndex = 0;
}

void DelaySS2E::process (SSE2Buffer& frames) noexcept
{
    const auto length = ring.getSize();

    // An empty ring delays nothing, and the modulo below needs a length above 0.
    if (length == 0)
        return;

    auto* held = ring.getData();
    auto* data = frames.getData();

    for (int i = 0; i < frames.getSize(); ++i)
    {
        std::swap (data[i], held[writeIndex]);
        writeIndex = (writeIndex + 1) % length;
    }
}
