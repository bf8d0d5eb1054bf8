/*
 * Tests a complete equaliser band, from its settings to the sound it makes, along with the state
 * object that holds its filter history and the factory that creates it. Settings go through the
 * parameters into a section of coefficients, and processOversampled runs that section in place
 * over frames of two lanes. The history between blocks lives in frames the caller owns, so each
 * stream needs its own, cleared before the first block and passed again with every following one.
 * The filter is compared with a reference formula, with a plain difference equation and with the
 * band's closed form. Other tests cover oversampling, storage, ranges and memory use.
 */
#include "BandTestSupport.h"

#include "framework/fx/EQBandFilterState.h"
#include "framework/fx/EQbandFactory.h"
#include "support/AllocationCounter.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/ScriptedDialogService.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
constexpr double hostRate = 48000.0;

void setValue (Parameter& p, double v)
{
    p.setValue (v, nullptr, {}, true);
}

/** Least-squares amplitude of a sine of known frequency: exact for any length of window. */
struct SineFit
{
    void add (double y, double phase)
    {
        // Sums for fitting y = a * sin + b * cos. The cross term sc is what lets the window end in
        // the middle of a cycle.
        const double s = std::sin (phase), c = std::cos (phase);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += y * s;
        yc += y * c;
    }

    double amplitude() const
    {
        // Solves the two normal equations. The samples need differing phases: with none added, or
        // all at the same phase, det is 0 and the division gives no usable result.
        const double det = ss * cc - sc * sc;
        const double a = (ys * cc - yc * sc) / det;
        const double b = (yc * ss - ys * sc) / det;
        // Combining both parts makes the result independent of the filter's phase shift, and also
        // of its sign.
        return std::hypot (a, b);
    }

    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
};

/** The magnitude of each lane's output for a sine at hz (unit on lane 0, -0.5 on lane 1), fitted
    after the transient. */
std::pair<double, double> measureMagnitudes (EQBand& band, double hz, double rate)
{
    constexpr int blockSize = 512, settle = 24000, window = 24000;
    SSE2Buffer block (blockSize);
    SSE2Buffer state (EQBand::numStateFrames);
    // One state serves all blocks of this measurement, and a fresh one is made on each call, so an
    // earlier sine cannot leak into the next result.
    state.clear();

    const double w = juce::MathConstants<double>::twoPi * hz / rate;
    SineFit fit0, fit1;

    for (int start = 0; start < settle + window; start += blockSize)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The phase counts from the first block, so the sine runs on without a jump at block
            // edges.
            const double s = std::sin (w * (start + i));
            // The lanes differ in size and sign, so a mix-up or leak between them changes the
            // fitted amplitudes.
            block[i] = TwoLane (s, -0.5 * s);
        }

        band.processOversampled (block, state.getData());

        for (int i = 0; i < blockSize; ++i)
        {
            // Tested per frame because the end of the settling time falls inside a block: 24000
            // lies 448 frames into the one that starts at 23552.
            if (start + i >= settle)
            {
                fit0.add (block[i].lane0(), w * (start + i));
                fit1.add (block[i].lane1(), w * (start + i));
            }
        }
    }

    // Lane 1 was fed at half size; doubling its amplitude makes both results comparable.
    return { fit0.amplitude(), 2.0 * fit1.amplitude() };
}

struct PreparedBand : EQBand
{
    // Oversampling is off by default, so the section runs at the rate given here and measurements
    // can use that same rate.
    explicit PreparedBand (double rate = hostRate)
    {
        prepareToPlay (rate, 512);
    }
};
} // namespace

TEST (EQBand, MeasuredResponseAgreesWithTheCookbookAndTheClosedFormForEveryType)
{
    int count = 0;
    const auto* settings = getBandSettings (count);

    for (int i = 0; i < count; ++i)
    {
        // A new band for every setting, so nothing smoothed or set earlier carries over.
        PreparedBand band;
        applyBandSetting (band, settings[i]);

        for (double hz : testFrequencies)
        {
            const auto [right, left] = measureMagnitudes (band, hz, hostRate);
            const double reference = referenceMagnitude (settings[i], 15.0, hz, hostRate);
            // Relative above a magnitude of 1 and absolute below it, since a relative limit would
            // shrink to nothing in the depth of a notch.
            const double tolerance = 1e-6 * juce::jmax (1.0, reference);
            const auto what = juce::String (bandTypeName (settings[i].type)) + " #" + juce::String (i) + " at " + juce::String (hz) + " Hz";

            EXPECT_NEAR (right, reference, tolerance) << what;
            EXPECT_NEAR (left, reference, tolerance) << what << ", second lane";
            EXPECT_NEAR (band.getMagnitudeAt (hz), reference, tolerance) << what << ", closed form";
        }
    }
}

