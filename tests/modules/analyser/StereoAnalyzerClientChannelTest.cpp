/*
 * Feeds one analyser curve with chosen spectra and follows them from the held bin values through
 * column levels in dB to pixel heights and the peak line. Most tests call processSpectrum with a
 * hand-made spectrum and then buildCurves with a size. The painting and buffer tests push audio
 * frames into the analyser instead and let the curve pull its spectrum through the renderer. The
 * resets that follow a change of settings arrive as messages, so those tests pump the queue before
 * they look.
 */
#include "modules/analyser/StereoAnalyzerClientChannel.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#include <limits>
#include <malloc.h>

namespace
{
// The value of a peak column that has been reset and has not taken in a level since.
constexpr float lowest = std::numeric_limits<float>::lowest();

/** The column of the log axis that a frequency falls in, for a width w and the settings' span. */
double columnOf (double hz, int w, double span)
{
    // The last column, w - 1, sits at topColumnFrequency, and column 0 at that frequency divided
    // by the span. The result is fractional, so it is compared with a tolerance of a column or
    // two.
    return (w - 1) * (1.0 + std::log (hz / StereoAnalyzerClientChannel::topColumnFrequency) / std::log (span));
}
} // namespace

class StereoAnalyzerClientChannelTest : public vrakt::test::MessageLoopTest
{
protected:
    StereoAnalyzerClientChannelTest()
    {
        settings.setSampleRate (44100.0);
        // With no slope a bin's level depends on its value alone: 1.0 reads as 0 dB and 0.1 as -20
        // dB at any frequency.
        settings.slope.setValue (0.0, nullptr, {}, true);
    }

    /** A spectrum of N values: the given bins at the given values, silence elsewhere. */
    std::vector<double> spectrumWith (std::initializer_list<std::pair<int, double>> bins) const
    {
        // Sized by the current order, so a spectrum has to be built again after the order changes.
        std::vector<double> v ((size_t) settings.getFftSize(), 0.0);

        for (auto [k, x] : bins)
            v[(size_t) k] = x;

        return v;
    }

    vrakt::test::TempMakerFolders folders;
    // The order of these members matters: the analyser refers to the settings, the renderer to
    // both, and the curve to the renderer. Each is built after what it uses and destroyed before
    // it.
    AnalyserSettings settings;
    StereoAnalyzer analyser { settings };
    StereoAnalyzerRenderer renderer { &analyser, &settings };
    StereoAnalyzerClientChannel curve { 0, &renderer, "pre" };
};

TEST_F (StereoAnalyzerClientChannelTest, ReleaseOneOnlyRisesAndZeroFollows)
{
    EXPECT_EQ (curve.getEnabledSwitch().getName(), "enabledleftpre");
    EXPECT_EQ (curve.getEnabledSwitch().getIconName(), "c_left");
    EXPECT_FALSE (curve.getEnabledSwitch().isOn());

    // After 0.5 drops to 0.125, release 1 still holds 0.5 while release 0 goes straight to 0.125.
    // A rise is taken over at once in both cases.
    for (auto [release, afterFall] : { std::pair { 1.0, 0.5f }, std::pair { 0.0, 0.125f } })
    {
        settings.release.setValue (release, nullptr, {}, true);
        const auto loud = spectrumWith ({ { 3, 0.5 } }), quiet = spectrumWith ({ { 3, 0.125 } });

        curve.processSpectrum (loud.data());
        EXPECT_FLOAT_EQ (curve.getHeldSpectrum()[3], 0.5f);
        curve.processSpectrum (quiet.data());
        EXPECT_FLOAT_EQ (curve.getHeldSpectrum()[3], afterFall) << release;
        curve.processSpectrum (loud.data());
        EXPECT_FLOAT_EQ (curve.getHeldSpectrum()[3], 0.5f);
        curve.processSpectrum (spectrumWith ({}).data());
    }

    // In between, a fall approaches the input by the release factor per step.
    settings.release.setValue (0.5, nullptr, {}, true);
    curve.processSpectrum (spectrumWith ({ { 3, 1.0 } }).data());
    curve.processSpectrum (spectrumWith ({}).data());
    // The bin rose to 1.0 and then met silence, so one step leaves exactly the release factor
    // itself.
    EXPECT_NEAR (curve.getHeldSpectrum()[3], settings.getReleaseFactor(), 1e-6);
}

