#pragma once

#include "framework/dsp/SSE2Buffer.h"

/** The memory of one polyphase half-band 2x stage (two chains of five first-order all-passes), both lanes. */
struct HalfBandStageState final
{
    static constexpr int numSections = 5;

    struct Chain
    {
        TwoLane previousInput { 0.0 };
        TwoLane previousOutputs[numSections] { TwoLane (0.0), TwoLane (0.0), TwoLane (0.0), TwoLane (0.0), TwoLane (0.0) };
    };

    HalfBandStageState() = default;
    HalfBandStageState (HalfBandStageState&&) noexcept = default;
    HalfBandStageState& operator= (HalfBandStageState&&) noexcept = default;

    void reset() noexcept { *this = HalfBandStageState(); }

    /** The loops a stage runs: both chains in one wide vector where the processor has one, or the two-lane
        loops every x86-64 runs. Both give the same bits. */
    enum class Kernels
    {
        widest,
        baseline
    };

    /** Twice the input's frames: the even ones from chain A, the odd ones from chain B. */
    void interpolate (const SSE2Buffer& in, SSE2Buffer& out, Kernels kernels = Kernels::widest);

    /** Half the input's frames (an odd last frame is dropped): chain A of each even frame plus chain B's output
        for the odd frame before it, halved. */
    void decimate (const SSE2Buffer& in, SSE2Buffer& out, Kernels kernels = Kernels::widest);

    Chain a, b;

private:
    JUCE_DECLARE_NON_COPYABLE (HalfBandStageState)
};