TEST (EQBand, BlocksOfAnySizeRunTheDifferenceEquation)
{
    struct Case
    {
        BandSetting setting;
        double rate;
    } const cases[] = {
        { { BandType::peak, 0.6, 1000.0, 2.0 }, hostRate },
        { { BandType::peak, 1.0, 20.0, 10.0 }, 8.0 * hostRate },
        { { BandType::lowShelf, -0.8, 40.0, 0.7, 0.7 }, 8.0 * hostRate },
        { { BandType::highPass, 0.0, 15000.0, 4.0 }, hostRate },
    };
    // A block of one frame is shorter than the two frames of history the filter needs, so the
    // older one must survive from the block before. Sizes must stay within the 128 frames of block
    // and expected.
    const int blockSizes[] = { 1, 2, 3, 4, 5, 7, 31, 32, 64, 127 };

    for (const auto& c : cases)
    {
        PreparedBand band (c.rate);
        applyBandSetting (band, c.setting);
        const auto& s = band.getSection();

        SSE2Buffer block (128), state (EQBand::numStateFrames);
        state.clear();
        // The fixed seed makes each run repeat the same noise.
        juce::Random random (3);
        // The reference history is declared outside both loops, like state, so it spans all 40
        // rounds and every change of block size.
        double x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};
        double worst = 0.0, peak = 0.0;

        for (int round = 0; round < 40; ++round)
        {
            for (int size : blockSizes)
            {
                block.setSize (size);
                double expected[128][2];

                for (int i = 0; i < size; ++i)
                {
                    const double in[2] = { random.nextDouble() - 0.5, random.nextDouble() - 0.5 };
                    block[i] = TwoLane (in[0], in[1]);

                    for (int lane = 0; lane < 2; ++lane)
                    {
                        // The plain difference equation, one frame at a time, with the
                        // coefficients the band itself designed. It tests how they are run and not
                        // whether they are right.
                        const double y = s.b0 * in[lane] + s.b1 * x1[lane] + s.b2 * x2[lane] - s.a1 * y1[lane] - s.a2 * y2[lane];
                        // The older value moves first; the other way round, x1 would be
                        // overwritten before x2 had taken it.
                        x2[lane] = x1[lane];
                        x1[lane] = in[lane];
                        y2[lane] = y1[lane];
                        y1[lane] = y;
                        expected[i][lane] = y;
                    }
                }

                band.processOversampled (block, state.getData());

                for (int i = 0; i < size; ++i)
                {
                    worst = std::max ({ worst, std::abs (block[i].lane0() - expected[i][0]), std::abs (block[i].lane1() - expected[i][1]) });
                    peak = std::max ({ peak, std::abs (expected[i][0]), std::abs (expected[i][1]) });
                }
            }
        }

        // Rounding apart (most for a narrow band low at a high rate): a history lost at a block's or
        // a step's edge would be of the order of the signal.
        EXPECT_LT (worst, 1e-8 * peak) << bandTypeName (c.setting.type) << " at " << c.setting.hz << " Hz, " << c.rate << " Hz";
    }
}

TEST (EQBand, FlatPeakIsTheIdentityAndFullGainIsFifteenDecibels)
{
    PreparedBand band;
    SSE2Buffer block (256), state (EQBand::numStateFrames);
    state.clear();
    juce::Random random (7);

    for (int i = 0; i < block.getSize(); ++i)
        block[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);

    SSE2Buffer input (256);
    // Processing works in place, so the input has to be copied before it is replaced.
    input.copyFrom (block);
    band.processOversampled (block, state.getData());

    for (int i = 0; i < block.getSize(); ++i)
    {
        ASSERT_NEAR (block[i].lane0(), input[i].lane0(), 1e-12) << i;
        ASSERT_NEAR (block[i].lane1(), input[i].lane1(), 1e-12) << i;
    }

    // Gain value 1 means 15 dB, a factor of 10^(15 / 20) = 10^0.75, about 5.623. It is measured at
    // the centre, where a peak has its full height.
    setValue (band.getGainParameter(), 1.0);
    const double centre = band.getFrequencyParameter().getFrequencyHz();
    const auto [right, left] = measureMagnitudes (band, centre, hostRate);
    EXPECT_NEAR (right, 5.62, 0.005);
    EXPECT_NEAR (left, std::pow (10.0, 0.75), 1e-6);
}