TEST_F (StereoAnalyzerClientChannelTest, ColumnsShowTheLoudestOfTheirBinsFromBinZeroOn)
{
    settings.release.setValue (0.0, nullptr, {}, true);
    const int n = settings.getFftSize(), w = 100;
    // 0.8 of the Nyquist frequency is 17640 Hz. With 100 columns over a span of 2205, one column
    // covers about 8 % of its frequency, so many bins fall into one column up here.
    const int high = (int) (0.8 * n / 2);

    // Two neighbouring bins far up share a column; the louder one shows.
    curve.processSpectrum (spectrumWith ({ { 0, 1.0 }, { high, 0.01 }, { high + 1, 0.1 } }).data());
    curve.buildCurves (w, 200);

    const auto& columns = curve.getColumnLevels();
    ASSERT_EQ ((int) columns.size(), w);
    EXPECT_FLOAT_EQ (columns[0], 0.0f); // bin 0 at 0 dB

    const auto loudest = std::max_element (columns.begin() + 1, columns.end());
    // 0.1 is -20 dB and its neighbour 0.01 is -40 dB. The maximum shows, not a sum or a mean.
    EXPECT_FLOAT_EQ (*loudest, -20.0f);
    EXPECT_NEAR ((double) (loudest - columns.begin()), columnOf ((high + 1) * 44100.0 / n, w, 2205.0), 1.0);
    EXPECT_EQ (std::count (columns.begin(), columns.end(), -20.0f), 1);

    // At the low end several columns share one bin, and every column holds at least one.
    EXPECT_EQ (columns[1], columns[2]);
    for (float c : columns)
        EXPECT_FALSE (std::isnan (c));

    // Pixels: -center is the top edge, -center - range the bottom.
    settings.center.setValue (0.0, nullptr, {}, true);
    curve.buildCurves (w, 200);
    EXPECT_FLOAT_EQ (curve.getCurve()[0], 0.0f);
    // With the top edge at 0 dB and a range of 60 dB, a level of -20 dB lies a third of the way
    // down: about 66.7 of 200 pixels.
    EXPECT_FLOAT_EQ (curve.getCurve()[(size_t) (loudest - columns.begin())], 200.0f * 20.0f / 60.0f);
}

TEST_F (StereoAnalyzerClientChannelTest, ThePeakLineHoldsUntilTheOrderTheSizeOrAResetRequestChanges)
{
    settings.release.setValue (0.0, nullptr, {}, true);
    curve.processSpectrum (spectrumWith ({ { 100, 1.0 } }).data());
    curve.buildCurves (200, 100);
    const auto peakBefore = *std::max_element (curve.getPeakColumns().begin(), curve.getPeakColumns().end());
    EXPECT_FLOAT_EQ (peakBefore, 0.0f);

    // Silence: the curve falls, the peak line stays; a release change alone keeps it.
    curve.processSpectrum (spectrumWith ({}).data());
    // Both changes are sent through the queue before the curve is built again, so a reset wrongly
    // tied to release or range would have happened by then.
    settings.release.setValue (0.3, nullptr, {}, true);
    settings.range.setValue (70.0, nullptr, {}, true);
    vrakt::test::pumpPendingMessages();
    curve.buildCurves (200, 100);
    EXPECT_FLOAT_EQ (*std::max_element (curve.getPeakColumns().begin(), curve.getPeakColumns().end()), 0.0f);

    auto peakReset = [this]
    {
        const auto& p = curve.getPeakColumns();
        return std::all_of (p.begin(), p.end(), [] (float v)
                            { return v == lowest; });
    };

    // A reset request clears it once; a later unrelated change does not.
    settings.requestCurveReset();
    // The request only takes effect when its message is delivered; without the pump the peak line
    // would still be there.
    vrakt::test::pumpPendingMessages();
    EXPECT_TRUE (peakReset());
    curve.processSpectrum (spectrumWith ({ { 100, 1.0 } }).data());
    curve.buildCurves (200, 100);
    settings.range.setValue (80.0, nullptr, {}, true);
    vrakt::test::pumpPendingMessages();
    EXPECT_FALSE (peakReset());

    // A resize restarts the peak line.
    settings.release.setValue (0.0, nullptr, {}, true);
    curve.processSpectrum (spectrumWith ({}).data());
    curve.buildCurves (150, 100);
    // The columns are not at the reset value here, because buildCurves has already taken in the
    // silent levels. Anything near 0 dB would mean that peaks of the old width had survived.
    EXPECT_TRUE (std::all_of (curve.getPeakColumns().begin(), curve.getPeakColumns().end(), [] (float v)
                              { return v < -200.0f; }));

    // An order change restarts both the held spectrum and the peak line.
    curve.processSpectrum (spectrumWith ({ { 100, 1.0 } }).data());
    curve.buildCurves (150, 100);
    settings.order.setValue (12, nullptr, {}, true);
    vrakt::test::pumpPendingMessages();
    EXPECT_TRUE (peakReset());
    curve.processSpectrum (spectrumWith ({}).data());
    // Order 12 means 2 to the power of 12, or 4096 values.
    EXPECT_EQ ((int) curve.getHeldSpectrum().size(), 4096);
    EXPECT_TRUE (std::all_of (curve.getHeldSpectrum().begin(), curve.getHeldSpectrum().end(), [] (float v)
                              { return v == 0.0f; }));
}

