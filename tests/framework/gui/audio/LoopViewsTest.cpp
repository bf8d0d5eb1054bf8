/*
 * Drives the markers and regions of a loop with mouse gestures on their views and checks
 * positions, reported selections, undo steps and zoom limits. The fixture ties one loop to a view
 * and a recording listener. Gestures enter at the root, and their results are read from the region
 * and the needle or from the listener's lists. After a change to the model, tests pump pending
 * messages before they read view bounds again. The last test builds its own wave view inside a
 * zooming view port.
 */
#include "SampleViewTestSupport.h"

#include "framework/audiodata/AudioPart.h"
#include "framework/gui/audio/DrommelLoopGUI.h"
#include "framework/gui/audio/LoopGUI.h"
#include "framework/gui/layout/ZoomerViewPort.h"

using namespace vrakt::test;

namespace
{
/** Hears the gestures of a loop's view. */
struct Gestures final : public LoopListener
{
    // Appends instead of overwriting, so a test can tell one report from several; tests clear the
    // lists before each case.
    void regionSelected (juce::Component*, double start, double end) override { selections.push_back ({ start, end }); }
    void markerPlaced (juce::Component*, double position) override { placed.push_back (position); }

    std::vector<std::pair<double, double>> selections;
    std::vector<double> placed;
};

// 401 pixels put position 1.0 on the last column, x = 400, so that quarter positions fall on whole
// pixels: 0.25 at x = 100.
constexpr int viewWidth = 401, viewHeight = 100;

/** A loop with a needle marker and one region, shown 401 pixels wide, so that a handle's x is
    position × 400. */
class LoopViewsTest : public GuiTest
{
protected:
    LoopViewsTest()
    {
        region.setName ("PlayBackRegion");
        // Covers x = 80 to 200, so the region's end and the needle at 0.5 meet at x = 200.
        region.setStartAndLength (false, 0.2f, 0.3f);
        needle.setPosition (false, 0.5);
        loop.addRegion (&region);
        loop.addMarker (&needle);
        loop.addListener (&gestures);

        // The wave below hands its clicks to the loop's view, as in the sample's view.
        root.addAndMakeVisible (below);
        // The view lets clicks through where no handle or bar is hit; they land on this component,
        // and the listener brings them back to the view.
        below.addMouseListener (&view, true);
        // Added after the wave, so it lies in front of it.
        root.addAndMakeVisible (view);
        root.show (viewWidth, viewHeight);
        below.setBounds (0, 0, viewWidth, viewHeight);
        // At the root's origin, so bounds read from the view's children serve directly as gesture
        // points in the root.
        view.setBounds (0, 0, viewWidth, viewHeight);
        pumpPendingMessages();
    }

    ~LoopViewsTest() override
    {
        // The view is declared last and so destroyed first; without this the wave component would
        // still hold a pointer to it.
        below.removeMouseListener (&view);
        pumpPendingMessages();
    }

    Mouse mouse() { return Mouse (root); }

    Loop loop;
    Region region;
    Marker needle { "NeedleMarker" };
    Gestures gestures;
    ViewRoot root;
    juce::Component below;
    LoopGUI view { &loop };
};
} // namespace

TEST_F (LoopViewsTest, TheViewsStandWhereTheirPositionsAre)
{
    ASSERT_EQ (view.getNumMarkerViews(), 1);
    ASSERT_EQ (view.getNumRegionViews(), 1);
    auto& regionView = *view.getRegionView (0);
    EXPECT_EQ (view.getMarkerView (0)->getBounds(), juce::Rectangle<int> (200, 0, 10, viewHeight));
    EXPECT_EQ (view.getMarkerView (0)->getComponentID(), "NeedleMarker");
    EXPECT_EQ (regionView.getBounds(), juce::Rectangle<int> (80, 0, 120, viewHeight));
    EXPECT_EQ (regionView.getComponentID(), "PlayBackRegion");
    EXPECT_EQ (regionView.getStartHandle().getX(), 80) << "the start's line at x = 0 of its handle";
    EXPECT_EQ (regionView.getEndHandle().getX(), 200 - 9) << "the end's line at x = 9 of its handle";
    EXPECT_EQ (regionView.getStartHandle().getParentComponent(), &view);
}