TEST (EQBand, SectionRunsAtTheOversampledRate)
{
    EQBand band;
    // Ratio 1 selects a factor of 2. It is set before prepareToPlay, which is why this test uses a
    // bare EQBand and not a PreparedBand.
    setValue (band.getRealtimeOverSampler().ratio, 1.0);
    band.prepareToPlay (hostRate, 512);
    ASSERT_EQ (band.getRealtimeOverSampler().getFactor(), 2);
    EXPECT_EQ (band.getCoefficientSampleRate(), 2.0 * hostRate);

    applyBandSetting (band, { BandType::peak, 1.0, 1000.0, 2.0 });
    // This call bypasses the oversampler, so the sine is generated at the doubled rate the section
    // was designed for.
    EXPECT_NEAR (measureMagnitudes (band, 1000.0, 2.0 * hostRate).first, 5.623, 0.001);

    // Through the whole element at the host rate: the boost sits where it was set.
    constexpr int length = 48000, blockSize = 480;
    juce::AudioBuffer<float> buffer (2, length);

    for (int n = 0; n < length; ++n)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, n, 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / hostRate));

    for (int start = 0; start < length; start += blockSize)
    {
        // The part refers to the samples of buffer and holds no copy, so the processed result is
        // found there afterwards.
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, start, blockSize);
        band.processBlock (part);
    }

    float peak = 0.0f;
    // The first half is left out because it holds the transient. With 48 samples to a cycle, the
    // highest sample misses the crest by at most about 0.2 percent, well within the tolerance.
    for (int n = length / 2; n < length; ++n)
        peak = std::max (peak, std::abs (buffer.getSample (0, n)));

    EXPECT_NEAR (peak, 0.5623f, 0.005f);

    setValue (band.getRealtimeOverSampler().ratio, 0.0);
    EXPECT_EQ (band.getCoefficientSampleRate(), hostRate) << "a factor change redesigns at once";
}

TEST (EQBand, GainQInteractionWidensOnlyPeaks)
{
    struct Case
    {
        BandType type;
        // The factor is the expected multiple of the Q of 2 set below: 1.5 means an effective Q of
        // 3. A cut counts like a boost, and types other than peak keep their Q whatever the
        // interaction.
        double gainValue, interaction, factor;
    } const cases[] = {
        { BandType::peak, 0.8, 0.0, 1.0 },
        { BandType::peak, 0.8, 1.0, 1.5 },
        { BandType::peak, -0.8, 2.0, 2.0 },
        { BandType::lowShelf, 0.8, 2.0, 1.0 },
        { BandType::notch, 1.0, 1.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        PreparedBand band;
        applyBandSetting (band, { c.type, c.gainValue, 1000.0, 2.0 });
        setValue (band.getGainQInteractionParameter(), c.interaction);
        EXPECT_NEAR (band.getEffectiveQ(), 2.0 * c.factor, 1e-12) << (int) c.type << " " << c.interaction;

        if (c.type == BandType::peak)
        {
            EXPECT_NEAR (band.getSection().width, 2.0 * c.factor, 1e-12) << "the section is designed with it";
        }
    }
}

TEST (EQBand, ClearStateStartsFromSilence)
{
    PreparedBand band;
    applyBandSetting (band, { BandType::lowPass, 0.3, 2000.0, 0.7 });
    SSE2Buffer block (64), state (EQBand::numStateFrames);
    state.clear();

    for (int i = 0; i < block.getSize(); ++i)
        block[i] = TwoLane (1.0, -1.0);

    band.processOversampled (block, state.getData());
    // Proves that there is history to clear; otherwise the zeros below would say nothing.
    ASSERT_NE (state[2].lane0(), 0.0);

    band.clearState (state.getData());

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (state[i].lane0(), 0.0) << i;
        EXPECT_EQ (state[i].lane1(), 0.0) << i;
    }

    // Frame 4 is not zeroed but set to the current design, here an angle of pi / 12, so smoothing
    // has nowhere to slide from. Lane 0 holds the angle and lane 1 the gain factor, the reverse of
    // smoothedGainAndFrequency in EQBandFilterState.
    EXPECT_NEAR (state[4].lane0(), juce::MathConstants<double>::twoPi * 2000.0 / hostRate, 1e-12);
    EXPECT_EQ (state[4].lane1(), band.getSection().gainFactor);

    for (int i = 0; i < block.getSize(); ++i)
        block[i] = TwoLane (0.0);

    band.processOversampled (block, state.getData());
    // Exactly 0, since a remainder of the loud block would still ring at this low cutoff.
    EXPECT_EQ (block[63].lane0(), 0.0);
}

