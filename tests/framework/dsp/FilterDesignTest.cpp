/*
 * Checks filter designs against closed-form gains, exact pole and zero positions, and a second run
 * of the same filter along another path. Parameter arrays built by two small helpers go into a
 * design, a signal is filtered in place, and the output is correlated, compared or examined sample
 * by sample. The glide tests depend on call order: the first parameter set applies at once, and a
 * later change starts a transition that only advances as samples are processed. Random inputs use
 * fixed seeds, so a failure repeats exactly.
 */
#include "framework/dsp/SSE2Buffer.h"
#include "framework/dsp/filters/Filters.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using namespace Dsp;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr double rate = 48000.0;
// About 0.7071, or -3.01 dB: the gain of a Butterworth filter at its cutoff at any order. It is
// also the size of the real part of the second-order prototype's poles.
const double halfPower = std::sqrt (0.5);

using LowPass1 = SmoothedFilterDesign<Butterworth::Design::LowPass<1>>;
using HighPass1 = SmoothedFilterDesign<Butterworth::Design::HighPass<1>>;
using HighPass3 = SmoothedFilterDesign<Butterworth::Design::HighPass<3>>;

// The slot order is what the design reads: rate, order, cutoff. The glide tests read the cutoff
// back from slot 2, so the two must stay in step.
FilterParams butterworthParams (double sampleRate, int order, double cutoff)
{
    FilterParams p;
    p[0] = sampleRate;
    p[1] = order;
    p[2] = cutoff;
    p[3] = 0.7; // further band values the design does not read
    return p;
}

// The rate is fixed at 48 kHz here. For the shelves and the peak, the third value is the gain in
// dB; the band pass and notch cases leave the fourth at zero.
FilterParams rbjParams (double centre, double third, double fourth = 0.0)
{
    FilterParams p;
    p[0] = rate;
    p[1] = centre;
    p[2] = third;
    p[3] = fourth;
    return p;
}

/** The steady-state gain at a normalised frequency, measured by filtering a cosine through the double path. */
double measuredGain (Filter& filter, double frequency)
{
    // The first 24000 samples are left out so that the start-up transient can die away. The 48000
    // measured samples are one second at the test rate, so any whole number of hertz completes
    // whole cycles (200 Hz gives 200) and the sine and cosine sums do not leak into each other.
    constexpr int settle = 24000, measure = 48000;
    std::vector<double> signal (settle + measure);
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = std::cos (2.0 * pi * frequency * (double) n);

    // Processing is in place through an array of channel pointers, so afterwards the signal holds
    // the filter's output.
    double* channels[] = { signal.data() };
    filter.process ((int) signal.size(), channels);

    // An output A cos (wn + phi) correlates to A * measure / 2 * cos (phi) and -A * measure / 2 *
    // sin (phi). The root of the summed squares is A * measure / 2 whatever the phase, and scaling
    // by 2 / measure leaves A.
    double inPhase = 0.0, quadrature = 0.0;
    for (int n = settle; n < settle + measure; ++n)
    {
        inPhase += signal[(size_t) n] * std::cos (2.0 * pi * frequency * n);
        quadrature += signal[(size_t) n] * std::sin (2.0 * pi * frequency * n);
    }

    // At 0 Hz and at the Nyquist frequency the reference has no quadrature part and twice the power.
    const bool edge = frequency == 0.0 || frequency == 0.5;
    // The exact comparison behind the edge flag works because 0 / 48000 and 24000 / 48000 are
    // exactly 0.0 and 0.5 in floating point.
    return std::sqrt (inPhase * inPhase + quadrature * quadrature) * (edge ? 1.0 : 2.0) / measure;
}

/** The digital Butterworth high pass's closed form, on the frequency axis the bilinear transform bends. */
double warpedHighPassGain (int order, double cutoffHz, double frequencyHz)
{
    // Both frequencies go through the tangent because the bilinear transform warps them. For order
    // 3, 1000 Hz cutoff and 500 Hz the ratio is about 2.0021 and the gain about 0.1236; the
    // unwarped ratio of 2 would give 0.1240, which is outside the 1e-4 tolerance.
    const double ratio = std::tan (pi * cutoffHz / rate) / std::tan (pi * frequencyHz / rate);
    return 1.0 / std::sqrt (1.0 + std::pow (ratio, 2 * order));
}

