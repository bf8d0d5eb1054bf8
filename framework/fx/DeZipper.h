#pragma once

#include "framework/dsp/TwoLane.h"
#include "framework/model/PercentageParameter.h"

/** One-pole smoother of a control value: each step moves the value the fraction a of the way to
    its target, with a = 44100 / rate x speed, so that a speed means the same time at any rate.
    Every smoother of the system steps through step (value, target, a, b). */
class DeZipper final : public ParamaterRecalculator
{
public:
    DeZipper();
    ~DeZipper() override;

    /** A rate that is not a positive number is refused. */
    void setSampleRate (double rate);
    double getSampleRate() const noexcept { return sampleRate; }

    /** Derives a and b from the speed and the rate. */
    void recalculate (Parameter& changed) override;

    PercentageParameter& getSpeedParameter() noexcept { return speed; }

    /** The target weight of a speed at a rate, kept within [0, 1] so the step never overshoots. */
    static double targetWeightFor (double speed, double sampleRate) noexcept;

    static double step (double value, double target, double a, double b) noexcept { return b * value + a * target; }
    static TwoLane step (TwoLane value, TwoLane target, double a, double b) noexcept { return TwoLane (b) * value + TwoLane (a) * target; }

    /** One sample's step towards the target; answers the new value. */
    double step() noexcept { return value = step (value, target, a, b); }

    /** One step towards a target of the caller's own; the stored target stays. */
    double stepTowards (double ownTarget) noexcept { return value = step (value, ownTarget, a, b); }

    double getA() const noexcept { return a; }
    double getB() const noexcept { return b; }

    double getValue() const noexcept { return value; }
    void setValue (double newValue) noexcept { value = newValue; }
    double getTarget() const noexcept { return target; }
    void setTarget (double newTarget) noexcept { target = newTarget; }

private:
    void updateWeights() noexcept;

    PercentageParameter speed { "speed", 0.0, 0.0, 1.0 };
    double b = 1.0;
    double a = 0.0;
    double value = 0.0;
    double sampleRate = 44100.0;
    double target = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeZipper)
};