TEST (EQBand, ParametersAndTheirPersistence)
{
    EQBand band;
    const auto params = band.getParameters();
    // Fixes both membership and order. Channel, passes and mix are not in this list, though the
    // channel is stored all the same.
    ASSERT_EQ (params.size(), 5);
    EXPECT_EQ (params[0], &band.getFrequencyParameter());
    EXPECT_EQ (params[1], &band.getGainParameter());
    EXPECT_EQ (params[2], &band.getWidthParameter());
    EXPECT_EQ (params[3], &band.getTypeParameter());
    EXPECT_EQ (params[4], &band.getGainQInteractionParameter());
    EXPECT_EQ (band.getName(), "EQBand");
    EXPECT_EQ (band.getFrequencyParameter().getName(), "EQBand-frequency");
    EXPECT_EQ (band.getGainQInteractionParameter().getIconName(), "gainQ");
    EXPECT_EQ (band.getPassesParameter().getText(), "1");

    band.setFrequency (band.getFrequencyParameter().hzToNormalised (3000.0));
    band.setGain (-0.4);
    band.setType (2, nullptr);
    setValue (band.getChannelParameter(), 3.0);
    setValue (band.getGainQInteractionParameter(), 1.5);
    setValue (band.getPassesParameter(), 4.0);
    setValue (band.getMixParameter(), 0.5);
    EXPECT_EQ (band.getChannelParameter().getChannel(), 3) << "the band keeps the channel current";

    juce::XmlElement parent ("chain");
    band.writeXmlElement (parent, 0);

    EQBand copy;
    // The copy gets another range before it reads, so 3000 Hz can match only if the frequency was
    // stored in Hz and mapped to the new axis.
    copy.setFrequencyRange (10.0, 10000.0);
    copy.readXmlElement (parent, 0, nullptr);
    EXPECT_NEAR (copy.getFrequencyParameter().getFrequencyHz(), 3000.0, 1e-6);
    EXPECT_DOUBLE_EQ (copy.getGainParameter().getValue(), -0.4);
    EXPECT_EQ (copy.getCurrentType(), 2);
    EXPECT_EQ (copy.getChannelParameter().getValue(), 3.0);
    EXPECT_EQ (copy.getChannelParameter().getChannel(), 3);
    EXPECT_EQ (copy.getGainQInteractionParameter().getValue(), 1.5);
    EXPECT_EQ (copy.getPassesParameter().getValue(), 1.0) << "not stored";
    EXPECT_EQ (copy.getMixParameter().getValue(), 1.0) << "not stored";
}

TEST (EQBand, RangeAndSetters)
{
    PreparedBand band;
    band.setFrequencyRange (40.0, 16000.0);
    EXPECT_EQ (band.getFrequencyParameter().getMinFrequency(), 40.0);
    // A lower limit of 0 has no place on a logarithmic axis, and 500 to 100 runs backwards. Both
    // calls leave the earlier range untouched.
    band.setFrequencyRange (0.0, 1000.0);
    band.setFrequencyRange (500.0, 100.0);
    EXPECT_EQ (band.getMinFrequency(), 40.0) << "bad ranges are refused";
    EXPECT_EQ (band.getMaxFrequency(), 16000.0);

    // Messages queued by the range changes are delivered first, so the counter sees only what
    // setFrequency causes.
    pumpPendingMessages();
    ChangeCounter changes (band.getFrequencyParameter());
    // Setting the value already held must not send a message, as a count of 0 confirms.
    band.setFrequency (band.getFrequencyParameter().getValue());
    pumpPendingMessages();
    EXPECT_EQ (changes.count, 0);
    band.setFrequency (0.25);
    pumpPendingMessages();
    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (band.getFrequencyParameter().getValue(), 0.25);
}

