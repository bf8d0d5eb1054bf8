#include "EQTestSupport.h"

#include <gtest/gtest.h>

using namespace eqtest;

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

struct BandSpec
{
    int type;
    double hz, gainDb;
};

// Every type once, each with a passband, a slope and (where it has one) a stopband inside the audio range.
const BandSpec everyType[] = { { 0, 1000, 9 }, { 1, 200, 6 }, { 2, 6000, -8 }, { 3, 2500, 4.5 }, { 4, 5000, 3 }, { 5, 120, -3 }, { 6, 3000, 7.5 }, { 7, 1000, -4 }, { 8, 80, 0 }, { 9, 300, 0 }, { 10, 4000, 0 } };

std::vector<double> logFrequencies (double from, double to, int count)
{
    std::vector<double> f;

    for (int i = 0; i < count; ++i)
        f.push_back (from * std::pow (to / from, (double) i / (count - 1)));

    return f;
}

/** An EQ fed frames at factor x hostRate, holding one band as the editor adds it. */
struct OneBand
{
    OneBand (double hostRateToUse, int factorToUse, const BandSpec& spec, bool linear, int channel)
        : hostRate (hostRateToUse)
        , factor (factorToUse)
        , fs (hostRateToUse * factorToUse)
    {
        eq->prepareForFrames (hostRate, factor, 1024);
        band = addBand (*eq, spec.type, spec.hz, spec.gainDb / eq->getScene().getGainRange(), channel);

        if (linear)
        {
            band->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
            band->getTransformer().setMaximumWait (5000);
        }

        // Past every glide towards the band's settings.
        band->settleGlide();
        runSilence (*eq, (int) (fs * 0.05));
        delay = eq->getOversamplingLatency() * factor;
    }

    /** The output of both lanes for an impulse of `in` at frame 0. */
    std::pair<std::vector<double>, std::vector<double>> impulseResponse (TwoLane in, int length)
    {
        std::vector<double> right ((size_t) length), left ((size_t) length);
        run (
            *eq, length, [in] (int n)
            { return n == 0 ? in : TwoLane (0.0); },
            [&] (int n, TwoLane y)
            {
                right[(size_t) n] = y.lane0();
                left[(size_t) n] = y.lane1();
            });
        return { right, left };
    }

    /** Spaced evenly on a log scale; a linear-phase band's on its transformer's bins, where its
        response is set, from the fourth bin on: below, the transformer's frame is too short to
        follow a slope of the band's. */
    std::vector<double> frequencies (double from, double to, int count) const
    {
        const double bin = fs / band->getTransformer().getSize();
        auto f = logFrequencies (band->isLinearPhase() ? juce::jmax (from, 4.0 * bin) : from, to, count);

        if (band->isLinearPhase())
        {
            for (auto& x : f)
                x = juce::jmax (1.0, std::round (x / bin)) * bin;

            f.erase (std::unique (f.begin(), f.end()), f.end());
        }

        return f;
    }

    int responseLength (bool linear) const { return linear ? delay + band->getTransformer().getSize() + 4096 : 1 << 16; }

    double hostRate;
    int factor;
    double fs;
    std::unique_ptr<EQScenes> eq = std::make_unique<EQScenes> (false);
    EQSceneBand* band = nullptr;
    /** The delay the host is told, in frames. */
    int delay = 0;
};

/** The exact DFT of a finite response at f. */
Complex dft (const std::vector<double>& h, double f, double fs)
{
    const Complex step = std::polar (1.0, -twoPi * f / fs);
    Complex rotor (1.0), sum (0.0);

    for (size_t n = 0; n < h.size(); ++n)
    {
        sum += h[n] * rotor;
        rotor *= step;

        // Renormalised now and then, so that the recurrence stays on the unit circle.
        if ((n & 1023) == 1023)
            rotor /= std::abs (rotor);
    }

    return sum;
}

