/*
 * Turns a speed and a sample rate into the two weights of the smoothing step; a new rate and a
 * changed speed both end in updateWeights.
 */
#include "framework/fx/DeZipper.h"

#include <cmath>

namespace
{
constexpr double referenceRate = 44100.0;
}

DeZipper::DeZipper()
{
    speed.setIconName ("clock");
    // The speed designs the step: a document must not push it outside its range.
    speed.setClampedOnRead (true);
    speed.setRecalculator (this);
}

DeZipper::~DeZipper() = default;

double DeZipper::targetWeightFor (double speedValue, double rate) noexcept
{
    // At 88200 Hz a speed of 0.5 gives 0.25, half the step for twice the steps.
    const double weight = referenceRate / rate * speedValue;

    if (! std::isfinite (weight))
        return 0.0;

    return juce::jlimit (0.0, 1.0, weight);
}

void DeZipper::setSampleRate (double rate)
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return;

    sampleRate = rate;
    updateWeights();
}

void DeZipper::recalculate (Parameter&)
{
    updateWeights();
}

void DeZipper::updateWeights() noexcept
{
    a = targetWeightFor (speed.getValue(), sampleRate);
    // The weights sum to 1, so a value at its target stays there.
    b = 1.0 - a;
}
