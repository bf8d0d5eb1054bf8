/*
 * Checks what the EQ's band graph draws by painting it into images and reading pixels back. The
 * fixture holds one EQ; a test adds bands to it, builds the views, and compares rows, colours and
 * alpha with values worked out from the bands' gains and frequencies. Curves are painted alone
 * through paintGraph(), or with fills and dots through Stack. The drawn gain is also held against
 * a sine measured through the same scene. The last test keeps one layer alive, records the areas
 * it asks to have repainted and compares the result with a newly built layer.
 */
#include "EQGuiTestSupport.h"

#include "modules/analyser/ChannelSwitches.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandFills.h"
#include "modules/eq/gui/EQBandGraph.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"
#include "modules/eq/gui/EQGraphicEditors.h"

using namespace vrakt::test;

namespace
{
// With a range of 15 dB either way, 300 rows span 30 dB, so one dB is 10 pixels and 0 dB lies at
// row 150. The fixed rows in the tests below follow from this: +9 dB is row 60 and -6 dB is row
// 210.
constexpr int width = 800, height = 300;

/** An EQ at 88.2 kHz with a range of 15 dB: a low shelf +6 dB at 100 Hz, a peak -9 dB at 1 kHz with Q 2
    and a low pass at 8 kHz. */
class EQBandGraphTest : public EQGuiTest
{
protected:
    EQBandGraphTest()
    {
        eq->prepareForFrames (44100.0, 2, 1024);
        // Gains are handed to addBand() as fractions of this range, so the divisions by 15.0 in
        // the tests hold only while this value stays 15.
        scene().getScaleParameter().setValue (15.0, nullptr, {}, true);
    }

    EQScene& scene() { return eq->getScene(); }

    void addFixtureBands()
    {
        shelf = eqtest::addBand (*eq, (int) BandType::lowShelf, 100.0, 6.0 / 15.0);
        peak = addPeak (*eq, "peak");
        pass = eqtest::addBand (*eq, (int) BandType::lowPass, 8000.0, 0.0);
    }

    /** The column whose position maps nearest to the frequency, and that position's frequency. */
    int columnOf (double hz) const
    {
        // The axis is logarithmic: the top frequency gives x = 1 and the top divided by the span
        // gives x = 0. Scaling by width - 1 puts those ends on columns 0 and 799.
        const double span = eq->getScene().getFrequencySpan();
        const double x = 1.0 + std::log (hz / eq->getScene().getTopFrequency()) / std::log (span);
        return juce::roundToInt (x * (width - 1));
    }

    // Rounding to a column shifts the frequency a little, so measurements take the frequency from
    // here and not the nominal one. It divides by the same width - 1 as columnOf().
    double frequencyOfColumn (int column) { return scene().positionToFrequency ((double) column / (width - 1)); }

    /** The gain in dB of a sine at the frequency, run through the scene's filters at 88.2 kHz. */
    double measuredDb (double hz)
    {
        constexpr double rate = 88200.0;
        // One second is rendered and only the last 0.4 s is kept, which gives the filters 52920
        // samples to settle before anything is measured.
        const int total = 88200, tail = 35280;
        std::vector<double> out;

        eqtest::run (
            *eq, total, [&] (int n)
            { return TwoLane (0.1 * std::sin (juce::MathConstants<double>::twoPi * hz * n / rate)); },
            [&] (int n, TwoLane v)
            {
                if (n >= total - tail)
                    out.push_back (v.lane0());
            });

        // Sums for a least-squares fit of a * sin + b * cos to the output. Fitting both parts
        // finds the amplitude whatever phase shift the filters add.
        double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;

        for (size_t i = 0; i < out.size(); ++i)
        {
            // Counts from the start of the run, not of the tail, so the reference has the phase of
            // the input sine.
            const double w = juce::MathConstants<double>::twoPi * hz * (double) (total - tail + (int) i) / rate;
            const double s = std::sin (w), c = std::cos (w);
            ss += s * s, sc += s * c, cc += c * c, ys += out[i] * s, yc += out[i] * c;
        }

        // Solves the two normal equations. The amplitude hypot (a, b) is divided by the input's
        // 0.1, so an output amplitude of 0.2 reads as about +6 dB; silence is floored at -200 dB.
        const double det = ss * cc - sc * sc;
        const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
        return juce::Decibels::gainToDecibels (std::hypot (a, b) / 0.1, -200.0);
    }

