#include "modules/eq/StripComp.h"

#include <cmath>

namespace
{
// The coefficients were tuned at 88.2 kHz: other rates scale the step by this much.
constexpr double tuningRate = 88200.0;

// Below the tuning rate small settings would give a weight outside 0..1, so that the envelope
// overshoots (twice the level at 44.1 kHz, attack 0) or rings.
double clampWeight (double c) noexcept { return juce::jlimit (0.0, 1.0, c); }

// Steps of the one-pole smoother that bring a 12 dB step to 11.9 dB; a weight that moves nothing
// would never get there, so the count is capped at a minute of the fastest rate anyone runs.
int samplesToSettle (double d) noexcept
{
    constexpr int cap = 60 * 768000;
    double s = 0.0;
    int n = 0;

    do
    {
        s = s * (1.0 - d) + 12.0 * d;
        ++n;
    } while (s < 11.9 && n < cap);

    return n;
}
} // namespace

StripComp::StripComp()
{
    ms.setIconName ("ms");
    ms.addOption (new ParameterOption ("L/R", juce::String(), 0.0));
    ms.addOption (new ParameterOption ("M/S", juce::String(), 1.0));
    attack.setIconName ("attack");
    release.setIconName ("release");
    ratio.setIconName ("ratio");
    threshold.setIconName ("threshold");
    hardness.setIconName ("knee");
    makeup.setIconName ("makeup");
    mix.setIconName ("percentage");

    attack.setTextConverter (this);
    release.setTextConverter (this);
    makeup.addInteractionListener (this);
}

StripComp::~StripComp()
{
    makeup.removeInteractionListener (this);
    attack.setTextConverter (nullptr);
    release.setTextConverter (nullptr);
}

//==============================================================================
void StripComp::setSampleRate (double rate)
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return;

    sampleRate = rate;
    envelopeState = referenceLevel = measuredLevel = TwoLane (0.0);
}

double StripComp::getAttackCoefficient() const noexcept
{
    const double k = tuningRate / sampleRate;
    const double a = attack.getValue();
    const double root = std::sqrt (a);
    return clampWeight (1.0 - k * (root * (1.0 - std::pow (0.6 * a, 0.0001)) + (1.0 - root) * (1.0 - std::pow (0.99 * a, 0.007))));
}

double StripComp::getReleaseCoefficient() const noexcept
{
    const double k = tuningRate / sampleRate;
    return clampWeight (1.0 - k * (1.0 - std::pow (0.95 * release.getValue() + 0.001, 0.0001)));
}

void StripComp::computeEnvelope (const SSE2Buffer& detector, SSE2Buffer& envelope) noexcept
{
    const int n = juce::jmin (detector.getSize(), envelope.getSize());

    if (n == 0)
        return;

    const TwoLane attackWeight (getAttackCoefficient()), releaseWeight (getReleaseCoefficient());
    const TwoLane one = twoLane::one();
    const double inverseThreshold = 1.0 / threshold.getLinearGain();
    const auto* in = detector.getData();
    auto* out = envelope.getData();
    TwoLane e = envelopeState;

    for (int i = 0; i < n; ++i)
    {
        const TwoLane peak = TwoLane::abs (in[i]);
        const double m = juce::jmax (juce::jmax (peak.lane0(), peak.lane1()) * inverseThreshold, 1e-200);
        // Both lanes take the same level, so one logarithm serves them.
        const TwoLane x (juce::jmax (20.0 * std::log10 (m), 0.0));
        // Equality counts as falling, whichever weight it picks changes nothing then.
        const TwoLane c = x.lane0() <= e.lane0() ? releaseWeight : attackWeight;
        e = c * e + (one - c) * x;
        out[i] = e;
    }

    envelopeState = e;
}

//==============================================================================
juce::String StripComp::getValueText (const Parameter& p) const
{
    double d = 0.0;

    if (&p == &attack)
        d = 1.0 - getAttackCoefficient();
    else if (&p == &release)
        d = 1.0 - getReleaseCoefficient();
    else
        return {};

    const double time = samplesToSettle (d) / sampleRate * 1000.0;
    return static_cast<const PercentageParameter&> (p).PercentageParameter::getValueText (p) + " (" + juce::String (time, 2) + "ms)";
}

void StripComp::parameterMouseDown (Parameter* p, const juce::MouseEvent& e)
{
    if (p == &makeup && e.mods.isAltDown())
        referenceLevel = measuredLevel = TwoLane (0.0);
}

void StripComp::parameterMouseUp (Parameter* p, const juce::MouseEvent& e)
{
    if (p != &makeup || ! e.mods.isAltDown() || referenceLevel.lane1() == 0.0)
        return;

    // The louder channel of the measurement, the left one on a tie.
    const bool left = measuredLevel.lane1() >= measuredLevel.lane0();
    const double reference = left ? referenceLevel.lane1() : referenceLevel.lane0();
    const double measured = left ? measuredLevel.lane1() : measuredLevel.lane0();
    makeup.setValue (20.0 * std::log10 (reference) - 20.0 * std::log10 (measured), nullptr, {}, true);
}