TEST_F (LoopViewsTest, RightDragsSelectTheSameSpanEitherWayAndAClickSelectsNothing)
{
    struct Case
    {
        int from, to;
    };

    // The 100 to 300 span crosses the region's body at y = 60, below its label bar, so the region
    // must not swallow the gesture.
    for (const auto& c : { Case { 100, 300 }, Case { 300, 100 }, Case { 150, 150 } })
    {
        gestures.selections.clear();
        mouse().drag ({ c.from, 60 }, { c.to, 60 }, Mouse::right);
        pumpPendingMessages();

        if (c.from == c.to)
        {
            EXPECT_TRUE (gestures.selections.empty()) << "a right click without movement";
            continue;
        }

        ASSERT_EQ (gestures.selections.size(), 1u) << c.from << " to " << c.to;
        // Selections divide by the full width of 401, unlike the double click's position, which
        // divides by 400. The smaller end comes first in both directions.
        EXPECT_NEAR (gestures.selections[0].first, 100.0 / viewWidth, 1.0e-6);
        EXPECT_NEAR (gestures.selections[0].second, 300.0 / viewWidth, 1.0e-6);
        EXPECT_FALSE (view.isSelecting());
    }
}

TEST_F (LoopViewsTest, ADoubleClickPlacesTheNeedleFromTheLeftToTheRightEdge)
{
    // x = 400 gives 400 / 400 = 1.0 and x = 100 gives 100 / 400 = 0.25.
    for (const auto& [x, expected] : { std::pair { 0, 0.0 }, std::pair { viewWidth - 1, 1.0 }, std::pair { 100, 0.25 } })
    {
        gestures.placed.clear();
        mouse().doubleClick ({ x, 60 });
        ASSERT_EQ (gestures.placed.size(), 1u) << "at " << x;
        EXPECT_DOUBLE_EQ (gestures.placed[0], expected);
    }
}

TEST_F (LoopViewsTest, HandlesStopAtTheirPartnerAndRegionsKeepTheirLengthWithinTheSample)
{
    auto& regionView = *view.getRegionView (0);
    const auto startX = regionView.getStartHandle().getX() + 2;

    // Unchecked, 300 pixels would take the start to 0.2 + 300 / 401, about 0.95, well past the end
    // at 0.5.
    mouse().drag ({ startX, 50 }, { startX + 300, 50 }, Mouse::left);
    EXPECT_FLOAT_EQ (region.getStart(), 0.5f) << "the start stops at the end";
    EXPECT_FLOAT_EQ ((float) region.getEndMarker().getPosition(), 0.5f);

    // The drag above left a region of no length, so the bar needs its width back before it can be
    // gripped.
    region.setStartAndLength (false, 0.2f, 0.3f);
    pumpPendingMessages();

    struct Case
    {
        int dx;
        float start;
    };

    // Each case starts where the one before it ended: 0.2 goes to 0, then to 1 - 0.3 = 0.7, then
    // back by 100 / 401 to about 0.45. Reordering the cases changes the expected starts.
    for (const auto& c : { Case { -1000, 0.0f }, Case { 1000, 0.7f }, Case { -100, 0.7f - 100.0f / viewWidth } })
    {
        // Worked out anew for each case because the bar has moved; y = 5 lies inside the bar,
        // which ends at y = 9.
        const auto barX = regionView.getX() + regionView.getWidth() / 2;
        mouse().drag ({ barX, 5 }, { barX + c.dx, 5 }, Mouse::left);
        pumpPendingMessages();
        EXPECT_NEAR (region.getStart(), c.start, 1.0e-5) << "moved by " << c.dx;
        EXPECT_NEAR (region.getLength(), 0.3f, 1.0e-5) << "the length stays";
    }
}