    /** The alpha-weighted centre row, in pixels, of the brightest run of a column. */
    static double lineRow (const juce::Image& image, int column)
    {
        // The strict comparison keeps the topmost of equally bright rows, so where two lines are
        // equally strong the upper one is measured.
        int best = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (column, y).getAlpha() > image.getPixelAt (column, best).getAlpha())
                best = y;

        double sum = 0.0, weight = 0.0;

        // Only three rows to either side count, which keeps a second line further away out of the
        // mean. The 0.5 refers to pixel centres: rows 149 and 150 with equal alpha give 150.0. A
        // column with nothing drawn returns -1.
        for (int y = juce::jmax (0, best - 3); y <= juce::jmin (image.getHeight() - 1, best + 3); ++y)
        {
            const double a = image.getPixelAt (column, y).getAlpha();
            sum += (y + 0.5) * a;
            weight += a;
        }

        return weight > 0.0 ? sum / weight : -1.0;
    }

    juce::Image paintGraph()
    {
        // A new graph for each call, so every picture shows the bands as they are at that moment.
        // The snapshot has scale 1, which makes image pixels equal component pixels.
        EQBandGraph graph (&scene(), eq.get());
        graph.setBounds (0, 0, width, height);
        return graph.createComponentSnapshot (graph.getLocalBounds(), true, 1.0f);
    }

    /** Fills, curve and dots stacked as the window stacks them, painted over the base grey. */
    juce::Image paintStack (juce::Component& stack)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (DrommelLook::getInstance()->baseColour.withMultipliedBrightness (0.6f));
        stack.paintEntireComponent (g, true);
        return image;
    }

    bool isSelected (EQSceneBand* band) { return eq->getChildren()->getBandReader().getSelection().isSelected (band); }

    std::unique_ptr<EQScenes> eq = eqtest::makeEq();
    // Not owned here, and null until addFixtureBands() has run.
    EQSceneBand *shelf = nullptr, *peak = nullptr, *pass = nullptr;
};

// The three graph layers over one another in a plain parent, so that they can be painted without
// the window. Bands should be in the EQ before this is built.
struct Stack
{
    Stack (EQScenes& eq)
        : fills (&eq.getChildren()->getBandReader(), &eq)
        , graph (&eq.getScene(), &eq)
        , dots (&eq.getScene(), &eq)
    {
        // Later children lie on top, so this order gives fills, then curve, then dots. Equal
        // bounds let one pixel position address all three.
        for (auto* c : std::initializer_list<juce::Component*> { &fills, &graph, &dots })
        {
            holder.addAndMakeVisible (c);
            c->setBounds (0, 0, width, height);
        }

        holder.setSize (width, height);
    }

    // Declared first and so destroyed last: each layer leaves a parent that still exists.
    juce::Component holder;
    EQBandFills fills;
    EQBandGraph graph;
    EQBandGraphDotPane dots;
};
/** Stands in for the window over a layer: collects what the layer asks to have repainted, and paints
    the layer's children as the window would. */
struct RepaintRecorder final : public juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c)
        : owner (c)
    {
    }

    void paint (juce::Graphics& g) override
    {
        for (auto* child : owner.getChildren())
        {
            // Restores the origin after each child; without it the offsets of earlier children
            // would add up.
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, false);
        }
    }

    // A repaint of the whole component arrives here without an area, so it is recorded as the full
    // bounds.
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.add (area);
        // True lets JUCE pass the repaint on towards the window; false would end it here.
        return true;
    }

    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> asked;
};

/** Pixels whose channels differ by more than the tolerance: a line kept at its drawn place while it
    moves by less than a 16th of a pixel shades the pixels at its rim up to 16 levels apart. */
int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance)
{
    int n = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            // Both images must have the same size. A pixel counts once however many of its
            // channels differ, and a difference equal to the tolerance does not count.
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const auto far = [tolerance] (juce::uint8 u, juce::uint8 v) { return std::abs ((int) u - (int) v) > tolerance; };
            const bool d = far (p.getRed(), q.getRed()) || far (p.getGreen(), q.getGreen()) || far (p.getBlue(), q.getBlue()) || far (p.getAlpha(), q.getAlpha());
            n += d ? 1 : 0;
        }

    return n;
}
} // namespace

