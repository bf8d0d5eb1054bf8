/*
 * Checks the coefficients of one equaliser band from the outside: parameters go in, and the
 * section or its magnitude at a frequency comes out. The main test compares each setting with an
 * independently computed analog prototype, and the others pin down exact levels, special types,
 * icons, undo and rate changes. The last test reads sections on a second thread while the first
 * keeps changing parameters.
 */
#include "BandTestSupport.h"

#include "framework/model/Translate.h"

#include <gtest/gtest.h>
#include <thread>

using namespace vrakt::test;

namespace
{
constexpr double rate = 48000.0;

// A band of type 0 with its sample rate already set, so that a test can ask for magnitudes right
// away.
struct PreparedCoeffs : BiquadPeakEQCoeffs
{
    PreparedCoeffs()
        : BiquadPeakEQCoeffs (0)
    {
        setSampleRate (rate);
    }
};
} // namespace

TEST (BiquadPeakEQCoeffs, MagnitudeAgreesWithTheCookbookPrototypeForEveryType)
{
    int count = 0;
    const auto* settings = getBandSettings (count);

    for (int i = 0; i < count; ++i)
    {
        PreparedCoeffs band;
        applyBandSetting (band, settings[i]);

        for (double hz : testFrequencies)
        {
            // The 15 is the gain range in dB, so a gain value of 0.6 means 9 dB, or a factor of
            // about 2.82. The tolerance grows with expected values above 1 and stays at 1e-9
            // below, since a purely relative one would shrink to nothing near a notch.
            const double expected = referenceMagnitude (settings[i], 15.0, hz, rate);
            EXPECT_NEAR (band.getMagnitudeAt (hz), expected, 1e-9 * juce::jmax (1.0, expected))
                << bandTypeName (settings[i].type) << " #" << i << " at " << hz << " Hz";
        }
    }
}

TEST (BiquadPeakEQCoeffs, PeakLevels)
{
    PreparedCoeffs band;
    // With no gain, numerator and denominator are the same numbers and cancel at any frequency.
    // That is why the coefficients are compared exactly, while the computed magnitude gets a
    // tolerance.
    const auto& flat = band.getSection();
    EXPECT_EQ (flat.b0, 1.0);
    EXPECT_EQ (flat.b1, flat.a1);
    EXPECT_EQ (flat.b2, flat.a2);
    EXPECT_EQ (flat.gainFactor, 1.0);

    for (double hz : testFrequencies)
    {
        EXPECT_NEAR (band.getMagnitudeAt (hz), 1.0, 1e-12) << hz;
        EXPECT_NEAR (BiquadPeakEQCoeffs::toDecibels (band.getMagnitudeAt (hz)), 0.0, 1e-10) << hz;
    }

    band.getGainParameter().setValue (1.0, nullptr, {}, true);
    const double centre = band.getFrequencyParameter().getFrequencyHz();
    // Full gain is 15 dB, so the magnitude at the centre is 10^(15/20), about 5.62. The gain
    // factor holds half the decibels, 10^(15/40) or about 2.37, which is the square root of that.
    EXPECT_NEAR (band.getMagnitudeAt (centre), std::pow (10.0, 15.0 / 20.0), 1e-9);
    EXPECT_NEAR (band.getMagnitudeAt (centre), 5.62, 0.005);
    EXPECT_NEAR (band.getGainFactor(), std::pow (10.0, 15.0 / 40.0), 1e-12);
}

TEST (BiquadPeakEQCoeffs, PlainGainHasNoFrequencyDependence)
{
    PreparedCoeffs band;
    applyBandSetting (band, { BandType::gain, -1.0, 1000.0, 1.0 });
    const auto& s = band.getSection();
    // The value -1 means -15 dB, and 10^(-15/20) is about 0.178. With the other coefficients at 0,
    // b0 alone is the output level.
    EXPECT_NEAR (s.b0, 0.178, 0.0005);
    EXPECT_EQ (s.b1, 0.0);
    EXPECT_EQ (s.b2, 0.0);
    EXPECT_EQ (s.a1, 0.0);
    EXPECT_EQ (s.a2, 0.0);

    for (double hz : testFrequencies)
        EXPECT_NEAR (band.getMagnitudeAt (hz), s.b0, 1e-12);
}

