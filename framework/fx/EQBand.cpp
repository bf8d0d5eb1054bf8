#include "framework/fx/EQBand.h"

#include "framework/model/Translate.h"

#include <cmath>

namespace
{
constexpr int x1Frame = 0, x2Frame = 1, y1Frame = 2, y2Frame = 3, targetsFrame = 4;
}

EQBand::EQBand()
    : MultiFXChainElement (numStateFrames, "EQBand")
    , BiquadPeakEQCoeffs (0)
{
    setName ("EQBand");

    gainQInteraction.setIconName ("gainQ");
    gainQInteraction.setRecalculator (this);
    gainQInteraction.setDescription ("gain-Q-interaction");
    // It scales the Q a filter is designed with.
    gainQInteraction.setClampedOnRead (true);

    channel.setRecalculator (this);
    channel.setExtraText (Translate::getInstance()->getText ("EQBand", 3));

    getGainParameter().setMinimum (-1.0);
    getGainParameter().setMaximum (1.0);

    auto& list = getParameterList();
    list.addParameter (&getFrequencyParameter());
    list.addParameter (&getGainParameter());
    list.addParameter (&getWidthParameter());
    list.addParameter (&getTypeParameter());
    list.addParameter (&gainQInteraction);

    attachXmlObject (&channel);
}

EQBand::~EQBand()
{
    // The parameters are members: the list must not delete them.
    getParameterList().releaseAll();
    masterReference.clear();
}

void EQBand::oversampledRateChanged (double oversampledRate)
{
    setSampleRate (oversampledRate);
}

void EQBand::clearState (TwoLane* state)
{
    for (int i = x1Frame; i <= y2Frame; ++i)
        state[i] = TwoLane (0.0);

    const auto& section = getSection();
    state[targetsFrame] = TwoLane (section.angularFrequency, section.gainFactor);
}

void EQBand::processOversampled (SSE2Buffer& block, TwoLane* state)
{
    // One whole section for the whole block.
    filterFrames (getSectionForProcessing(), block.getData(), block.getSize(), state[x1Frame], state[x2Frame], state[y1Frame], state[y2Frame]);
}

void EQBand::filterFrames (const BiquadSection& section, TwoLane* frames, int numFrames, TwoLane& x1State, TwoLane& x2State, TwoLane& y1State, TwoLane& y2State) noexcept
{
    const TwoLane b0 (section.b0), b1 (section.b1), b2 (section.b2), a1 (section.a1), a2 (section.a2);

    // Three frames per step: each output of the step is its inputs' part plus a multiple of the
    // two outputs before the step, so the outputs wait on one multiply and two additions per three
    // frames instead of a multiply and a subtraction per frame. y[n + k] = g[k] + p[k] y1 + q[k] y2.
    const double c1 = section.a1, c2 = section.a2;
    const double p1 = c1 * c1 - c2, q1 = c1 * c2;
    const TwoLane p0 (-c1), q0 (-c2), pp1 (p1), qq1 (q1), pp2 (-c1 * p1 + c2 * c1), qq2 (-c1 * q1 + c2 * c2);

    // Locals: the frames written below could alias the caller's history.
    TwoLane x1 = x1State, x2 = x2State, y1 = y1State, y2 = y2State;
    const int numTriples = numFrames / 3;

    for (int t = 0; t < numTriples; ++t)
    {
        TwoLane* f = frames + 3 * t;
        const TwoLane u0 = f[0], u1 = f[1], u2 = f[2];
        const TwoLane g0 = b0 * u0 + b1 * x1 + b2 * x2;
        const TwoLane g1 = (b0 * u1 + b1 * u0 + b2 * x1) - a1 * g0;
        const TwoLane g2 = ((b0 * u2 + b1 * u1 + b2 * u0) - a2 * g0) - a1 * g1;
        const TwoLane y0 = g0 + (p0 * y1 + q0 * y2);
        const TwoLane ya = g1 + (pp1 * y1 + qq1 * y2);
        const TwoLane yb = g2 + (pp2 * y1 + qq2 * y2);
        f[0] = y0;
        f[1] = ya;
        f[2] = yb;
        x2 = u1;
        x1 = u2;
        y2 = ya;
        y1 = yb;
    }

    for (int i = 3 * numTriples; i < numFrames; ++i)
    {
        const TwoLane x = frames[i];
        const TwoLane y = ((b0 * x + b1 * x1 + b2 * x2) - a2 * y2) - a1 * y1;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        frames[i] = y;
    }

    x1State = x1;
    x2State = x2;
    y1State = y1;
    y2State = y2;
}

double EQBand::getEffectiveQ() const
{
    const double q = getWidthParameter().getQ();

    if (getCurrentType() != (int) BandType::peak)
        return q;

    return q * (1.0 + std::abs (getGainDb()) * gainQInteraction.getValue() / 24.0);
}

void EQBand::recalculate()
{
    // A frequency glide recalculates every block at an unchanged channel.
    const double channelValue = channel.getValue();

    if (channelValue != roundedChannelValue)
    {
        roundedChannelValue = channelValue;
        channel.setChannel ((int) Parameter::roundHalfToEven (channelValue));
    }

    BiquadPeakEQCoeffs::recalculate();
}

void EQBand::setFrequencyRange (double minHz, double maxHz)
{
    // The axis is logarithmic: anything else would map every value to NaN.
    if (! (minHz > 0.0 && maxHz > minHz && std::isfinite (maxHz)))
        return;

    minimumFrequency = minHz;
    maximumFrequency = maxHz;
}

void EQBand::setFrequency (double normalised)
{
    if (normalised != getFrequencyParameter().getValue())
        getFrequencyParameter().setValue (normalised, nullptr, {}, true);
}

void EQBand::setGain (double value)
{
    if (value != getGainParameter().getValue())
        getGainParameter().setValue (value, nullptr, {}, true);
}