// Ties the drawing to the sound: the row of the line, turned back into dB, must match what the
// filters do to a sine at that column's frequency.
TEST_F (EQBandGraphTest, AllLineReadsTheMagnitudeASineMeetsThroughTheScene)
{
    addFixtureBands();
    const auto image = paintGraph();
    saveCapture (onBase (image), "EQBandGraph_fixture");

    for (const double hz : { 50.0, 100.0, 300.0, 1000.0, 3000.0, 8000.0 })
    {
        SCOPED_TRACE (hz);
        const int column = columnOf (hz);
        // Reverses the vertical scale: row 60 gives (0.5 - 0.2) * 30 = 9 dB. The tolerance of 0.25
        // dB below amounts to 2.5 pixels.
        const double drawnDb = (0.5 - lineRow (image, column) / height) * 30.0;
        EXPECT_NEAR (drawnDb, measuredDb (frequencyOfColumn (column)), 0.25);
    }
}

TEST_F (EQBandGraphTest, EveryDotSitsOnItsBandsPointInTheStack)
{
    addFixtureBands();
    Stack stack (*eq);
    const auto image = paintStack (stack.holder);
    saveCapture (image, "EQBandGraph_stack");

    ASSERT_EQ (stack.dots.getHandles().size(), 3);

    for (auto* band : { shelf, peak, pass })
    {
        auto* handle = stack.dots.findHandle (band);
        ASSERT_NE (handle, nullptr);
        // Truncated to whole pixels and scaled by the full width, unlike columnOf(). The peak at
        // -9 dB gives (0.5 + 0.3) * 300 = row 240.
        const juce::Point<int> point ((int) (width * band->getFrequencyParameter().getValue()), (int) ((0.5 - band->getGainDb() / 30.0) * height));
        EXPECT_EQ (handle->getBounds().getCentre(), point);
        EXPECT_EQ (handle->getWidth(), 30);

        // The dot is drawn around that point in the band's colour, its type icon a hole in it.
        const auto rim = image.getPixelAt (point.x + 9, point.y);
        // A selected band's dot is halfway between the colour of the all channel and the accent,
        // an unselected one is white. The test selects nothing itself, so it asks for each band's
        // state.
        const auto selectedRim = ChannelSwitches::getChannelColour (ChannelSwitches::allChannel).interpolatedWith (DrommelLook::getInstance()->accentColour, 0.5f);
        EXPECT_TRUE (coloursNear (rim, isSelected (band) ? selectedRim : juce::Colours::white, 12)) << rim.toDisplayString (false);
    }
}

// The blocks build on each other: each adds or mutes a band on the same EQ and paints again, so
// their order matters.
TEST_F (EQBandGraphTest, LinesPerChannel)
{
    const auto allColour = ChannelSwitches::getChannelColour (ChannelSwitches::allChannel);
    const auto leftColour = ChannelSwitches::getChannelColour (ChannelSwitches::leftChannel);
    const int column = columnOf (1000.0);

    {
        SCOPED_TRACE ("no bands: one flat line at mid-height");
        const auto image = paintGraph();
        saveCapture (onBase (image), "EQBandGraph_empty");

        for (int x : { 0, column, width - 2 })
            EXPECT_NEAR (lineRow (image, x), 150.0, 0.6);

        int drawnRows = 0;

        for (int y = 0; y < height; ++y)
            drawnRows += image.getPixelAt (column, y).getAlpha() > 0 ? 1 : 0;

        // Up to three rows allows for a smoothed line; a second line at another height would add
        // more.
        EXPECT_LE (drawnRows, 3);
    }

    // The last argument is the channel, 1 for left and 0 for all. At +9 dB the left line peaks at
    // row 60 while the line for all stays at 150.
    auto* left = eqtest::addBand (*eq, (int) BandType::peak, 1000.0, 9.0 / 15.0, 1);
    {
        SCOPED_TRACE ("a left band bends only the left line");
        const auto image = paintGraph();
        saveCapture (onBase (image), "EQBandGraph_left");
        EXPECT_TRUE (coloursNear (image.getPixelAt (column, 150), allColour, 10));
        EXPECT_TRUE (coloursNear (image.getPixelAt (column, 60), leftColour, 10));
        EXPECT_NEAR (lineRow (image, 0), 150.0, 0.6);
    }

    // The band on all lowers both lines by 6 dB: the line for all goes to -6 dB, row 210, and the
    // left one to 9 - 6 = +3 dB, row 120.
    eqtest::addBand (*eq, (int) BandType::peak, 1000.0, -6.0 / 15.0, 0);
    {
        SCOPED_TRACE ("a band on all shows in both lines");
        const auto image = paintGraph();
        EXPECT_TRUE (coloursNear (image.getPixelAt (column, 210), allColour, 10));
        EXPECT_TRUE (coloursNear (image.getPixelAt (column, 120), leftColour, 10));
    }

    left->setMuted (true);
    {
        SCOPED_TRACE ("a muted band takes no part");
        const auto image = paintGraph();
        EXPECT_EQ (image.getPixelAt (column, 120).getAlpha(), 0);
        EXPECT_TRUE (coloursNear (image.getPixelAt (column, 210), allColour, 10));
    }
}