/** What a linear-phase band does: the reference's magnitude, the reported delay's phase. */
Complex linearPhaseReference (Complex minimumPhase, double f, int delay, double fs)
{
    return std::abs (minimumPhase) * std::polar (1.0, -twoPi * f * delay / fs);
}

struct Worst
{
    double db = 0.0, radians = 0.0, deep = 0.0;
    double dbAt = 0.0, radiansAt = 0.0;

    /** Magnitude in dB and phase where the reference passes more than -60 dB, the complex
        difference below. */
    void add (Complex measured, Complex expected, double f)
    {
        if (std::abs (expected) > 1.0e-3)
        {
            const double d = std::abs (toDb (std::abs (measured)) - toDb (std::abs (expected)));
            const double p = std::abs (std::arg (measured / expected));

            if (d > db)
            {
                db = d;
                dbAt = f;
            }

            if (p > radians)
            {
                radians = p;
                radiansAt = f;
            }
        }
        else
        {
            deep = juce::jmax (deep, std::abs (measured - expected));
        }
    }
};

struct Setting
{
    double hostRate;
    int factor;
    bool linear;
};

class EQSceneBandResponseTable : public ::testing::TestWithParam<Setting>
{
};

TEST_P (EQSceneBandResponseTable, EveryTypeMatchesTheCookbookOrButterworthFormsInMagnitudeAndPhase)
{
    const auto s = GetParam();

    for (const auto& spec : everyType)
    {
        SCOPED_TRACE ("type " + std::to_string (spec.type));
        OneBand one (s.hostRate, s.factor, spec, s.linear, 0);
        const auto frequencies = one.frequencies (20.0, 0.45 * s.hostRate, 120);
        const int delay = one.delay;
        EXPECT_EQ (delay % s.factor, 0);
        EXPECT_EQ (delay > 0, s.linear);

        const auto [right, left] = one.impulseResponse (TwoLane (1.0), one.responseLength (s.linear));
        Worst worst;

        for (const double f : frequencies)
        {
            const Complex reference = expectedResponse (*one.band, f, one.fs);
            const Complex expected = s.linear ? linearPhaseReference (reference, f, delay, one.fs) : reference;

            for (const auto* lane : { &right, &left })
                worst.add (dft (*lane, f, one.fs), expected, f);
        }

        EXPECT_LE (worst.db, 0.01) << "at " << worst.dbAt << " Hz: " << worst.db << " dB off, reference " << toDb (std::abs (expectedResponse (*one.band, worst.dbAt, one.fs)));
        EXPECT_LE (worst.radians, 0.01) << "at " << worst.radiansAt << " Hz: " << worst.radians;
        EXPECT_LE (worst.deep, 1.0e-4);
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, EQSceneBandResponseTable, ::testing::Values (Setting { 44100.0, 1, false }, Setting { 96000.0, 1, false }, Setting { 44100.0, 4, false }, Setting { 96000.0, 4, false }, Setting { 44100.0, 1, true }, Setting { 96000.0, 1, true }, Setting { 44100.0, 4, true }, Setting { 96000.0, 4, true }), [] (const auto& info)
                          { return std::to_string ((int) info.param.hostRate) + "_x" + std::to_string (info.param.factor) + (info.param.linear ? "_linear" : "_minimum"); });

// A graph opened before the host prepares (a standalone without a device, a host that opens editors
// first) draws from the bands' display values: they must already be the bands' true curves.
TEST (EQSceneBand, BeforeAnyPreparationTheDisplayShowsTheBandsResponse)
{
    const double displayRate = BiquadPeakEQCoeffs::getDisplayRate();
    ASSERT_GE (displayRate, 44100.0);

    for (const auto& spec : everyType)
    {
        SCOPED_TRACE ("type " + std::to_string (spec.type));
        EQScenes eq (false);
        auto& scene = eq.getScene();
        auto* band = addBand (eq, spec.type, spec.hz, spec.gainDb / scene.getGainRange());
        ASSERT_EQ (band->getBandRate(), 0.0) << "nothing prepared it";

        for (int i = 0; i <= 40; ++i)
        {
            const double x = i / 40.0;
            const double hz = scene.positionToFrequency (x);
            const double expected = scene.gainToPosition (juce::jmax (-1000.0, toDb (std::abs (expectedResponse (*band, hz, displayRate)))));
            // Deep in a stopband the section's rounding shows: a fifth of a percent of the dB there.
            EXPECT_NEAR (band->getDisplayResponse (x, false), expected, 1.0e-4 + 0.002 * std::abs (expected - 0.5)) << "at " << hz << " Hz";
        }
    }

    // The band a double click adds: +11 dB at 54 Hz bends the curve there, and nowhere near the top.
    EQScenes eq (false);
    auto& scene = eq.getScene();
    auto* band = addBand (eq, 0, 54.0, 11.0 / scene.getGainRange());
    const double x = 1.0 + std::log (54.0 / scene.getTopFrequency()) / std::log (scene.getFrequencySpan());
    ASSERT_NEAR (scene.positionToFrequency (x), 54.0, 1.0e-6);
    EXPECT_NEAR (band->getDisplayResponse (x, false), scene.gainToPosition (11.0), 1.0e-3);
    EXPECT_NEAR (band->getDisplayResponse (0.9, false), 0.5, 1.0e-3);
    EXPECT_NEAR (band->getDisplayResponse (1.0, false), 0.5, 1.0e-3);
}

/** The complex 2 x 2 gain, lanes (right, left) in and out, that a channel mode gives a band of response h. */
std::array<Complex, 4> channelMatrix (int channel, Complex h)
{
    switch (channel)
    {
        case 1: // left: the second lane filtered
            return { 1.0, 0.0, 0.0, h };
        case 2: // right
            return { h, 0.0, 0.0, 1.0 };
        case 3: // mid filtered, side kept
            return { (h + 1.0) / 2.0, (h - 1.0) / 2.0, (h - 1.0) / 2.0, (h + 1.0) / 2.0 };
        case 4: // side filtered, mid kept
            return { (1.0 + h) / 2.0, (1.0 - h) / 2.0, (1.0 - h) / 2.0, (1.0 + h) / 2.0 };
        default:
            return { h, 0.0, 0.0, h };
    }
}

TEST (EQSceneBandChannels, EveryModeGivesItsMatrixWithThePassbandsSignForEveryType)
{
    constexpr double host = 44100.0;
    for (const bool linear : { false, true })
    {
        for (const int channel : { 1, 2, 3, 4 })
        {
            for (const auto& spec : everyType)
            {
                SCOPED_TRACE ("type " + std::to_string (spec.type) + ", channel " + std::to_string (channel) + (linear ? ", linear" : ", minimum"));
                OneBand one (host, 1, spec, linear, channel);
                const auto frequencies = one.frequencies (30.0, 18000.0, 16);
                const int length = one.responseLength (linear);
                const auto fromRight = one.impulseResponse (TwoLane (1.0, 0.0), length);
                const auto fromLeft = one.impulseResponse (TwoLane (0.0, 1.0), length);
                double worst = 0.0, worstAt = 0.0;

                for (const double f : frequencies)
                {
                    const Complex reference = expectedResponse (*one.band, f, host);
                    const Complex h = linear ? std::abs (reference) : reference;
                    const Complex delay = std::polar (1.0, -twoPi * f * one.delay / host);
                    const auto expected = channelMatrix (channel, h);
                    const Complex measured[] = { dft (fromRight.first, f, host), dft (fromLeft.first, f, host), dft (fromRight.second, f, host), dft (fromLeft.second, f, host) };

                    for (int k = 0; k < 4; ++k)
                    {
                        const double error = std::abs (measured[k] - expected[(size_t) k] * delay);

                        if (error > worst)
                        {
                            worst = error;
                            worstAt = f;
                        }
                    }
                }

                EXPECT_LE (worst, 2.0e-3) << "at " << worstAt << " Hz";
            }
        }
    }
}
} // namespace
