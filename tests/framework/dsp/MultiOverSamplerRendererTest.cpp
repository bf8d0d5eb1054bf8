#include "framework/dsp/MultiOverSamplerRenderer.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
constexpr int blockSize = 64;

double decibels (double gain) { return 20.0 * std::log10 (gain); }

/** An owner as the effect-chain element is one: one sampler, one renderer, a host block and an oversampled one. */
struct Owner final : public MultiOverSampler::Listener
{
    Owner (double hostRate, int ratio, int filterType, double minRate = 20000.0)
    {
        sampler.addListener (this);
        sampler.type.setValue (filterType, nullptr, {}, true);
        sampler.ratio.setValue (ratio, nullptr, {}, true);
        sampler.minRate.setValue (minRate, nullptr, {}, true);
        renderer.prepare (blockSize);
        sampler.setSampleRate (hostRate);
    }

    ~Owner() override { sampler.removeListener (this); }

    // The owner sizes its arrays for the largest block at the new factor, outside the audio thread.
    void oversampledRateChanged (double) override
    {
        host.setSize (blockSize * sampler.getFactor());
        high.setSize (blockSize * sampler.getFactor());
    }

    /** Runs a stream through up- and down-sampling block by block; the DSP in between leaves it alone. */
    std::vector<TwoLane> roundTrip (const std::vector<TwoLane>& input)
    {
        std::vector<TwoLane> output;

        for (size_t start = 0; start < input.size(); start += blockSize)
        {
            const juce::ScopedLock sl (sampler.getLock());
            host.setSize (blockSize);
            std::copy (input.begin() + (long) start, input.begin() + (long) start + blockSize, host.getData());
            renderer.upsample (host, high);
            EXPECT_EQ (high.getSize(), blockSize * sampler.getFactor());
            host.setSize (blockSize);
            renderer.downsample (high, host);
            EXPECT_EQ (host.getSize(), blockSize);
            output.insert (output.end(), host.getData(), host.getData() + blockSize);
        }

        return output;
    }

    MultiOverSampler sampler;
    MultiOverSampler::Renderer renderer { &sampler };
    SSE2Buffer host, high;
};

std::vector<TwoLane> impulse (int length, int position)
{
    std::vector<TwoLane> frames ((size_t) length, TwoLane (0.0));
    frames[(size_t) position] = TwoLane (1.0, -1.0);
    return frames;
}

std::vector<TwoLane> sine (int length, double frequency, double sampleRate, double amplitude)
{
    std::vector<TwoLane> frames;

    for (int i = 0; i < length; ++i)
    {
        const auto phase = 2.0 * pi * frequency * i / sampleRate;
        frames.emplace_back (amplitude * std::sin (phase), amplitude * std::cos (phase));
    }

    return frames;
}

// Amplitude of one lane at a frequency that completes whole cycles over the frames analysed.
double amplitudeAt (const TwoLane* frames, int length, double frequency, double sampleRate, bool lane1 = false)
{
    std::complex<double> sum;

    for (int i = 0; i < length; ++i)
        sum += (lane1 ? frames[i].lane1() : frames[i].lane0()) * std::polar (1.0, -2.0 * pi * frequency * i / sampleRate);

    return 2.0 * std::abs (sum) / length;
}
} // namespace

class MultiOverSamplerRendererTest : public vrakt::test::MessageLoopTest
{
};

TEST_F (MultiOverSamplerRendererTest, FactorOneOnlyExchangesTheArrays)
{
    Owner owner (44100.0, 0, MultiOverSampler::linearphase);
    EXPECT_EQ (owner.sampler.getOversampledRate(), 44100.0);
    EXPECT_EQ (owner.sampler.getLatencySamples(), 0);

    SSE2Buffer in (blockSize), out (3);
    auto* inStorage = in.getData();
    auto* outStorage = out.getData();

    owner.renderer.upsample (in, out);
    EXPECT_EQ (out.getData(), inStorage);
    EXPECT_EQ (out.getSize(), blockSize);
    EXPECT_EQ (in.getData(), outStorage);

    owner.renderer.downsample (out, in);
    EXPECT_EQ (in.getData(), inStorage);
}

TEST_F (MultiOverSamplerRendererTest, FourTimesAt48kHzDesigns193TapsAround43000Over192000)
{
    Owner owner (48000.0, 2, MultiOverSampler::linearphase);
    const auto& fir = owner.renderer.getFir();

    EXPECT_EQ (owner.sampler.getOversampledRate(), 192000.0);
    EXPECT_EQ (fir.getFactor(), 4);
    ASSERT_EQ (fir.getNumTaps(), 193);
    EXPECT_DOUBLE_EQ (fir.getCoefficient (96), 43000.0 / 192000.0);
    EXPECT_EQ (owner.sampler.getLatencySamples(), 48);
}

class LinearPhaseRoundTrip : public ::testing::TestWithParam<int>
{
};