TEST_F (StereoAnalyzerClientChannelTest, LowRatesNeverReadPastTheBins)
{
    settings.release.setValue (0.0, nullptr, {}, true);

    for (double rate : { 32000.0, 16000.0, 8000.0 })
    {
        settings.setSampleRate (rate);
        const int n = settings.getFftSize();
        curve.processSpectrum (spectrumWith ({ { n / 2, 1.0 }, { n / 2 + 1, 1.0 }, { n - 1, 1.0 } }).data());

        for (int w : { 1, 2, 300 })
        {
            curve.buildCurves (w, 100);
            const auto& columns = curve.getColumnLevels();

            // A column that starts above the Nyquist frequency has nothing to show: drawn at the bottom.
            for (int i = 1; i < w; ++i)
            {
                // A column begins at the frequency of the column before it. At a rate of 8000 with
                // 300 columns, column 234 is the first to begin above 4000 Hz, so from there on
                // the levels are NaN. A width of 1 never enters this loop, which also keeps w - 1
                // from being a zero divisor.
                const double lowerHz = 22000.0 * std::pow (2205.0, (double) (i - 1) / (w - 1)) / 2205.0;
                // The factor 1.001 keeps rounding from deciding about a column that begins right
                // at the Nyquist frequency.
                EXPECT_EQ (std::isnan (columns[(size_t) i]), lowerHz > rate * 0.5 * 1.001) << rate << " " << w << " " << i;
            }

            if (w == 300)
            {
                // The last column begins above 16000 Hz, the highest Nyquist frequency tested, so
                // a level of NaN has to end up at the bottom edge, y = 100.
                EXPECT_EQ (curve.getCurve().back(), 100.0f);
            }
        }
    }

    // No sample rate: nothing to lay out, and nothing read; the columns stay at the bottom.
    settings.setSampleRate (0.0);
    curve.buildCurves (10, 100);
    ASSERT_EQ (curve.getColumnLevels().size(), 10u);
    for (float y : curve.getCurve())
        EXPECT_GE (y, 100.0f);
}

TEST_F (StereoAnalyzerClientChannelTest, ASinePaintedPeaksAtItsColumnWithAHatchedFillAndAPeakLine)
{
    settings.setSampleRate (48000.0);
    // Shows levels from -20 dB at the top edge down to -120 dB at the bottom.
    settings.center.setValue (20.0, nullptr, {}, true);
    settings.range.setValue (100.0, nullptr, {}, true);
    // The switch starts off, and a curve that is off paints nothing.
    curve.getEnabledSwitch().setValue (1.0, nullptr, {}, true);

    const int n = settings.getFftSize();
    // As many frames as the transform is long, so the sine fills the whole analysis.
    SSE2Buffer frames (n);
    for (int t = 0; t < n; ++t)
    {
        const double x = 0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t / 48000.0);
        frames[t] = TwoLane (x, x);
    }
    analyser.pushFrames (frames);

    const int w = 800, h = 200;
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        curve.paint (g, w, h, juce::Colours::orange);
    }

    // Finds the highest painted pixel. The inner loop stops at the best height so far, so a later
    // column wins only if it is strictly higher, and the leftmost one is kept on a tie.
    int topColumn = -1, topY = h;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < topY; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                topY = y;
                topColumn = x;
                break;
            }

    EXPECT_NEAR (topColumn, columnOf (1000.0, w, 2205.0), 2.0);
    EXPECT_LT (topY, h / 2);

    // Pixel rows count downwards, so the smallest y is the loudest column.
    const auto peakColumn = std::min_element (curve.getPeakCurve().begin(), curve.getPeakCurve().end()) - curve.getPeakCurve().begin();
    EXPECT_NEAR ((double) peakColumn, columnOf (1000.0, w, 2205.0), 2.0);

    // Below the curve the hatch shows: not every pixel of a filled row has the same colour.
    const int row = h - 5;
    juce::Array<juce::uint32> seen;
    for (int x = topColumn - 40; x < topColumn + 40; ++x)
        seen.addIfNotAlreadyThere (image.getPixelAt (x, row).getARGB());
    EXPECT_GE (seen.size(), 2);

    // Writes the picture for viewing only when the variable names a folder; no check depends on
    // it.
    if (auto dir = juce::SystemStats::getEnvironmentVariable ("VRAKT_TEST_IMAGES", {}); dir.isNotEmpty())
        if (auto out = juce::File (dir).getChildFile ("analyser-1khz.png").createOutputStream())
            juce::PNGImageFormat().writeImageToStream (image, *out);

    // Switched off, nothing is drawn.
    curve.getEnabledSwitch().setValue (0.0, nullptr, {}, true);
    juce::Image blank (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (blank);
        curve.paint (g, w, h, juce::Colours::orange);
    }
    EXPECT_EQ (blank.getPixelAt (topColumn, h - 1).getAlpha(), 0);
}