TEST_F (EQBandGraphTest, DynamicBandsDrawADashedLineFromTheStaticOne)
{
    auto* band = eqtest::addBand (*eq, (int) BandType::peak, 1000.0, 12.0 / 15.0);
    // The ratio is what makes the band dynamic here; the assertion below makes sure of it before
    // any line is judged.
    band->getRatioParameter().setValue (0.5, nullptr, {}, true);
    ASSERT_TRUE (band->isDynamicActive());

    const auto image = paintGraph();
    const int column = columnOf (1000.0);
    EXPECT_NEAR (lineRow (image, column), 150.0, 0.6) << "the solid line leaves the dynamic band out";

    int dashColumns = 0;

    // At +12 dB the dashed line peaks at row 30. The search covers 41 columns and rows 20 to 59,
    // well clear of the solid line at 150.
    for (int x = column - 20; x <= column + 20; ++x)
        for (int y = 20; y < 60; ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                ++dashColumns;
                // Leaves only the inner loop, so a column counts once however many rows of it are
                // drawn.
                break;
            }

    EXPECT_GT (dashColumns, 0);
    EXPECT_LT (dashColumns, 30) << "dashes, not a solid line";
}

TEST_F (EQBandGraphTest, FillsByAudibilityChannelAndDynamics)
{
    auto* onAll = eqtest::addBand (*eq, (int) BandType::peak, 300.0, 12.0 / 15.0, 0);
    auto* onLeft = eqtest::addBand (*eq, (int) BandType::peak, 3000.0, 12.0 / 15.0, 1);
    auto* dynamic = eqtest::addBand (*eq, (int) BandType::peak, 100.0, -12.0 / 15.0, 0);
    dynamic->getRatioParameter().setValue (0.5, nullptr, {}, true);
    dynamic->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);

    Stack stack (*eq);
    ASSERT_EQ (stack.fills.getNumFills(), 4) << "the monitor band's fill, then one per band";
    EXPECT_EQ (stack.fills.getFill (0)->getBand(), scene().getMonitorBand());

    saveCapture (paintStack (stack.holder), "EQBandGraph_kinds");

    // Paints the band's fill by itself, so overlapping fills cannot add to the alpha. A band
    // without a fill gives -1, which fails each check below.
    const auto fillAlphaAt = [&] (EQSceneBand* band, juce::Point<int> p)
    {
        for (int k = 0; k < stack.fills.getNumFills(); ++k)
            if (stack.fills.getFill (k)->getBand() == band)
                return (int) paintInto (*stack.fills.getFill (k)).getPixelAt (p.x, p.y).getAlpha();

        return -1;
    };

    // Row 100 stands for +5 dB, between the zero line and the +12 dB peaks, so both points lie
    // inside their fills.
    const juce::Point<int> insideAll (columnOf (300.0), 100), insideLeft (columnOf (3000.0), 100);
    // 0.15 * 255 is 38.25, so 36 to 41 pass. The muted fill (10 to 15) and the hatch's ground (28
    // to 33) have ranges that do not overlap with it.
    EXPECT_NEAR (fillAlphaAt (onAll, insideAll), 0.15 * 255, 3);

    onAll->setMuted (true);
    EXPECT_NEAR (fillAlphaAt (onAll, insideAll), 0.05 * 255, 3) << "a muted band keeps a faint fill";

    int lightest = 255, darkest = 0;

    // Ten neighbouring columns are sampled so that both a hatch line and the ground between lines
    // are met.
    for (int x = insideLeft.x - 5; x < insideLeft.x + 5; ++x)
    {
        const int a = fillAlphaAt (onLeft, { x, insideLeft.y });
        lightest = juce::jmin (lightest, a);
        darkest = juce::jmax (darkest, a);
    }

    // The hatch tile: its lines at full strength over a ground at 0.8.
    EXPECT_NEAR (darkest, 0.15 * 255, 3);
    EXPECT_NEAR (lightest, 0.8 * 0.15 * 255, 3) << "a band on one channel is hatched, not filled evenly";

    for (int k = 0; k < stack.fills.getNumFills(); ++k)
        EXPECT_EQ (stack.fills.getFill (k)->isRefreshing(), stack.fills.getFill (k)->getBand() == dynamic)
            << "only a dynamic band's fill repaints on the analyser's timer";
}