TEST_F (LoopViewsTest, OnlyTheLabelBarTakesClicksAtTheTopForTheFirstRegionAtTheBottomForOthers)
{
    auto& first = *view.getRegionView (0);
    ASSERT_TRUE (first.isFirstRegion());

    Region second;
    second.setStartAndLength (false, 0.6f, 0.2f);
    loop.addRegion (&second);
    pumpPendingMessages();
    ASSERT_EQ (view.getNumRegionViews(), 2);
    // Both views are fetched after the second region is added, so nothing depends on a view
    // obtained before the change.
    auto& firstAgain = *view.getRegionView (0);
    auto& other = *view.getRegionView (1);
    EXPECT_FALSE (other.isFirstRegion());

    struct Case
    {
        RegionGUI* region;
        int y;
        bool hits;
    };

    // In a view 100 pixels high the first region answers at y = 0 to 9, the second near the
    // bottom: 89 misses and 91 hits.
    for (const auto& c : { Case { &firstAgain, 0, true }, Case { &firstAgain, 9, true }, Case { &firstAgain, 10, false }, Case { &firstAgain, 95, false }, Case { &other, 5, false }, Case { &other, 50, false }, Case { &other, 89, false }, Case { &other, 91, true } })
        EXPECT_EQ (c.region->hitTest (5, c.y), c.hits) << "y " << c.y << (c.region == &other ? " of the second" : " of the first");

    // A click in the first region's body goes through to whatever lies below.
    const auto before = region.getStart();
    mouse().drag ({ firstAgain.getX() + 60, 50 }, { firstAgain.getX() + 100, 50 }, Mouse::left);
    EXPECT_EQ (region.getStart(), before);

    // The second region is local to this test and dies before the fixture's loop, which must not
    // keep a pointer to it.
    loop.removeRegion (&second, false);
}

TEST_F (LoopViewsTest, TheLabelShowsOnlyWhereTheBarIsWiderThanBothHandles)
{
    // Counts nearly opaque, dark pixels in the bar's rows, which is how the label's text is told
    // from the bar behind it.
    const auto inkPixels = [] (RegionGUI& r)
    {
        const auto image = paintInto (r);
        int count = 0;

        for (int y = 0; y < RegionGUI::barHeight; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 200 && image.getPixelAt (x, y).getBrightness() < 0.4f)
                    ++count;

        return count;
    };

    auto& regionView = *view.getRegionView (0);
    EXPECT_GT (inkPixels (regionView), 10) << "the name in the bar";

    // 20 / 401 of the length makes a view 20 pixels wide, exactly two handles of 10, which leaves
    // no room for text.
    region.setStartAndLength (false, 0.2f, 20.0f / viewWidth);
    pumpPendingMessages();
    ASSERT_EQ (regionView.getWidth(), 20);
    EXPECT_EQ (inkPixels (regionView), 0) << "no wider than its two handles";
}