// An aggregate filled by position, so the member order must match the cases listed below.
struct ResponseCase
{
    const char* name;
    // A factory rather than a filter: test parameters must be copyable, which a unique_ptr is not,
    // and each run gets a fresh filter without history.
    std::function<std::unique_ptr<Filter>()> make;
    FilterParams params;
    double frequencyHz;
    // A linear gain, not decibels.
    double expectedGain;
};

// Found by argument-dependent lookup, so it must stay in the namespace of ResponseCase. Without it
// a failing case would be printed as raw bytes.
void PrintTo (const ResponseCase& c, std::ostream* os) { *os << c.name << " at " << c.frequencyHz << " Hz"; }

class MeasuredResponse : public ::testing::TestWithParam<ResponseCase>
{
};

// The design type cannot be deduced and has to be named at the call. The std::function converts
// the returned pointer to one to the Filter base, so cases of different designs fit in one table.
template <class Design>
std::function<std::unique_ptr<Filter>()> maker()
{
    // 480 samples are 10 ms at 48 kHz. That glide does not come into play, as these filters
    // receive their parameters only once.
    return []
    { return std::make_unique<SmoothedFilterDesign<Design>> (480); };
}
} // namespace

TEST_P (MeasuredResponse, FilteringGivesTheDesignedGain)
{
    const auto& c = GetParam();
    auto filter = c.make();
    filter->setParams (c.params);

    // Cycles per sample, the unit that response() takes: 1000 Hz becomes about 0.0208 and Nyquist
    // 0.5.
    const double f = c.frequencyHz / rate;
    const double gain = measuredGain (*filter, f);
    EXPECT_NEAR (gain, c.expectedGain, 1.0e-4);
    // Compared with the measured gain rather than the expected one, so this fails when the
    // displayed curve and the audio path disagree.
    EXPECT_NEAR (std::abs (filter->response (f)), gain, 1.0e-4) << "the response curve shows what the filter does";
}

// The designs are probed where the gain is known without running them: 0 Hz, the cutoff or centre,
// and Nyquist. In the names, "2 of 3" means order 2 in a design whose maximum order is 3. Decibels
// become linear gains by 10^(dB / 20): +6 dB is about 1.995, -12 dB about 0.251 and +9 dB about
// 2.818.
INSTANTIATE_TEST_SUITE_P (
    Designs,
    MeasuredResponse,
    ::testing::Values (
        ResponseCase { "low pass 1", maker<Butterworth::Design::LowPass<1>>(), butterworthParams (rate, 1, 1000.0), 0.0, 1.0 },
        ResponseCase { "low pass 1", maker<Butterworth::Design::LowPass<1>>(), butterworthParams (rate, 1, 1000.0), 1000.0, halfPower },
        ResponseCase { "low pass 1", maker<Butterworth::Design::LowPass<1>>(), butterworthParams (rate, 1, 1000.0), 24000.0, 0.0 },
        ResponseCase { "high pass 1 of 1", maker<Butterworth::Design::HighPass<1>>(), butterworthParams (rate, 1, 3000.0), 0.0, 0.0 },
        ResponseCase { "high pass 1 of 1", maker<Butterworth::Design::HighPass<1>>(), butterworthParams (rate, 1, 3000.0), 3000.0, halfPower },
        ResponseCase { "high pass 1 of 1", maker<Butterworth::Design::HighPass<1>>(), butterworthParams (rate, 1, 3000.0), 24000.0, 1.0 },
        ResponseCase { "high pass 2 of 3", maker<Butterworth::Design::HighPass<3>>(), butterworthParams (rate, 2, 200.0), 0.0, 0.0 },
        ResponseCase { "high pass 2 of 3", maker<Butterworth::Design::HighPass<3>>(), butterworthParams (rate, 2, 200.0), 200.0, halfPower },
        ResponseCase { "high pass 2 of 3", maker<Butterworth::Design::HighPass<3>>(), butterworthParams (rate, 2, 200.0), 24000.0, 1.0 },
        ResponseCase { "high pass 3 of 3", maker<Butterworth::Design::HighPass<3>>(), butterworthParams (rate, 3, 1000.0), 0.0, 0.0 },
        ResponseCase { "high pass 3 of 3", maker<Butterworth::Design::HighPass<3>>(), butterworthParams (rate, 3, 1000.0), 1000.0, halfPower },
        ResponseCase { "high pass 3 of 3", maker<Butterworth::Design::HighPass<3>>(), butterworthParams (rate, 3, 1000.0), 500.0, warpedHighPassGain (3, 1000.0, 500.0) },
        ResponseCase { "high pass 3 of 3", maker<Butterworth::Design::HighPass<3>>(), butterworthParams (rate, 3, 1000.0), 24000.0, 1.0 },
        ResponseCase { "peaking +6 dB", maker<RBJ::Design::BandShelf>(), rbjParams (2000.0, 6.0, 1.0), 2000.0, std::pow (10.0, 6.0 / 20.0) },
        ResponseCase { "peaking +6 dB", maker<RBJ::Design::BandShelf>(), rbjParams (2000.0, 6.0, 1.0), 0.0, 1.0 },
        ResponseCase { "low shelf -12 dB", maker<RBJ::Design::LowShelf>(), rbjParams (300.0, -12.0, 1.0), 0.0, std::pow (10.0, -12.0 / 20.0) },
        ResponseCase { "low shelf -12 dB", maker<RBJ::Design::LowShelf>(), rbjParams (300.0, -12.0, 1.0), 24000.0, 1.0 },
        ResponseCase { "high shelf +9 dB", maker<RBJ::Design::HighShelf>(), rbjParams (5000.0, 9.0, 1.0), 24000.0, std::pow (10.0, 9.0 / 20.0) },
        ResponseCase { "high shelf +9 dB", maker<RBJ::Design::HighShelf>(), rbjParams (5000.0, 9.0, 1.0), 0.0, 1.0 },
        ResponseCase { "band pass", maker<RBJ::Design::BandPass2>(), rbjParams (1500.0, 2.0), 1500.0, 1.0 },
        ResponseCase { "band pass", maker<RBJ::Design::BandPass2>(), rbjParams (1500.0, 2.0), 0.0, 0.0 },
        ResponseCase { "notch", maker<RBJ::Design::BandStop>(), rbjParams (1500.0, 2.0), 1500.0, 0.0 },
        ResponseCase { "notch", maker<RBJ::Design::BandStop>(), rbjParams (1500.0, 2.0), 24000.0, 1.0 }));

