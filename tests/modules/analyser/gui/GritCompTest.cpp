#include "AnalyserViewTestSupport.h"

#include "modules/analyser/gui/GritComp.h"

using vrakt::test::anyPixelIn;

namespace
{
/** A pane with a fixed axis, so that a grid can be painted before any sample rate. */
struct FixedPane final : public FreqPane
{
    double getTopFrequency() const override { return top; }
    double getGainRange() const override { return range; }
    double getFrequencySpan() const override { return 2205.0; }

    double top = 22050.0, range = 60.0;
};

int lineX (const FreqPane& pane, double hz, int w)
{
    return (int) (pane.fractionToPosition (hz / pane.getTopFrequency()) * w);
}

/** The columns of a row that hold a vertical line's pixels. */
juce::Array<int> drawnColumns (const juce::Image& image, int y)
{
    juce::Array<int> columns;

    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, y).getAlpha() > 0)
            columns.add (x);

    return columns;
}

juce::Image levelLabel (const juce::Image& image, int top)
{
    return image.getClippedImage ({ 5, top, 45, 15 }).createCopy();
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

juce::File listFile()
{
    return FreqPane::getFrequencyListFile();
}
} // namespace

class GritCompTest : public vrakt::test::AnalyserViewTest
{
protected:
    juce::Image paintGrid (GritComp& grid, const juce::String& capture)
    {
        grid.setSize (600, 200);
        auto image = vrakt::test::paintInto (grid);
        vrakt::test::saveCapture (vrakt::test::onBase (image), capture);
        return image;
    }
};

TEST_F (GritCompTest, TheDefaultListDrawsItsLinesAndSixLevelLinesWithLabelsAwayFromTheCentre)
{
    GritComp grid (&settings);
    EXPECT_FLOAT_EQ ((float) grid.getContrast(), 0.2f);
    const auto image = paintGrid (grid, "grit-default");
    const int w = 600, h = 200;

    // Below the level labels, every grid frequency has its line and nothing else is drawn.
    juce::Array<int> expected;
    for (auto f : FreqPane::getDefaultFrequencies())
        expected.add (lineX (settings, f, w));
    EXPECT_EQ (drawnColumns (image, 180), expected);

    // The lines are the dim text colour at the grid's contrast.
    const auto pixel = image.getPixelAt (expected[0], 180);
    EXPECT_NEAR (pixel.getAlpha(), 0.2 * 255, 2);
    EXPECT_TRUE (vrakt::test::coloursNear (pixel, look.dimTextColour, 3));

    // The top of the axis is the right edge, the top over the span the left one.
    EXPECT_EQ (lineX (settings, 22050.0, w), w);
    EXPECT_EQ (lineX (settings, 22050.0 / 2205.0, w), 0);

    // Level lines at sixths from the top; none at the bottom edge.
    for (int k = 0; k < 6; ++k)
        EXPECT_GT (image.getPixelAt (595, (int) (h * (k * 0.16666667f))).getAlpha(), 0) << k;
    EXPECT_EQ (image.getPixelAt (595, h - 1).getAlpha(), 0);

    // Labels hang below the upper three lines and sit above the lower three; the centre line has none.
    EXPECT_TRUE (anyPixelIn (image, { 5, 1, 40, 14 }));
    EXPECT_TRUE (anyPixelIn (image, { 5, 34, 40, 14 }));
    EXPECT_FALSE (anyPixelIn (image, { 5, 101, 40, 16 }));
    EXPECT_TRUE (anyPixelIn (image, { 5, 118, 40, 15 }));
    EXPECT_TRUE (anyPixelIn (image, { 5, 185, 40, 15 }));

    // Frequency labels run down from 5 px below the top, left of their lines.
    const int x = lineX (settings, 1200.0, w);
    EXPECT_TRUE (anyPixelIn (image, { x - 15, 6, 15, 25 }));
    EXPECT_FALSE (anyPixelIn (image, { x - 15, 1, 15, 3 }));
    EXPECT_FALSE (anyPixelIn (image, { x + 1, 5, 5, 25 }));
    EXPECT_EQ (GritComp::frequencyText (12000.0), "12000hz");
}

