#pragma once

#include "framework/dsp/SSE2Buffer.h"
#include "framework/dsp/filters/Biquad.h"

#include <vector>

namespace Dsp
{
/** The Direct Form I history of one second-order section: scalar for channel blocks, two-lane for stereo frames. */
class DirectFormI final
{
public:
    DirectFormI();

    DirectFormI (DirectFormI&&) noexcept = default;
    DirectFormI& operator= (DirectFormI&&) noexcept = default;

    void reset() noexcept;

    /** One sample through the stage; offset is added to the output (the cascade's first stage only). */
    template <bool withOffset>
    double process (double in, const BiquadStage& s, double offset) noexcept
    {
        double out = s.b0 * in + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
        if constexpr (withOffset)
            out += offset;

        x2 = x1;
        y2 = y1;
        x1 = in;
        y1 = out;
        return out;
    }

    /** The same on both lanes of a stereo frame, the coefficients and the offset broadcast to both. */
    template <bool withOffset>
    TwoLane processFrame (TwoLane in, const BiquadStage& s, TwoLane offset) noexcept
    {
        TwoLane* h = stereoHistory.getData();
        const TwoLane feedBack = TwoLane (s.a2) * h[y2Frame] + TwoLane (s.a1) * h[y1Frame];
        const TwoLane direct = TwoLane (s.b0) * in;

        TwoLane out;
        if constexpr (withOffset)
            out = offset + direct + TwoLane (s.b1) * h[x1Frame] + TwoLane (s.b2) * h[x2Frame] - feedBack;
        else
            out = direct + TwoLane (s.b1) * h[x1Frame] + TwoLane (s.b2) * h[x2Frame] - feedBack;

        h[x2Frame] = h[x1Frame];
        h[y2Frame] = h[y1Frame];
        h[x1Frame] = in;
        h[y1Frame] = out;
        return out;
    }

private:
    // The frames of the stereo history: x[n-1], x[n-2], y[n-1], y[n-2].
    static constexpr int x1Frame = 0, x2Frame = 1, y1Frame = 2, y2Frame = 3;

    SSE2Buffer stereoHistory { 4 };
    double x2 = 0.0, y2 = 0.0, x1 = 0.0, y1 = 0.0;

    JUCE_DECLARE_NON_COPYABLE (DirectFormI)
};

/** One channel's history for a cascade: a section history per stage and the alternating anti-denormal offset. */
class CascadeHistory final
{
public:
    explicit CascadeHistory (int maxStages);

    CascadeHistory (CascadeHistory&&) noexcept = default;
    CascadeHistory& operator= (CascadeHistory&&) noexcept = default;

    /** Clears the sections; the offset keeps its sign. */
    void reset() noexcept;

    double process (double in, const BiquadStage* stages, int numStages) noexcept;
    TwoLane processFrame (TwoLane in, const BiquadStage* stages, int numStages) noexcept;

private:
    double nextOffset() noexcept { return denormalOffset = -denormalOffset; }

    double denormalOffset = 1.0e-8;
    std::vector<DirectFormI> sections;

    JUCE_DECLARE_NON_COPYABLE (CascadeHistory)
};
} // namespace Dsp
