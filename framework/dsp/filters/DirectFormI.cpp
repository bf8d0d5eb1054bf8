/*
 * Runs samples or stereo frames through a cascade, the output of one stage feeding the next and
 * each section keeping its own history.
 */
#include "framework/dsp/filters/DirectFormI.h"

namespace Dsp
{
DirectFormI::DirectFormI() { stereoHistory.clear(); }

void DirectFormI::reset() noexcept
{
    // Scalar samples and stereo frames have separate state in a section, so both are cleared.
    stereoHistory.clear();
    x2 = y2 = x1 = y1 = 0.0;
}

CascadeHistory::CascadeHistory (int maxStages)
{
    jassert (maxStages > 0);
    sections.resize ((size_t) maxStages);
}

void CascadeHistory::reset() noexcept
{
    for (auto& s : sections)
        s.reset();
}

double CascadeHistory::process (double in, const BiquadStage* stages, int numStages) noexcept
{
    jassert (numStages >= 1 && numStages <= (int) sections.size());

    // The offset changes sign on every call: it keeps the feedback out of denormals during
    // silence, yet averages to zero.
    double out = sections[0].process<true> (in, stages[0], nextOffset());
    for (int i = 1; i < numStages; ++i)
        out = sections[(size_t) i].process<false> (out, stages[i], 0.0);
    return out;
}

TwoLane CascadeHistory::processFrame (TwoLane in, const BiquadStage* stages, int numStages) noexcept
{
    jassert (numStages >= 1 && numStages <= (int) sections.size());

    TwoLane out = sections[0].processFrame<true> (in, stages[0], TwoLane (nextOffset()));
    for (int i = 1; i < numStages; ++i)
        out = sections[(size_t) i].processFrame<false> (out, stages[i], TwoLane());
    return out;
}
} // namespace Dsp