TEST (EQBand, ProcessingAllocatesNothingAfterPreparation)
{
    // Covers the band both without and with oversampling, as the two need different buffers.
    for (double ratio : { 0.0, 2.0 })
    {
        EQBand band;
        setValue (band.getRealtimeOverSampler().ratio, ratio);
        band.prepareToPlay (hostRate, 512);
        applyBandSetting (band, { BandType::highShelf, 0.5, 3000.0, 1.0 });

        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        // One block runs before counting starts, so work done just once on first use is left out.
        band.processBlock (buffer);

        ScopedAllocationCounter counter;

        for (int i = 0; i < 50; ++i)
        {
            // The part borrows the existing samples and needs no memory of its own for two
            // channels. Sizes grow from 64 to 456 frames, within the 512 prepared for.
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 2, 0, 64 + i * 8);
            band.processBlock (part);
        }

        EXPECT_EQ (counter.getCount(), 0u) << "ratio " << ratio;
    }
}

TEST (EQBandFilterState, BindingAndResetting)
{
    PreparedBand band;
    applyBandSetting (band, { BandType::peak, 0.6, 1000.0, 2.0 });

    EQBandFilterState state (&band);
    EXPECT_EQ (state.getBand(), &band);
    // The frames entries point into history, so a value written through one is the filter's own
    // history.
    EXPECT_EQ (state.frames[5], state.history.getData() + 5);
    EXPECT_EQ (state.history.getSize(), 8);
    // Binding seeds the smoothed values from the band's current design, so the first block does
    // not glide in from elsewhere.
    EXPECT_EQ (state.smoothedGainAndFrequency.lane0(), band.getSection().gainFactor);
    EXPECT_EQ (state.smoothedGainAndFrequency.lane1(), band.getSection().angularFrequency);
    EXPECT_EQ (state.smoothedWidth, 2.0);

    *state.frames[0] = TwoLane (0.5);
    // The 0.5 just written is a marker: binding the same band again must not reset a filter that
    // is running.
    state.setBand (&band);
    EXPECT_EQ (state.frames[0]->lane0(), 0.5) << "the same band keeps the history";
    state.setBand (nullptr);
    EXPECT_EQ (state.frames[0]->lane0(), 0.5) << "null keeps it too";
    // With no band bound there is no design to start from, so reset leaves even the history alone.
    state.reset();
    EXPECT_EQ (state.frames[0]->lane0(), 0.5) << "nothing bound, nothing reset";

    PreparedBand other;
    // Another marker, to show that a new band replaces the smoothed width with its own default Q
    // of 1 as well as clearing the history.
    state.smoothedWidth = 7.0;
    state.setBand (&other);
    EXPECT_EQ (state.frames[0]->lane0(), 0.0);
    EXPECT_EQ (state.smoothedWidth, 1.0);

    EQBandFilterState unbound (nullptr);
    EXPECT_EQ (unbound.getBand(), nullptr);
    // Frame 7 is the last of eight; the history is silent even when no band was ever bound.
    EXPECT_EQ (unbound.history[7].lane1(), 0.0);
}

TEST (EQbandFactory, NewBandsAskForTheirType)
{
    EQbandFactory factory ("EQ band");
    EXPECT_EQ (factory.getIconName(), "eq");
    EXPECT_EQ (factory.getProductTypeName(), "EQBand");

    // Has to exist before the first product is made, because that call opens the type menu.
    ScriptedDialogService dialogs;
    dialogs.menuAnswers.push_back (10);
    auto fresh = factory.createNewProduct (nullptr);
    auto* band = dynamic_cast<EQBand*> (fresh.get());
    ASSERT_NE (band, nullptr);
    EXPECT_EQ (band->getCurrentType(), 6) << "notch";
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].menuItems.size(), 11);

    // A given state element, even an empty one, means the band is about to be read. The menu stays
    // closed and the type remains 0 until the read sets it.
    const juce::XmlElement state ("multifxchainelement");
    auto toRead = factory.createNewProduct (&state);
    EXPECT_EQ (dynamic_cast<EQBand*> (toRead.get())->getCurrentType(), 0);
    EXPECT_EQ (dialogs.questions.size(), 1u) << "no menu for a band about to be read";
}