// A band moved on the graph repaints the region of its fill and the columns where the summed line
// moved, and the one buffered layer then holds what a fresh paint of the whole graph draws.
TEST_F (EQBandGraphTest, AMovedBandRepaintsItsRegionAndTheLayerMatchesAFreshPaint)
{
    addFixtureBands();
    auto* narrow = addPeak (*eq, "narrow");
    // A Q of 8 keeps the band's effect on the summed line narrow, so that moving it can leave the
    // lower bands untouched.
    narrow->getWidthParameter().setValue (narrow->getWidthParameter().getValueFromText (narrow->getWidthParameter(), "8"), nullptr, {}, true);
    pumpPendingMessages();

    juce::Component window;
    // The window takes ownership in setCachedComponentImage(); this pointer is only for reading
    // and clearing the list.
    auto* recorder = new RepaintRecorder (window);
    window.setCachedComponentImage (recorder);
    EQGraphicEditors layer (eq.get());
    window.addAndMakeVisible (layer);
    window.setSize (width, height);
    layer.setBounds (window.getLocalBounds());
    // On screen, so that moved handles repaint where they were.
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    pumpPendingMessages();

    // Clips to the recorded areas before painting, so a place that was not asked for keeps its old
    // pixels. Clearing the list afterwards lets the next move be judged alone.
    const auto paintAsked = [&] (juce::Image& image)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (recorder->asked);
        g.fillAll (juce::Colours::black);
        window.paintEntireComponent (g, true);
        recorder->asked.clear();
    };

    juce::Image shown (juce::Image::ARGB, width, height, true);
    // Replaces what the set-up recorded with the full area, so the first pass gives a complete
    // picture.
    recorder->asked = juce::RectangleList<int> (window.getLocalBounds());
    paintAsked (shown);

    // The image is carried through all three moves, so anything left behind by one would still
    // show in the next comparison.
    for (const char* hz : { "3000", "3300", "2900" })
    {
        SCOPED_TRACE (hz);
        auto& f = narrow->getFrequencyParameter();
        f.setValue (f.getValueFromText (f, hz), nullptr, {}, true);
        pumpPendingMessages();
        EXPECT_FALSE (recorder->asked.isEmpty());
        // The bounds enclose all the recorded areas, so a single one reaching into the left
        // quarter fails this.
        EXPECT_GT (recorder->asked.getBounds().getX(), width / 4) << "the bands below 1 kHz stay as drawn: " << recorder->asked.getBounds().toString();
        paintAsked (shown);

        EQGraphicEditors fresh (eq.get());
        fresh.setBounds (0, 0, width, height);
        juce::Image whole (juce::Image::ARGB, width, height, true);
        juce::Graphics g (whole);
        g.fillAll (juce::Colours::black);
        fresh.paintEntireComponent (g, true);
        // The tolerance of 20 lies just above the 16 levels a line kept in place may differ by.
        EXPECT_EQ (differingPixels (shown, whole, 20), 0);
        saveCapture (shown, "EQBandGraph_moved");
    }
}