TEST (ButterworthDesign, StagesAndNormalisation)
{
    LowPass1 lowPass (441);
    lowPass.setParams (butterworthParams (44100.0, 1, 2000.0));
    ASSERT_EQ (lowPass.getPoleZeros().size(), 1u);
    EXPECT_TRUE (lowPass.getPoleZeros()[0].isSinglePole());
    EXPECT_DOUBLE_EQ (std::abs (lowPass.response (0.0)), 1.0);

    HighPass3 highPass (441);
    highPass.setParams (butterworthParams (44100.0, 3, 2000.0));
    const auto roots = highPass.getPoleZeros();
    // Order 3 takes two entries, the conjugate pair first and the single real pole last.
    ASSERT_EQ (roots.size(), 2u);
    EXPECT_FALSE (roots[0].isSinglePole());
    EXPECT_TRUE (roots[1].isSinglePole());
    // A zero at z = 1 is what blocks 0 Hz.
    EXPECT_EQ (roots[1].zero1, Complex (1.0, 0.0));

    // The one-pole high-pass section puts its zero's negative in b0: gain -1 at the Nyquist frequency.
    const auto nyquist = highPass.response (0.5);
    EXPECT_NEAR (nyquist.real(), -1.0, 1.0e-12);
    EXPECT_NEAR (nyquist.imag(), 0.0, 1.0e-12);

    // The name does not depend on the maximum order given as template argument.
    EXPECT_EQ (highPass.getName(), HighPass1 (441).getName());
    EXPECT_EQ (highPass.getKind(), FilterKind::highPass);
    EXPECT_EQ (lowPass.getKind(), FilterKind::lowPass);
    EXPECT_EQ (highPass.getNumChannels(), 1);
}