TEST_F (LoopViewsTest, EveryReleaseLeavesOneUndoStepThatRestoresThePosition)
{
    auto& history = root.history;
    auto& needleView = *view.getMarkerView (0);
    // Two pixels in, at x = 202, grips the needle clear of the region's end handle, which covers x
    // = 191 to 200.
    const auto x = needleView.getX() + 2;

    mouse().drag ({ x, 50 }, { x + 40, 50 }, Mouse::left);
    EXPECT_NEAR (needle.getPosition(), 0.5 + 40.0 / viewWidth, 1.0e-5);
    EXPECT_EQ (history.getUndoDescription(), "marker change");
    history.undo();
    EXPECT_DOUBLE_EQ (needle.getPosition(), 0.5);
    EXPECT_FALSE (history.canUndo()) << "one step per release";

    // Lets the needle's view return to x = 200 after the undo, since the next click is aimed by
    // its bounds.
    pumpPendingMessages();
    mouse().click ({ needleView.getX() + 2, 50 }, Mouse::left);
    EXPECT_EQ (history.getUndoDescription(), "marker change") << "a release without movement records too";
    // Drops the click's step, so that the final check counts the region drag alone.
    history.clearUndoHistory();

    auto& regionView = *view.getRegionView (0);
    const auto barX = regionView.getX() + 60;
    mouse().drag ({ barX, 5 }, { barX + 40, 5 }, Mouse::left);
    EXPECT_GT (region.getStart(), 0.2f);
    EXPECT_EQ (history.getUndoDescription(), "region change");
    history.undo();
    EXPECT_FLOAT_EQ (region.getStart(), 0.2f);
    EXPECT_FLOAT_EQ (region.getLength(), 0.3f);
    EXPECT_EQ (region.getName(), "PlayBackRegion") << "the undo keeps the region's name";
    EXPECT_FALSE (history.canUndo());
}

TEST_F (LoopViewsTest, OverNoWidthNothingMovesAndNothingIsSelected)
{
    view.setBounds (0, 0, 0, viewHeight);
    auto& needleView = *view.getMarkerView (0);
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // Built by hand, since a view without width cannot be hit through the window. It reports a
    // drag of 50 pixels, from x = 0 to x = 50, which divided by a width of 0 would not be finite.
    const juce::MouseEvent drag (source, { 50.0f, 5.0f }, Mouse::left, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &needleView, &needleView, now, { 0.0f, 5.0f }, now, 1, true);

    needleView.mouseDown (drag);
    needleView.mouseDrag (drag);
    view.getRegionView (0)->mouseDown (drag);
    view.getRegionView (0)->mouseDrag (drag);

    EXPECT_DOUBLE_EQ (needle.getPosition(), 0.5);
    EXPECT_FLOAT_EQ (region.getStart(), 0.2f);
    EXPECT_TRUE (std::isfinite (needle.getPosition()));
}

//==============================================================================
TEST_F (LoopViewsTest, AtTheLargestZoomOneSampleSpansFivePixels)
{
    registerFormats();
    FileFolder files;
    const auto file = files.writeWav ("zoom.wav", 2000);

    AudioPart slot;
    ASSERT_TRUE (slot.setFile (file, true, true));
    Loop waveLoop;
    // Takes pointers to the slot and the loop, so both are declared before it and outlive it.
    DrommelLoopGUI wave (&slot, &waveLoop);
    ZoomerViewPort viewPort;
    viewPort.setBounds (0, 0, 400, 124);
    viewPort.setZoomed (&wave.getZoomed(), false);
    pumpPendingMessages();

    // 2000 samples over 400 pixels show 5 samples per pixel; five pixels per sample therefore need
    // a zoom of 5 × 5 = 25.
    EXPECT_FLOAT_EQ (wave.getZoomed().getMaxXZoom(), 2000.0f / 400.0f * 5.0f);
    EXPECT_FLOAT_EQ (wave.getZoomed().getMaxYZoom(), 1.0f);

    // Asks for far more than the limit: held at 25, the 400 pixel view becomes 10000 wide.
    viewPort.getZoomer().zoomAt (0, 0, 1000.0f, 1.0f);
    EXPECT_EQ (wave.getWidth(), 2000 * 5);
    EXPECT_EQ (wave.getHeight(), 100) << "no vertical zoom";

    // Without a view width the limit stays 1.
    viewPort.setZoomed (nullptr, false);
    // Never given a size, so its width is 0 and there is no samples-per-pixel ratio to derive a
    // limit from.
    juce::Component narrow;
    narrow.addAndMakeVisible (wave);
    EXPECT_FLOAT_EQ (wave.getMaxXZoomForView(), 1.0f);
}
