#pragma once

#include "framework/dsp/SSE2Buffer.h"
#include "framework/model/DBParameter.h"
#include "framework/model/PercentageParameter.h"
#include "framework/model/RatioParameter.h"

/** The level detector of a dynamic band: per frame, the peak of both channels in dB above the
    threshold, smoothed by one pole with an attack and a release. It also writes the read-outs of
    its "attack" and "release" controls: the setting followed by the time it gives. */
class StripComp final : public ParameterTextConverter,
                        public ParameterInteractionListener
{
public:
    StripComp();
    ~StripComp() override;

    /** Ignores rates that are not positive and finite; a new rate starts the envelope from 0. */
    void setSampleRate (double rate);
    double getSampleRate() const noexcept { return sampleRate; }

    /** One envelope frame (dB above the threshold, both lanes equal) per detector frame; the
        envelope array must hold at least as many. The envelope carries over between calls. */
    void computeEnvelope (const SSE2Buffer& detector, SSE2Buffer& envelope) noexcept;

    /** The one-pole weights of the last envelope per frame, each in 0..1. */
    double getAttackCoefficient() const noexcept;
    double getReleaseCoefficient() const noexcept;

    /** The read-out of "attack" and "release"; empty for any other parameter. */
    juce::String getValueText (const Parameter& p) const override;

    /** Alt held on "makeup": the press clears both level slots, the release sets the makeup to
        their difference. Nothing here fills the slots, so the gesture stays inert. */
    void parameterMouseDown (Parameter* p, const juce::MouseEvent& e) override;
    void parameterMouseUp (Parameter* p, const juce::MouseEvent& e) override;

    SimpleParameter& getMsParameter() noexcept { return ms; }
    PercentageParameter& getAttackParameter() noexcept { return attack; }
    PercentageParameter& getReleaseParameter() noexcept { return release; }
    RatioParameter& getRatioParameter() noexcept { return ratio; }
    DBParameter& getThresholdParameter() noexcept { return threshold; }
    PercentageParameter& getHardnessParameter() noexcept { return hardness; }
    DBParameter& getMakeupParameter() noexcept { return makeup; }
    PercentageParameter& getMixParameter() noexcept { return mix; }

    /** The smoothed level the next block starts from, in dB. */
    double getEnvelope() const noexcept { return envelopeState.lane0(); }

    static constexpr double defaultSampleRate = 44100.0;

private:
    SimpleParameter ms { "ms", 0.0, 1.0, 0.0 };
    PercentageParameter attack { "attack", 0.0, 0.0, 1.0 };
    PercentageParameter release { "release", 0.3, 0.0, 1.0 };
    RatioParameter ratio { "ratio", 0.0 };
    DBParameter threshold { "threshold", -50.0, 0.0, 0.0 };
    PercentageParameter hardness { "hardness", 0.75, 0.0, 1.0 };
    DBParameter makeup { "makeup", 0.0, 36.0, 0.0 };
    PercentageParameter mix { "mix", 1.0, 0.0, 1.0 };

    double sampleRate = defaultSampleRate;
    TwoLane envelopeState { 0.0 };
    // The makeup gesture's level slots: the reference level and the measured one.
    TwoLane referenceLevel { 0.0 }, measuredLevel { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StripComp)
};