TEST (ButterworthDesign, AnUprightHighPassKeepsThePolarityOfItsPassbandAtEveryOrder)
{
    for (const int order : { 1, 2, 3 })
    {
        SCOPED_TRACE (order);
        // The bare designs are used here, without smoothing, so response() reflects the parameters
        // just set.
        Butterworth::Design::HighPass<3> plain;
        Butterworth::Design::UprightHighPass<3> upright;
        const auto p = butterworthParams (rate, order, 1000.0);
        plain.setParams (p);
        upright.setParams (p);

        const auto nyquist = upright.response (0.5);
        EXPECT_NEAR (nyquist.real(), 1.0, 1.0e-12);
        EXPECT_NEAR (nyquist.imag(), 0.0, 1.0e-12);

        // The same magnitude everywhere, and only the odd orders turned over.
        for (const double f : { 0.001, 0.02, 0.1, 0.3 })
        {
            EXPECT_NEAR (std::abs (upright.response (f)), std::abs (plain.response (f)), 1.0e-12);
            // For orders 1 and 3 the upright response must equal the plain one times -1, for order
            // 2 the plain one itself. Taking the magnitude of the complex difference checks phase
            // as well as level.
            EXPECT_NEAR (std::abs (upright.response (f) - ((order & 1) != 0 ? -1.0 : 1.0) * plain.response (f)), 0.0, 1.0e-12);
        }

        // Well inside the passband the output follows the input, not its inverse.
        SmoothedFilterDesign<Butterworth::Design::UprightHighPass<3>> filter (0);
        // The test tone lies at a quarter of the rate, 12 kHz, far above the 1 kHz cutoff.
        filter.setParams (p);
        std::vector<double> x (4000);
        for (size_t n = 0; n < x.size(); ++n)
            x[n] = std::cos (2.0 * pi * 0.25 * (double) n);
        // A copy, because filtering is in place and the untouched input is needed for the
        // correlation.
        auto y = x;
        double* channels[] = { y.data() };
        filter.process ((int) y.size(), channels);
        double correlation = 0.0;
        for (size_t n = 2000; n < x.size(); ++n)
            correlation += x[n] * y[n];
        // Over the last 2000 samples the cosine's squares sum to 1000, so an output equal to the
        // input gives 1 and an inverted one -1. The remaining phase shift lowers this to about
        // 0.991 at order 3, so a higher cutoff would fall below the limit.
        EXPECT_GT (correlation / 1000.0, 0.99);
    }
}

TEST (ButterworthDesign, PrototypeIsRebuiltOnlyForAnotherOrder)
{
    Butterworth::Design::HighPass<3> design;
    design.setParams (butterworthParams (44100.0, 3, 500.0));
    // Held by reference across the later setParams calls, so the checks below watch one object
    // change.
    const auto& prototype = design.getPrototype();
    ASSERT_EQ (prototype.getNumPoles(), 3);
    const auto firstPole = prototype[0].pole1;
    // The analogue prototype has its poles on the unit circle: for order 3 a pair at 120 degrees
    // either side of the positive real axis, and one at -1.
    EXPECT_NEAR (std::abs (firstPole), 1.0, 1.0e-15);
    EXPECT_EQ (prototype[1].pole1, Complex (-1.0, 0.0));

    design.setParams (butterworthParams (44100.0, 3, 900.0));
    EXPECT_EQ (prototype.getNumPoles(), 3);
    EXPECT_EQ (prototype[0].pole1, firstPole);

    design.setParams (butterworthParams (44100.0, 2, 900.0));
    EXPECT_EQ (prototype.getNumPoles(), 2);
    EXPECT_EQ (prototype.getDesignedOrder(), 2);
    // Order 2 puts the pair at 135 degrees, hence a real part of -0.7071.
    EXPECT_NEAR (prototype[0].pole1.real(), -halfPower, 1.0e-15);
}

TEST (BiquadStage, OnePoleReadsBackItsRoots)
{
    BiquadStage stage;
    // The arguments are the pole, then the zero. The resulting numerator, -1 + z^-1, vanishes at z
    // = 1.
    stage.setOnePole (0.5, 1.0);
    EXPECT_EQ (stage.getB0(), -1.0);
    EXPECT_EQ (stage.getB1(), 1.0);

    const auto back = stage.getStageRoots();
    EXPECT_EQ (back.roots.pole1, Complex (0.5, 0.0));
    EXPECT_EQ (back.roots.zero1, Complex (1.0, 0.0));
    EXPECT_TRUE (back.roots.isSinglePole());

    // A conjugate pair goes in and comes back out.
    const Complex pole = std::polar (0.9, 0.3), zero (-1.0, 0.0);
    stage.setTwoPole (pole, zero, std::conj (pole), zero);
    const auto pair = stage.getStageRoots();
    // The pair comes back in the other order, with the negative imaginary part first.
    EXPECT_NEAR (std::abs (pair.roots.pole1 - std::conj (pole)), 0.0, 1.0e-12);
    EXPECT_NEAR (std::abs (pair.roots.pole2 - pole), 0.0, 1.0e-12);
    // The tolerance is looser because both zeros sit at -1. Solving for a double root turns a
    // rounding error near 1e-16 into one near its square root, 1e-8.
    EXPECT_NEAR (std::abs (pair.roots.zero1 - zero), 0.0, 1.0e-6);
}