TEST (BiquadPeakEQCoeffs, ButterworthTypesKeepThePreviousSectionAndIcons)
{
    PreparedCoeffs band;
    applyBandSetting (band, { BandType::peak, 0.5, 1000.0, 2.0 });
    // A copy and not a reference, so it keeps the peak's numbers whatever the band does next.
    const auto before = band.getSection();

    // The type itself changes, but no section is worked out for it: the peak at 1000 Hz stays in
    // force, and so does its icon.
    band.setType ((int) BandType::highPass6dB, nullptr);
    EXPECT_EQ (band.getCurrentType(), 9);
    EXPECT_EQ (band.getSection().b0, before.b0);
    EXPECT_EQ (band.getSection().a1, before.a1);
    EXPECT_EQ (band.getFrequencyParameter().getIconName(), "pk-freq");

    band.getFrequencyParameter().setValue (0.2, nullptr, {}, true);
    EXPECT_EQ (band.getSectionForProcessing().a1, before.a1) << "nothing new is published";
}

TEST (BiquadPeakEQCoeffs, IconsFollowTheType)
{
    // Where the gain control shows the q icon, the width control shows the empty one; plain gain
    // leaves only the gain control with a picture.
    struct Case
    {
        BandType type;
        const char *frequency, *gain, *width;
    } const cases[] = {
        { BandType::lowShelf, "ls-freq", "ls-gain", "q" },
        { BandType::highShelf, "hs-freq", "hs-gain", "q" },
        { BandType::bandPass, "bp-freq", "q", "empty" },
        { BandType::lowPass, "lp-freq", "q", "empty" },
        { BandType::highPass, "hp-freq", "q", "empty" },
        { BandType::notch, "nt-freq", "q", "empty" },
        { BandType::gain, "empty", "volume", "empty" },
        { BandType::peak, "pk-freq", "pk-gain", "q" },
    };

    PreparedCoeffs band;

    // Peak stands last in the table because a new band already is one, and setting it first would
    // test no change.
    for (const auto& c : cases)
    {
        band.setType ((int) c.type, nullptr);
        EXPECT_EQ (band.getFrequencyParameter().getIconName(), c.frequency) << (int) c.type;
        EXPECT_EQ (band.getGainParameter().getIconName(), c.gain) << (int) c.type;
        EXPECT_EQ (band.getWidthParameter().getIconName(), c.width) << (int) c.type;
    }
}

TEST (BiquadPeakEQCoeffs, ToDecibels)
{
    EXPECT_EQ (BiquadPeakEQCoeffs::toDecibels (0.0), -1000.0);
    // The floor applies below 9e-51, and also keeps 0 and negative input away from the logarithm.
    // At 9e-51 itself the logarithm is taken and gives about -1000.9, slightly less than the floor
    // value.
    EXPECT_EQ (BiquadPeakEQCoeffs::toDecibels (8.9e-51), -1000.0);
    EXPECT_EQ (BiquadPeakEQCoeffs::toDecibels (-1.0), -1000.0);
    EXPECT_EQ (BiquadPeakEQCoeffs::toDecibels (1.0), 0.0);
    EXPECT_NEAR (BiquadPeakEQCoeffs::toDecibels (0.5), -6.02, 0.005);
    EXPECT_NEAR (BiquadPeakEQCoeffs::toDecibels (9e-51), 20.0 * std::log10 (9e-51), 1e-9);
}

TEST (BiquadPeakEQCoeffs, SetTypeToTheCurrentTypeRecordsNoUndoStep)
{
    PreparedCoeffs band;
    juce::UndoManager undo;
    // A new band already has type 0, so this call must leave the undo manager alone; otherwise the
    // user would get an undo step that does nothing.
    band.setType (0, &undo);
    EXPECT_FALSE (undo.canUndo());

    band.setType (3, &undo);
    EXPECT_TRUE (undo.canUndo());
    EXPECT_EQ (band.getCurrentType(), 3);
    undo.undo();
    EXPECT_EQ (band.getCurrentType(), 0);
}

