#pragma once

#include "framework/fx/BiquadPeakEQCoeffs.h"
#include "framework/fx/MultiFXChainElement.h"
#include "framework/model/SteppedParameter.h"
#include "framework/model/TargetChannelParameter.h"

#include <limits>

/** One band of a parametric EQ as a chain element: its cookbook section run over the chain's
    oversampled stereo frames, with a gain-dependent Q, a channel choice and a frequency range. */
class EQBand : public MultiFXChainElement, public BiquadPeakEQCoeffs
{
public:
    EQBand();
    ~EQBand() override;

    void releaseResources() override {}
    /** Zeroes the history; frame 4 holds the angular frequency and the gain factor. */
    void clearState (TwoLane* state) override;
    void processOversampled (SSE2Buffer& block, TwoLane* state) override;

    /** The section is designed for the rate it runs at, the oversampled one. */
    void oversampledRateChanged (double oversampledRate) override;

    /** The width's Q; a peak's grows with its gain as far as "gainQinteraction" says. */
    virtual double getEffectiveQ() const;
    double getGainRange() const override { return 15.0; }
    /** Whether the band runs its section (rather than a design of the filter library). */
    virtual bool usesBiquadPath() const { return true; }
    virtual bool isAudible() const { return MuteSoloItem::isAudible(); }

    using BiquadPeakEQCoeffs::recalculate;
    /** Keeps the channel choice's channel current, then recomputes the section. */
    void recalculate() override;

    double getMinFrequency() const override { return minimumFrequency; }
    double getMaxFrequency() const override { return maximumFrequency; }
    double getQ() const override { return getEffectiveQ(); }

    /** The frequency parameter maps its next value with the new range; nothing is recomputed.
        A range that is not 0 < min < max is refused. */
    void setFrequencyRange (double minHz, double maxHz);

    void setFrequency (double normalised);
    void setGain (double value);

    TargetChannelParameter& getChannelParameter() noexcept { return channel; }
    PercentageParameter& getGainQInteractionParameter() noexcept { return gainQInteraction; }
    SteppedParameter& getPassesParameter() noexcept { return passes; }

    /** Runs a section over frames, both lanes at once, from and into the given history. */
    static void filterFrames (const BiquadSection& section, TwoLane* frames, int numFrames, TwoLane& x1, TwoLane& x2, TwoLane& y1, TwoLane& y2) noexcept;

    /** Frames of the state: x[n-1], x[n-2], y[n-1], y[n-2], then (angular frequency, gain factor). */
    static constexpr int numStateFrames = 5;

private:
    TargetChannelParameter channel;
    PercentageParameter gainQInteraction { "gainQinteraction", 0.0, 0.0, 2.0 };
    SteppedParameter passes { "passes", 1, 8, 1, false };
    double minimumFrequency = 20.0;
    double maximumFrequency = 20000.0;
    /** The channel value the channel was last rounded from. */
    double roundedChannelValue = std::numeric_limits<double>::quiet_NaN();

    JUCE_DECLARE_WEAK_REFERENCEABLE (EQBand)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBand)
};