TEST (CascadeHistory, OffsetAlternatesAcrossResetsAndPathsKeepSeparateHistories)
{
    BiquadStage passThrough;
    CascadeHistory history (1);
    // With a stage that changes nothing and an input of zero, the output is the offset itself.
    EXPECT_EQ (history.process (0.0, &passThrough, 1), -1.0e-8);
    EXPECT_EQ (history.process (0.0, &passThrough, 1), 1.0e-8);
    EXPECT_EQ (history.process (0.0, &passThrough, 1), -1.0e-8);
    history.reset();
    // Three samples gave -, +, -, so the fourth is +. A reset that also restarted the alternation
    // would give - here.
    EXPECT_EQ (history.process (0.0, &passThrough, 1), 1.0e-8);

    Butterworth::Design::HighPass<3> design;
    design.setParams (butterworthParams (44100.0, 3, 700.0));
    // Room for two stages, as many as the third-order design uses.
    CascadeHistory a (2), b (2);

    std::mt19937 random (3);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    for (int n = 0; n < 64; ++n)
    {
        const double x = value (random);
        // The same value in both lanes must give bit-identical lanes.
        const TwoLane outA = a.processFrame (TwoLane (x), design.getStages(), design.getNumStages());
        EXPECT_EQ (outA.lane0(), outA.lane1());

        // Two scalar samples keep the offset's phase; the stereo history must not notice them.
        b.process (value (random), design.getStages(), design.getNumStages());
        // The second call brings the alternating sign back to where it was. With a single one, b
        // would add the opposite offset to a's and the exact comparison below would fail.
        b.process (value (random), design.getStages(), design.getNumStages());
        const TwoLane outB = b.processFrame (TwoLane (x), design.getStages(), design.getNumStages());
        EXPECT_EQ (outB.lane0(), outA.lane0());
    }
}

namespace
{
/** A 441-sample glide of the cutoff of a third-order high pass, as the system sets it up at 44.1 kHz. */
class CutoffGlide : public ::testing::Test
{
protected:
    static constexpr int transition = 441;

    CutoffGlide()
    {
        std::mt19937 random (11);
        std::uniform_real_distribution<double> value (-1.0, 1.0);
        // The lanes get independent values, so mixing them up would show.
        for (int i = 0; i < input.getSize(); ++i)
            input[i] = TwoLane (value (random), value (random));
    }

    void setCutoff (HighPass3& filter, double cutoff) { filter.setParams (butterworthParams (44100.0, 3, cutoff)); }

    /** Filters frames [first, first + count) of the input in place in output. */
    void run (HighPass3& filter, SSE2Buffer& output, int first, int count)
    {
        // The pointer starts at the first frame, so successive calls with adjoining ranges
        // continue one signal through the filter's history. The range must fit in both the input
        // and the output buffer.
        TwoLane* channels[] = { output.getData() + first };
        for (int i = first; i < first + count; ++i)
            output[i] = input[i];
        filter.processStereoFrames (count, channels);
    }

    double transitionCutoff (const HighPass3& filter) const { return filter.getTransitionParams()[2]; }

    SSE2Buffer input { 2048 };
};
} // namespace

TEST_F (CutoffGlide, FirstParametersApplyAtOnce)
{
    HighPass3 filter (transition);
    // -1 marks a filter that has had no parameters yet, and 0 one that stands at its target. Since
    // there is nothing to glide from, the first set goes straight from -1 to 0.
    EXPECT_EQ (filter.getRemainingSamples(), -1);
    setCutoff (filter, 1000.0);
    EXPECT_EQ (filter.getRemainingSamples(), 0);
    EXPECT_EQ (transitionCutoff (filter), 1000.0);
}