TEST_F (StereoAnalyzerClientChannelTest, FillPatternsHatchInTheirDirection)
{
    const auto c = juce::Colour (0xff3080f0);

    // A line pixel has the colour's full alpha and a blue close to its 0xf0, whereas the plain
    // fill has only 0.8 of that alpha.
    auto isLine = [c] (const juce::Image& tile, int x, int y)
    { return tile.getPixelAt (x, y).getAlpha() == c.getAlpha() && tile.getPixelAt (x, y).getBlue() > 0xe8; };

    // Tiles are 10 pixels wide, with the line through the middle: index 2 has it at x = 5, index 3
    // at y = 5. An index without a direction, such as 7 below, gives an even fill.
    const auto vertical = StereoAnalyzerClientChannel::makeFillPattern (2, c);
    EXPECT_EQ (vertical.getWidth(), 10);
    EXPECT_TRUE (isLine (vertical, 5, 2));
    EXPECT_TRUE (isLine (vertical, 5, 7));
    EXPECT_FALSE (isLine (vertical, 2, 5));

    const auto horizontal = StereoAnalyzerClientChannel::makeFillPattern (3, c);
    EXPECT_TRUE (isLine (horizontal, 2, 5));
    EXPECT_FALSE (isLine (horizontal, 5, 2));

    const auto plain = StereoAnalyzerClientChannel::makeFillPattern (7, c);
    EXPECT_EQ (plain.getPixelAt (5, 5).getAlpha(), c.withMultipliedAlpha (0.8f).getAlpha());
    EXPECT_EQ (plain.getPixelAt (0, 0), plain.getPixelAt (5, 5));
}

TEST_F (StereoAnalyzerClientChannelTest, OnceSizedTheCurvesAllocateNothing)
{
    const auto spectrum = spectrumWith ({ { 10, 0.5 } });
    curve.processSpectrum (spectrum.data());
    // The first pass may allocate, since it sizes the arrays. The counter starts after it, and the
    // loop keeps the same order and size.
    curve.buildCurves (1000, 300);

    const vrakt::test::ScopedAllocationCounter allocations;

    for (int i = 0; i < 20; ++i)
    {
        curve.processSpectrum (spectrum.data());
        curve.buildCurves (1000, 300);
    }

    EXPECT_EQ (allocations.getCount(), 0u);
}

TEST_F (StereoAnalyzerClientChannelTest, ViewBuffersGoBackAndTheNextPullAnalysesTheSameFrames)
{
    settings.setSampleRate (48000.0);
    const int n = settings.getFftSize();
    SSE2Buffer frames (n);

    // The two lanes carry different sines, so left and right cannot be confused unnoticed.
    for (int t = 0; t < n; ++t)
        frames[t] = TwoLane (0.25 * std::sin (0.05 * t), 0.5 * std::sin (0.2 * t));

    analyser.pushFrames (frames);
    curve.advance (400, 100);
    // A deep copy, because the renderer's own buffer is among those given back below.
    const juce::AudioBuffer<double> analysed (renderer.getSpectrum());
    const auto held = curve.getHeldSpectrum();
    ASSERT_EQ (analysed.getNumSamples(), n);

    const auto heapInUse = []
    {
        // Large blocks are mapped separately by glibc and do not appear in uordblks, so both
        // figures are added. The sum is a double so that a difference can also be negative.
        const auto info = mallinfo2();
        return (double) (info.uordblks + info.hblkhd);
    };
    const auto before = heapInUse();
    curve.releaseViewBuffers();

    // The spectrum of four curves and both work arrays of frames. AddressSanitizer's allocator
    // keeps its own books, which mallinfo does not see.
#if ! defined (__SANITIZE_ADDRESS__)
    EXPECT_GE (before - heapInUse(), (double) n * sizeof (double) * (4 + 2 * 2));
#else
    juce::ignoreUnused (before);
#endif
    // The held values must outlive the release, or the curve would lose its decay state.
    EXPECT_EQ (curve.getHeldSpectrum(), held);

    // No frames were pushed in between, so this call has to rebuild the spectrum from those the
    // analyser still keeps. The same input through the same steps gives identical values, hence
    // the exact comparison.
    const auto& again = renderer.getSpectrum();
    ASSERT_EQ (again.getNumChannels(), analysed.getNumChannels());
    ASSERT_EQ (again.getNumSamples(), n);

    for (int c = 0; c < again.getNumChannels(); ++c)
        for (int k = 0; k < n; ++k)
            ASSERT_EQ (again.getSample (c, k), analysed.getSample (c, k)) << "curve " << c << ", bin " << k;
}