TEST_P (LinearPhaseRoundTrip, DelaysByTheReportedLatencyAtUnitGain)
{
    // Ratio 1 to 3, and factor 3 from a 132.3 kHz floor.
    const auto ratio = GetParam();
    Owner owner (44100.0, ratio < 0 ? 0 : ratio, MultiOverSampler::linearphase, ratio < 0 ? 132300.0 : 20000.0);
    const auto latency = owner.sampler.getLatencySamples();
    EXPECT_EQ (latency, 48);

    constexpr int position = 100;
    const auto out = owner.roundTrip (impulse (8 * blockSize, position));

    size_t peak = 0;
    double sum = 0.0;

    for (size_t i = 0; i < out.size(); ++i)
    {
        if (std::abs (out[i].lane0()) > std::abs (out[peak].lane0()))
            peak = i;

        sum += out[i].lane0();
        EXPECT_DOUBLE_EQ (out[i].lane1(), -out[i].lane0());
    }

    EXPECT_EQ ((int) peak, position + latency) << "factor " << owner.sampler.getFactor();
    EXPECT_NEAR (sum, 1.0, 1.0e-4);

    // Symmetric about the peak: the delay is exact, not just the largest sample.
    for (int k = 1; k < 40; ++k)
        EXPECT_NEAR (out[peak + (size_t) k].lane0(), out[peak - (size_t) k].lane0(), 1.0e-12);
}

INSTANTIATE_TEST_SUITE_P (Factors, LinearPhaseRoundTrip, ::testing::Values (1, 2, 3, -1));

struct ImageCase
{
    double hostRate, frequency;
    bool inPassband;
};

class LinearPhaseImages : public ::testing::TestWithParam<ImageCase>
{
};

TEST_P (LinearPhaseImages, StayBelowMinus90dBAtAnyHostRate)
{
    // A cut-off at 21.5 kHz lies above the Nyquist frequency of 32 kHz and too close to that of 44.1 kHz:
    // the images of these tones would pass at -13 and -66 dB.
    const auto [hostRate, frequency, inPassband] = GetParam();
    Owner owner (hostRate, 1, MultiOverSampler::linearphase);

    constexpr int length = 1024;
    SSE2Buffer in (length), out;
    const auto tone = sine (length, frequency, hostRate, 1.0);
    std::copy (tone.begin(), tone.end(), in.getData());
    owner.renderer.prepare (length);
    owner.renderer.upsample (in, out);

    // The second half, long after the filter has filled: whole cycles of both the tone and its image.
    const auto* analysed = out.getData() + length;
    const auto highRate = 2.0 * hostRate;
    EXPECT_LT (decibels (amplitudeAt (analysed, length, hostRate - frequency, highRate)), -90.0);

    if (inPassband)
    {
        EXPECT_NEAR (decibels (amplitudeAt (analysed, length, frequency, highRate)), 0.0, 0.01);
    }
}

// Frequencies on whole cycles of 512 host frames.
INSTANTIATE_TEST_SUITE_P (Rates,
                          LinearPhaseImages,
                          ::testing::Values (ImageCase { 32000.0, 10000.0, true },
                                             ImageCase { 44100.0, 44100.0 * 232.0 / 512.0, false },
                                             ImageCase { 44100.0, 44100.0 * 160.0 / 512.0, true },
                                             ImageCase { 48000.0, 20062.5, false }));

TEST_F (MultiOverSamplerRendererTest, PolyphaseCascadeReturnsASineAtItsLevel)
{
    for (int ratio : { 1, 2, 3 })
    {
        Owner owner (44100.0, ratio, MultiOverSampler::polyphase);
        EXPECT_EQ (owner.sampler.getLatencySamples(), 0);

        // 1 kHz at 44.1 kHz: 441 frames hold ten cycles. The slowest all-pass pole (0.985 per frame) takes
        // about a thousand frames to forget how the tone started.
        const auto out = owner.roundTrip (sine (200 * blockSize, 1000.0, 44100.0, 0.5));

        for (bool lane1 : { false, true })
            EXPECT_NEAR (decibels (amplitudeAt (out.data() + out.size() - 4410, 4410, 1000.0, 44100.0, lane1) / 0.5), 0.0, 1.0e-6) << ratio;
    }
}

TEST_F (MultiOverSamplerRendererTest, ProcessesWithoutAllocatingAtEveryFactor)
{
    struct Setting
    {
        int ratio, filterType;
        double minRate;
    };

    std::vector<Setting> settings;

    for (int filterType : { 0, 1 })
        for (int ratio = 0; ratio <= 6; ++ratio)
            settings.push_back ({ ratio, filterType, 20000.0 });

    settings.push_back ({ 0, MultiOverSampler::linearphase, 132300.0 }); // factor 3
    settings.push_back ({ 0, MultiOverSampler::polyphase, 132300.0 }); // raised to 4

    const auto input = sine (blockSize, 1000.0, 44100.0, 0.5);

    for (const auto& setting : settings)
    {
        Owner owner (44100.0, setting.ratio, setting.filterType, setting.minRate);
        const vrakt::test::ScopedAllocationCounter counter;

        for (int block = 0; block < 50; ++block)
        {
            const juce::ScopedLock sl (owner.sampler.getLock());
            owner.host.setSize (blockSize);
            std::copy (input.begin(), input.end(), owner.host.getData());
            owner.renderer.upsample (owner.host, owner.high);
            owner.host.setSize (blockSize);
            owner.renderer.downsample (owner.high, owner.host);
        }

        EXPECT_EQ (counter.getCount(), 0u) << "ratio " << setting.ratio << " type " << setting.filterType << " factor " << owner.sampler.getFactor();
    }
}

TEST_F (MultiOverSamplerRendererTest, UnpreparedRendererPassesAudioThrough)
{
    // A parameter read from a saved state notifies before any host rate exists.
    MultiOverSampler sampler;
    MultiOverSampler::Renderer renderer (&sampler);
    sampler.ratio.setValue (2, nullptr, {}, true);

    SSE2Buffer in (blockSize), out;
    in.clear();
    renderer.upsample (in, out);
    EXPECT_EQ (out.getSize(), blockSize);
}