TEST_F (CutoffGlide, SplitOverTwoBlocksLandsExactlyOnTheTarget)
{
    HighPass3 split (transition), whole (transition);
    SSE2Buffer splitOut (1024), wholeOut (1024);

    for (auto* f : { &split, &whole })
        setCutoff (*f, 1000.0);
    // Both filters first run 100 frames at a steady 1000 Hz, so they enter the glide with the same
    // history.
    run (split, splitOut, 0, 100);
    run (whole, wholeOut, 0, 100);
    for (auto* f : { &split, &whole })
        setCutoff (*f, 2000.0);

    run (split, splitOut, 100, 256);
    // 441 - 256 = 185 samples are left, and the cutoff, which moves linearly in hertz, stands at
    // about 1580.5.
    EXPECT_EQ (split.getRemainingSamples(), 185);
    EXPECT_NEAR (transitionCutoff (split), 1000.0 + 256.0 * 1000.0 / 441.0, 1.0e-9);

    run (split, splitOut, 356, 185);
    EXPECT_EQ (split.getRemainingSamples(), 0);
    // Exact equality: the glide must end on the target itself, not on a sum of steps that is off
    // by rounding.
    EXPECT_EQ (transitionCutoff (split), 2000.0);

    // Each block works out its own step, so the split differs from one block by rounding only.
    run (split, splitOut, 541, 483);
    // 924 frames in one call: the 441 of the glide and 483 at the target, up to the same frame
    // 1024 as the split run.
    run (whole, wholeOut, 100, 924);
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_NEAR (splitOut[i].lane0(), wholeOut[i].lane0(), 1.0e-12) << i;
        ASSERT_NEAR (splitOut[i].lane1(), wholeOut[i].lane1(), 1.0e-12) << i;
    }

    // Once there, the filter is the steady 2000 Hz design: a fresh one fed the same tail converges to it.
    HighPass3 steady (transition);
    setCutoff (steady, 2000.0);
    SSE2Buffer steadyOut (1024);
    run (steady, steadyOut, 0, 1024);
    // The two filters have different pasts, but the 483 frames since the glide ended are enough
    // for that difference to decay below the tolerance.
    EXPECT_NEAR (splitOut[1023].lane0(), steadyOut[1023].lane0(), 1.0e-9);
    EXPECT_NEAR (splitOut[1023].lane1(), steadyOut[1023].lane1(), 1.0e-9);
}

TEST_F (CutoffGlide, ChangeInMidTransitionRestartsFromWhereItStands)
{
    HighPass3 filter (transition);
    SSE2Buffer out (1024);
    setCutoff (filter, 1000.0);
    // No audio has run since the first set, yet this one already starts a glide, from 1000 to 2000
    // Hz.
    setCutoff (filter, 2000.0);
    run (filter, out, 0, 100);

    const double reached = transitionCutoff (filter);
    EXPECT_NEAR (reached, 1000.0 + 100.0 * 1000.0 / 441.0, 1.0e-9);

    setCutoff (filter, 3000.0);
    // The count starts again at the full 441 instead of keeping the 341 that were left.
    EXPECT_EQ (filter.getRemainingSamples(), transition);
    run (filter, out, 100, 1);
    // The new step is a 441th of the distance from the reached value: from about 1226.76 it is
    // (3000 - 1226.76) / 441, about 4.02 Hz.
    EXPECT_NEAR (transitionCutoff (filter), reached + (3000.0 - reached) / 441.0, 1.0e-9);

    // 1 + 439 leaves one sample of the 441, which shows that the count reaches zero on the last
    // sample and not before.
    run (filter, out, 101, 439);
    EXPECT_EQ (filter.getRemainingSamples(), 1);
    run (filter, out, 540, 1);
    EXPECT_EQ (filter.getRemainingSamples(), 0);
    EXPECT_EQ (transitionCutoff (filter), 3000.0);
}