TEST_F (GritCompTest, RangeZeroLabelsEveryLevelLineTheSame)
{
    FixedPane pane;
    GritComp grid (&pane);
    const auto sixty = paintGrid (grid, "grit-range-60-fixed");
    pane.range = 0.0;
    const auto zero = paintGrid (grid, "grit-range-0");

    for (int k = 0; k < 6; ++k)
        EXPECT_GT (zero.getPixelAt (595, (int) (200 * (k * 0.16666667f))).getAlpha(), 0) << k;

    // "0.0db" below the first two lines alike; with a range the texts differ.
    EXPECT_TRUE (sameImages (levelLabel (zero, 0), levelLabel (zero, 33)));
    EXPECT_TRUE (sameImages (levelLabel (zero, 0), levelLabel (zero, 66)));
    EXPECT_FALSE (sameImages (levelLabel (sixty, 0), levelLabel (sixty, 33)));
}

TEST_F (GritCompTest, FrequenciesOffTheAxisAndAGridBeforeAnyRateDrawOnlyTheFiniteLinesInside)
{
    const auto file = listFile();
    file.getParentDirectory().createDirectory();
    const juce::String list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<frequencys>"
                              "<frequency freq=\"0\"/><frequency freq=\"-5\"/><frequency freq=\"nan\"/>"
                              "<frequency freq=\"1e9\"/><frequency freq=\"1000\"/><frequency/></frequencys>\n";
    ASSERT_TRUE (file.replaceWithText (list, false, false, "\n"));

    // What is not a number is not listed at all; the rest must be kept off the grid by the painter.
    AnalyserSettings fromFile;
    ASSERT_EQ (fromFile.getGridFrequencies().size(), 5);

    struct Case
    {
        double rate;
        juce::Array<int> lines;
        const char* capture;
    };

    const Case cases[] = {
        { 44100.0, { lineX (FixedPane(), 1000.0, 600) }, "grit-bad-list" },
        { -1.0, {}, "grit-no-rate" },
    };

    for (const auto& c : cases)
    {
        fromFile.setSampleRate (c.rate);
        GritComp grid (&fromFile);
        const auto image = paintGrid (grid, c.capture);
        EXPECT_EQ (drawnColumns (image, 180), c.lines) << c.capture;

        // The level lines stay.
        EXPECT_GT (image.getPixelAt (595, 100).getAlpha(), 0) << c.capture;
    }

    EXPECT_EQ (file.loadFileAsString(), list) << "a list it cannot use in full is left as it was";
}

TEST_F (GritCompTest, TheReadOutGoesByTheGridsWidthFromTopOverSpanToTop)
{
    GritComp grid (&settings);
    grid.setBounds (0, 0, 600, 200);
    grid.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    grid.setVisible (true);

    auto help = grid.createHelpComponent();
    auto* bar = dynamic_cast<GritComp::InfoBar*> (help.get());
    ASSERT_NE (bar, nullptr);
    bar->setSize (150, 24);

    vrakt::test::PeerMouse gridMouse (grid);
    const std::pair<int, double> readings[] = { { 599, 22050.0 }, { 0, 22050.0 / 2205.0 }, { 300, 22050.0 * std::pow (2205.0, 300.0 / 599.0) / 2205.0 } };

    for (auto [x, hz] : readings)
    {
        gridMouse.event ({ x, 100 }, {});
        EXPECT_TRUE (bar->getText().endsWith ("hz")) << bar->getText();
        EXPECT_NEAR (bar->getText().getDoubleValue(), hz, hz * 1e-5) << x;
    }

    // Over a child of the grid the read-out follows as well.
    juce::Component child;
    grid.addAndMakeVisible (child);
    child.setBounds (500, 50, 100, 100);
    gridMouse.event ({ 599, 120 }, {});
    EXPECT_NEAR (bar->getText().getDoubleValue(), 22050.0, 0.1);
    gridMouse.event ({ 550, 120 }, {});
    EXPECT_NEAR (bar->getText().getDoubleValue(), 22050.0 * std::pow (2205.0, 550.0 / 599.0) / 2205.0, 0.1);
}