TEST (BiquadPeakEQCoeffs, RateChangeMovesTheAngleButNotTheFrequency)
{
    PreparedCoeffs band;
    applyBandSetting (band, { BandType::peak, 1.0, 1000.0, 1.0 });
    band.setSampleRate (96000.0);

    EXPECT_NEAR (band.getFrequencyParameter().getFrequencyHz(), 1000.0, 1e-9);
    // Doubling the rate halves the angle for the same 1000 Hz, from about 0.131 to 0.065 radians
    // per sample. The section has to be worked out again for the peak to stay at 1000 Hz.
    EXPECT_NEAR (band.getSection().angularFrequency, juce::MathConstants<double>::twoPi * 1000.0 / 96000.0, 1e-12);
    EXPECT_NEAR (band.getMagnitudeAt (1000.0), 5.623, 0.001);

    // The rate is a divisor in the angle, so 0 must not replace the 96000 in use.
    band.setSampleRate (0.0);
    EXPECT_EQ (band.getCoefficientSampleRate(), 96000.0) << "a rate of 0 is refused";
}

TEST (BiquadPeakEQCoeffs, EveryParameterRecalculatesOnlyOnceAllExist)
{
    PreparedCoeffs band;

    // The casts bring four parameter classes to one pointer type, so that a single loop can check
    // them.
    for (Parameter* p : { (Parameter*) &band.getTypeParameter(), (Parameter*) &band.getGainParameter(), (Parameter*) &band.getFrequencyParameter(), (Parameter*) &band.getWidthParameter() })
        EXPECT_EQ (p->getRecalculator(), &band) << p->getName();

    EXPECT_EQ (band.getMixParameter().getRecalculator(), nullptr);
    EXPECT_EQ (band.getMixParameter().getValue(), 1.0);
}

TEST (BiquadPeakEQCoeffs, TooltipsComeFromTheTranslationTable)
{
    auto* translations = Translate::getInstance();
    // The translation table is shared by the whole process. It is kept here and put back below, or
    // later tests would see these texts.
    const auto previous = translations->getTable();
    translations->setTable (juce::JSON::parse (R"({ "EQBand": { "0": "gain tip", "1": "frequency tip", "2": "width tip", "5": "type tip" } })"));

    {
        BiquadPeakEQCoeffs band (0);
        EXPECT_EQ (band.getGainParameter().getExtraText(), "gain tip");
        EXPECT_EQ (band.getFrequencyParameter().getExtraText(), "frequency tip");
        EXPECT_EQ (band.getWidthParameter().getExtraText(), "width tip");
        EXPECT_EQ (band.getTypeParameter().getExtraText(), "type tip");
    }

    translations->setTable (previous);
    BiquadPeakEQCoeffs band (0);
    EXPECT_EQ (band.getGainParameter().getExtraText(), "") << "a missing number key gives no tooltip";
}

TEST (BiquadPeakEQCoeffs, TheProcessingThreadOnlyEverSeesWholeSections)
{
    PreparedCoeffs band;
    std::atomic<bool> done { false };
    int torn = 0, seen = 0;

    // The reader takes sections without a lock while the loop below changes them. Mixing two
    // sections would show as b1 differing from a1, and an angle of 0 as a section that was never
    // filled.
    std::thread reader ([&]
                        {
                            while (! done.load())
                            {
                                const auto& s = band.getSectionForProcessing();
                                // Within one peak section b1 and a1 are the same number.
                                torn += s.b1 != s.a1 || s.angularFrequency == 0.0 ? 1 : 0;
                                ++seen;
                            } });

    // Since 97 and 13 share no factor, 1261 different pairs go by before one repeats. The
    // frequency value stays between 0.1 and about 0.89, clear of both ends of its range.
    for (int i = 0; i < 20000; ++i)
    {
        band.getFrequencyParameter().setValue (0.1 + 0.8 * (i % 97) / 97.0, nullptr, {}, false);
        band.getGainParameter().setValue ((i % 13) / 13.0, nullptr, {}, false);
    }

    done = true;
    // The counters are plain ints written by the reader, so they may be read only after the join.
    // It also leaves this thread as the sole caller of getSectionForProcessing, which must now
    // deliver the last section set.
    reader.join();
    EXPECT_EQ (torn, 0) << "of " << seen;
    EXPECT_EQ (band.getSectionForProcessing().a1, band.getSection().a1) << "the last set arrives";
}