TEST_F (CutoffGlide, StereoFramesGiveTheScalarResultLaneByLane)
{
    // One stereo filter against two scalar ones, each of which carries one lane's history.
    HighPass3 stereo (transition), lane0 (transition), lane1 (transition);
    std::vector<double> samples0 ((size_t) input.getSize()), samples1 ((size_t) input.getSize());
    for (int i = 0; i < input.getSize(); ++i)
    {
        samples0[(size_t) i] = input[i].lane0();
        samples1[(size_t) i] = input[i].lane1();
    }

    SSE2Buffer out (input.getSize());
    int position = 0;
    for (const double cutoff : { 800.0, 2500.0, 1200.0 })
    {
        for (auto* f : { &stereo, &lane0, &lane1 })
            setCutoff (*f, cutoff);

        constexpr int block = 300; // transitions end inside blocks and span block boundaries
        // Two blocks give 600 samples per cutoff, so a 441-sample glide fills the first block and
        // ends 141 samples into the second. The first cutoff applies at once and has no glide.
        for (int k = 0; k < 2; ++k, position += block)
        {
            run (stereo, out, position, block);
            double* c0[] = { samples0.data() + position };
            double* c1[] = { samples1.data() + position };
            lane0.process (block, c0);
            lane1.process (block, c1);
        }
    }

    // Only the 1800 processed frames are compared; the input beyond them was not filtered.
    for (int i = 0; i < position; ++i)
    {
        ASSERT_NEAR (out[i].lane0(), samples0[(size_t) i], 1.0e-12) << i;
        ASSERT_NEAR (out[i].lane1(), samples1[(size_t) i], 1.0e-12) << i;
    }
}

