#include "framework/fx/Saturation.h"

#include "framework/fx/DeZipper.h"

#include <cmath>

namespace
{
// Below this the exponential underflows to 0 anyway; stopping here keeps log (0) out.
constexpr double smallestLogarithm = -708.3964185322641;

double powerOf1_1 (double v) noexcept
{
    const double logarithm = 1.1 * std::log (std::abs (v));
    return logarithm > smallestLogarithm ? std::exp (logarithm) : 0.0;
}

TwoLane tanhOf (TwoLane x) noexcept { return { std::tanh (x.lane0()), std::tanh (x.lane1()) }; }

TwoLane smooth (TwoLane state, TwoLane target, double weight) noexcept { return DeZipper::step (state, target, weight, 1.0 - weight); }
} // namespace

Saturation::Saturation()
    : MultiFXChainElement (0, "Saturation")
{
    setName ("Saturation");

    type.setDescription ("saturation type");
    // The type picks the smoothing a frame is shaped with: a document may not leave the four modes.
    type.setClampedOnRead (true);

    const char* const names[] = { "Off", "Soft", "Agressive", "Full" };
    for (int value = off; value <= full; ++value)
        type.addOption (new ParameterOption (names[value], juce::String(), value));

    auto& list = getParameterList();
    list.addParameter (&threshold);
    list.addParameter (&type);
    list.addParameter (&mix);
}

Saturation::~Saturation()
{
    // The parameters are members: the list must not delete them.
    getParameterList().releaseAll();
}

void Saturation::oversampledRateChanged (double rate)
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return;

    dcCoefficient = juce::jlimit (0.0, 1.0, 1.0 - 44.1 / rate);
    lowPassWeight = DeZipper::targetWeightFor (0.01, rate);
    fastWeight = DeZipper::targetWeightFor (0.5, rate);
    slowWeight = DeZipper::targetWeightFor (0.001, rate);
    softWeight = DeZipper::targetWeightFor (0.1, rate);

    low = fastEnvelope = slowEnvelope = shapedEnvelope = TwoLane (0.0);
}

TwoLane Saturation::DCBlocker::process (TwoLane x, TwoLane c) noexcept
{
    previousOutput = c * previousOutput + (x - previousInput);
    previousInput = x;
    return previousOutput;
}

void Saturation::processOversampled (SSE2Buffer& block, TwoLane*)
{
    const int mode = juce::jlimit ((int) off, (int) full, juce::roundToInt (type.getValue()));
    const double amount = mix.getValue();

    if (mode == off || amount == 0.0 || block.getSize() == 0)
        return;

    if (mode == full)
        processFull (block, amount);
    else
        processEvenHarmonics (block, amount, mode == soft ? softWeight : 1.0);
}

void Saturation::processEvenHarmonics (SSE2Buffer& block, double amount, double smoothing) noexcept
{
    const TwoLane drive (std::pow (amount, 5.0));
    const TwoLane c (dcCoefficient);
    auto* frames = block.getData();

    for (int i = 0; i < block.getSize(); ++i)
    {
        const auto u = frames[i];
        const auto y = drive * squareBlocker.process (u * u, c);
        const auto clipped = y / (TwoLane::abs (y) + twoLane::one());
        low = smooth (low, clipped, smoothing);

        // The dry part passes the blocker too, so nothing of the square's DC is left.
        frames[i] = outputBlocker.process (low + u, c);
    }
}

void Saturation::processFull (SSE2Buffer& block, double amount) noexcept
{
    const TwoLane gain (amount * amount);
    const TwoLane c (dcCoefficient);
    auto* frames = block.getData();

    for (int i = 0; i < block.getSize(); ++i)
    {
        const auto u = frames[i];
        low = smooth (low, u, lowPassWeight);

        const auto v = tanhOf (u + twoLane::half() * low);
        const TwoLane p (powerOf1_1 (v.lane0()), powerOf1_1 (v.lane1()));
        fastEnvelope = smooth (fastEnvelope, p, fastWeight);
        slowEnvelope = smooth (slowEnvelope, p, slowWeight);
        shapedEnvelope = smooth (shapedEnvelope, TwoLane (10.0) * fastEnvelope * slowEnvelope, fastWeight);

        // tanh of an envelope is never negative: without its own blocker it would shift the signal.
        frames[i] = u + addedBlocker.process (gain * tanhOf (shapedEnvelope), c);
    }
}
