#pragma once

#include "framework/fx/MultiFXChainElement.h"
#include "framework/model/DBParameter.h"

/** Harmonic saturation as a chain element: "Soft" and "Agressive" add a soft-clipped square of the
    signal (even harmonics), "Full" adds a tanh of envelope followers of a shaped copy; "mix" sets the
    amount, and the added component never carries DC. */
class Saturation final : public MultiFXChainElement
{
public:
    enum Type
    {
        off = 0,
        soft = 1,
        agressive = 2,
        full = 3
    };

    Saturation();
    ~Saturation() override;

    /** Redesigns the smoothing and the DC blockers for the rate and clears the smoothing states; the
        blockers keep their history. A rate that is not a positive number is refused. */
    void oversampledRateChanged (double rate) override;

    void processOversampled (SSE2Buffer& block, TwoLane* state) override;

    DBParameter& getThresholdParameter() noexcept { return threshold; }
    SimpleParameter& getTypeParameter() noexcept { return type; }
    PercentageParameter& getMixParameter() noexcept { return mix; }

private:
    /** First-order high pass with its pole at the coefficient c: y = c y' + x - x'. */
    struct DCBlocker
    {
        TwoLane process (TwoLane x, TwoLane c) noexcept;
        TwoLane previousInput { 0.0 }, previousOutput { 0.0 };
    };

    void processEvenHarmonics (SSE2Buffer& block, double amount, double smoothing) noexcept;
    void processFull (SSE2Buffer& block, double amount) noexcept;

    DBParameter threshold { "threshold", -128.0, 128.0, 0.0 };
    SimpleParameter type { "type", 0.0, 3.0, 3.0 };
    PercentageParameter mix { "mix", 0.0, 0.0, 1.0 };

    // An element told no rate yet runs as at 44.1 kHz rather than on undefined coefficients.
    double dcCoefficient = 0.999;
    double lowPassWeight = 0.01, fastWeight = 0.5, slowWeight = 0.001, softWeight = 0.1;

    TwoLane low { 0.0 }, fastEnvelope { 0.0 }, slowEnvelope { 0.0 }, shapedEnvelope { 0.0 };
    DCBlocker squareBlocker, outputBlocker, addedBlocker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Saturation)
};