TEST_F (CutoffGlide, ProcessingAndRedesigningAllocateNothing)
{
    HighPass3 filter (transition);
    setCutoff (filter, 1000.0);
    SSE2Buffer out (input.getSize());
    std::vector<float> floats (512, 0.25f);
    std::vector<double> doubles (512, 0.25);

    // Counting starts after the filter and buffers exist, so their own allocations are left out.
    vrakt::test::ScopedAllocationCounter counter;
    for (int i = 0; i < 4; ++i)
    {
        // The first pass repeats the current 1000 Hz; the next three move to 1500, 2000 and 2500,
        // and the 2048-frame run completes each of those glides.
        setCutoff (filter, 1000.0 + 500.0 * i);
        run (filter, out, 0, input.getSize());
        float* fc[] = { floats.data() };
        double* dc[] = { doubles.data() };
        filter.process (512, fc);
        filter.process (512, dc);
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (SmoothedFilterDesign, SilenceAfterResetCarriesOnlyTheOffset)
{
    LowPass1 filter (441);
    filter.setParams (butterworthParams (44100.0, 1, 5000.0));

    std::vector<double> loud (256, 0.9);
    double* lc[] = { loud.data() };
    filter.process (256, lc);
    // Without this the silence that follows would begin with the decaying tail of the loud block.
    filter.reset();

    std::vector<double> silence (256, 0.0);
    double* sc[] = { silence.data() };
    filter.process (256, sc);
    for (double y : silence)
    {
        // What remains is the alternating offset, which a low pass of unit gain at 0 Hz cannot
        // enlarge. It also keeps the output from being exactly zero.
        EXPECT_LE (std::abs (y), 1.0e-8);
        EXPECT_NE (y, 0.0);
    }

    SSE2Buffer frames (4);
    frames.clear();
    TwoLane* channels[] = { frames.getData() };
    // A count of zero must leave the frames untouched; a processed frame would hold the offset
    // instead of 0.0.
    filter.processStereoFrames (0, channels);
    EXPECT_EQ (frames[0].lane0(), 0.0);
}

TEST (SmoothedFilterDesign, FloatBlocksFollowTheDoubleArithmetic)
{
    HighPass3 forFloats (441), forDoubles (441);
    std::vector<float> floats (2000);
    std::vector<double> doubles (2000);
    // The chained assignment rounds to float first, so both filters start from identical values.
    for (size_t i = 0; i < floats.size(); ++i)
        doubles[i] = floats[i] = (float) std::sin (0.05 * (double) i);

    // The second set starts a glide from 400 to 900 Hz, so the comparison covers 441 gliding
    // samples as well as the steady ones after them.
    for (auto* f : { &forFloats, &forDoubles })
    {
        f->setParams (butterworthParams (44100.0, 3, 400.0));
        f->setParams (butterworthParams (44100.0, 3, 900.0));
    }

    float* fc[] = { floats.data() };
    double* dc[] = { doubles.data() };
    forFloats.process (2000, fc);
    forDoubles.process (2000, dc);

    // Exact equality holds only if the float path computes in double and rounds just the output;
    // rounding inside the filter would show up here.
    for (size_t i = 0; i < floats.size(); ++i)
        ASSERT_EQ (floats[i], (float) doubles[i]) << i;
}

TEST (ParamInfo, UnknownParametersThrow)
{
    // Both the exception type and the message must match. An exception not derived from
    // std::logic_error leaves the helper and fails the test in the framework.
    auto expectInvalidUsage = [] (const std::function<void()>& f)
    {
        try
        {
            f();
            ADD_FAILURE() << "no exception";
        }
        catch (const std::logic_error& e)
        {
            EXPECT_STREQ (e.what(), "invalid usage of ParamInfo");
        }
    };

    expectInvalidUsage ([]
                        { ParamInfo(); });
    // The first index past the end: this design has parameters 0 to 2. The low shelf below has one
    // more, so there the first bad index is 4.
    expectInvalidUsage ([]
                        { HighPass3 (441).getParamInfo (3); });
    expectInvalidUsage ([]
                        { SmoothedFilterDesign<RBJ::Design::LowShelf> (441).getParamInfo (4); });
    expectInvalidUsage ([]
                        { SmoothedFilterDesign<RBJ::Design::BandPass2> (441).getParamInfo (-1); });

    // The maximum order comes from the design's template argument.
    EXPECT_EQ (HighPass3 (441).getParamInfo (1).getMaximum(), 3.0);
    EXPECT_EQ (LowPass1 (441).getParamInfo (1).getMaximum(), 1.0);
    EXPECT_EQ (LowPass1 (441).getParamInfo (1).getDefault(), 2.0);
    EXPECT_EQ (SmoothedFilterDesign<RBJ::Design::BandShelf> (441).getParamInfo (3).getName(), "Bandwidth (Octaves)");
}

TEST (ParamInfo, TextsAndControlMappings)
{
    // Hertz are cut off, not rounded.
    EXPECT_EQ (ParamInfo::cutoffFrequency().toString (1999.9), "1999 Hz");
    EXPECT_EQ (ParamInfo::sampleRate().toString (44100.0), "44100 Hz");
    // The decimals shrink as the magnitude grows, three below 1, two at 5 and one at 12, and the
    // sign does not count.
    EXPECT_EQ (ParamInfo::gain().toString (-0.5), "-0.500 dB");
    EXPECT_EQ (ParamInfo::gain().toString (5.0), "5.00 dB");
    EXPECT_EQ (ParamInfo::gain().toString (-12.0), "-12.0 dB");
    EXPECT_EQ (ParamInfo::slope().toString (1.0), "1.000");
    EXPECT_EQ (ParamInfo::order (3).toString (2.0), "2");

    const ParamInfo infos[] = { ParamInfo::sampleRate(), ParamInfo::cutoffFrequency(), ParamInfo::gain(), ParamInfo::order (3) };
    for (const auto& info : infos)
    {
        // Control values run from 0 to 1 and must hit both ends of the native range. The default
        // has to survive the trip there and back.
        EXPECT_NEAR (info.toControlValue (info.getMinimum()), 0.0, 1.0e-12) << info.getName();
        EXPECT_NEAR (info.toControlValue (info.getMaximum()), 1.0, 1.0e-12) << info.getName();
        EXPECT_NEAR (info.toNativeValue (info.toControlValue (info.getDefault())), info.getDefault(), 1.0e-9) << info.getName();
    }

    // Exponent ranges: bandwidths from 1/16 to 16 octaves.
    EXPECT_NEAR (ParamInfo::bandwidth().toNativeValue (0.0), 1.0 / 16.0, 1.0e-15);
    EXPECT_NEAR (ParamInfo::bandwidth().toControlValue (16.0), 1.0, 1.0e-15);
    // The scale is logarithmic, so its middle is the geometric mean of 10 and 22040 Hz, about
    // 469.5, and not the arithmetic one.
    EXPECT_NEAR (ParamInfo::cutoffFrequency().toNativeValue (0.5), std::sqrt (10.0 * 22040.0), 1.0e-9);
    // The order is rounded to a whole number: 1 + 0.74 * 2 = 2.48 gives 2, and 0.76 gives 2.52 and
    // so 3.
    EXPECT_EQ (ParamInfo::order (3).toNativeValue (0.74), 2.0);
    EXPECT_EQ (ParamInfo::order (3).toNativeValue (0.76), 3.0);
}
