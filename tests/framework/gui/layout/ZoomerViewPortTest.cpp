/*
 * Exercises zooming and panning of a content by sending simulated mouse events to a ZoomerViewPort
 * on the desktop. The mouse reaches either the Zoomer, which holds the content, or the navigator
 * strip above it, whose rectangle shows the visible part. Both act on the content's Zoomed
 * controller, and the tests compare its factors and offsets with the content's bounds and the
 * rectangle. The rectangle follows the controller through the message loop, so pending messages
 * are pumped before it is read. Two further tests work on controllers and Zoomers directly, for
 * ownership and for awkward values.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/layout/UIStateSource.h"
#include "framework/gui/layout/ZoomerViewPort.h"
#include "support/CapturingLogger.h"
#include "support/MessageLoopFixture.h"

namespace
{
/** A content that paints a colour and carries its own controller, as the waveform view does. */
struct Content final : public juce::Component
{
    Content (int w, int h, float maxX, float maxY)
    {
        setSize (w, h);
        zoomed.setMaxXZoom (maxX);
        zoomed.setMaxYZoom (maxY);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgreen); }

    Zoomed zoomed { this, true };
};

using vrakt::test::Mouse;

const auto middle = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);
const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

class ZoomerViewPortTest : public vrakt::test::GuiTest
{
protected:
    /** A view port on the desktop whose Zoomer is w × h, showing the content. */
    void show (Content& content, int w, int h)
    {
        // The strip takes look.iconSize off the top, so that much is added to leave the Zoomer
        // exactly w × h. The widths and limits worked out in the tests rest on this.
        viewPort.setBounds (0, 0, w, h + look.iconSize);
        // Passing false lends the controller. It is a member of the content, so a view that took
        // ownership would delete memory it must not. The content lives in the test body and dies
        // before the fixture's view port does.
        viewPort.setZoomed (&content.zoomed, false);
        viewPort.addToDesktop (0);
        viewPort.setVisible (true);
        ASSERT_NE (viewPort.getPeer(), nullptr);
        mouse = std::make_unique<Mouse> (viewPort);
        vrakt::test::pumpPendingMessages();
    }

    // In the window's coordinates: the Zoomer lies below the strip.
    juce::Point<int> inView (int x, int y) const { return { x, y + look.iconSize }; }

    juce::Rectangle<int> rect() { return viewPort.getNavigator().getRect().getBounds(); }

    void TearDown() override
    {
        // isPanKeyDown is static and so shared by the tests. One of them replaces it with a
        // function that returns true; without this reset, plain left drags would pan in the tests
        // after it.
        Zoomed::isPanKeyDown = []
        { return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey); };
        vrakt::test::pumpPendingMessages();
    }

    ZoomerViewPort viewPort;
    std::unique_ptr<Mouse> mouse;
};
} // namespace

TEST_F (ZoomerViewPortTest, WheelZoomsAroundThePointerAndPanningStaysInBounds)
{
    Content content (1000, 200, 10.0f, 1.0f);
    show (content, 1000, 200);
    auto& zoomed = content.zoomed;

    mouse->wheel (inView (500, 100), 0.5f);
    EXPECT_FLOAT_EQ (zoomed.getXZoom(), 1.5f);
    EXPECT_FLOAT_EQ (viewPort.getZoomer().getXZoom(), 1.5f) << "the view holds the copy that counts";
    EXPECT_EQ (content.getWidth(), 1500);
    // The anchor holds when x is about -250: (500 + 250) / 1.5 = 500, the same content point that
    // lay under the pointer at zoom 1.
    EXPECT_NEAR ((500 - content.getX()) / 1.5, 500.0, 1.0) << "the point under the pointer stays";

    mouse->wheel (inView (500, 100), 0.5f, juce::ModifierKeys::shiftModifier);
    EXPECT_FLOAT_EQ (zoomed.getYZoom(), 1.0f) << "maximum y 1 leaves the height";
    EXPECT_FLOAT_EQ (zoomed.getXZoom(), 1.5f) << "shift zooms only vertically";
    EXPECT_EQ (content.getHeight(), 200);

    const auto startX = content.getX();
    mouse->drag (inView (500, 100), inView (400, 100), left);
    EXPECT_EQ (content.getX(), startX) << "a plain left drag does not pan";

    mouse->drag (inView (500, 100), inView (400, 100), middle);
    EXPECT_EQ (content.getX(), startX - 100);
    // The offset is the content's x as a fraction of 1000, not of the zoomed width of 1500. From x
    // = -250 the drag leads to -350 and an offset of -0.35.
    EXPECT_FLOAT_EQ (zoomed.getXOffset(), (float) (startX - 100) / 1000.0f);
    EXPECT_EQ (content.getY(), 0);

    // 800 pixels to the right from about -350 would leave a gap of 450 at the left, so x stops at
    // 0. The 50 pixels downwards have no effect, as the content is just as high as the view.
    mouse->drag (inView (100, 100), inView (900, 150), middle);
    EXPECT_EQ (content.getPosition(), juce::Point<int> (0, 0)) << "no gap at the left or the top";
    EXPECT_FLOAT_EQ (zoomed.getXOffset(), 0.0f);

    Zoomed::isPanKeyDown = []
    { return true; };
    mouse->drag (inView (900, 100), inView (50, 50), left);
    // A drag of 850 pixels to the left is cut off at 1000 - 1500 = -500, where the content's right
    // edge meets the view's.
    EXPECT_EQ (content.getPosition(), juce::Point<int> (-500, 0)) << "the space key pans, down to the right edge";
    EXPECT_FLOAT_EQ (zoomed.getXOffset(), -0.5f);

    // A control-drag only shows the rubber band, and takes it away on release.
    mouse->event (inView (300, 50), {});
    mouse->event (inView (300, 50), left.withFlags (juce::ModifierKeys::ctrlModifier));
    mouse->event (inView (200, 120), left.withFlags (juce::ModifierKeys::ctrlModifier));
    ASSERT_EQ (content.getNumChildComponents(), 1);
    EXPECT_TRUE (content.getChildComponent (0)->isVisible());
    // The band is a child of the content, so its bounds are in content coordinates. With x at
    // -500, the view's 200 to 300 becomes 700 to 800, and y runs from 50 to 120 unshifted.
    EXPECT_EQ (content.getChildComponent (0)->getBounds(), juce::Rectangle<int> (700, 50, 100, 70));
    mouse->event (inView (200, 120), {});
    EXPECT_EQ (content.getNumChildComponents(), 0);
    EXPECT_EQ (content.getX(), -500);

    zoomed.resetZoom();
    EXPECT_FLOAT_EQ (zoomed.getXZoom(), 1.0f);
    EXPECT_FLOAT_EQ (zoomed.getXOffset(), 0.0f);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1000, 200));
}

TEST_F (ZoomerViewPortTest, AxesWithAMaximumBelowOneKeepTheirExtent)
{
    Content content (700, 120, 0.0f, 0.5f);
    show (content, 1000, 200);

    mouse->wheel (inView (300, 60), 0.5f);
    mouse->wheel (inView (300, 60), 0.5f, juce::ModifierKeys::shiftModifier);
    // The content is smaller than the view and must keep its own 700 × 120: it is neither
    // stretched to fill the view nor shrunk to the maximum of 0.5.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 700, 120));
    EXPECT_FLOAT_EQ (content.zoomed.getXZoom(), 1.0f) << "never set to the maximum below 1";
    EXPECT_FLOAT_EQ (content.zoomed.getYZoom(), 1.0f);
}

TEST_F (ZoomerViewPortTest, TheFourValuesInTheUIStateRestoreANewView)
{
    struct Root final : public juce::Component,
                        public UIStateSource
    {
        juce::XmlElement* getUIStateElement() override { return &element; }
        juce::XmlElement element { "uistate" };
    } root;

    Content content (1000, 200, 10.0f, 4.0f);
    show (content, 1000, 200);
    // Different factors for the two axes and a point off the centre make the bounds sensitive to
    // each stored value, so a swapped or dropped attribute would show up in the comparison below.
    content.zoomed.zoomAt (800, 50, true, 3.0f, 2.0f);
    const auto zoomedBounds = content.getBounds();
    ASSERT_NE (zoomedBounds, juce::Rectangle<int> (0, 0, 1000, 200));

    auto* state = UIStateSource::getStateForID (&root, "Waveform");
    ASSERT_NE (state, nullptr);
    // The attributes are copied one by one because the state element is found by its id and keeps
    // its own tag, "state". restoreFromXml must therefore go by the attributes and not by the tag
    // name "zoom".
    const std::unique_ptr<juce::XmlElement> written (content.zoomed.createXml ("zoom"));
    for (auto* name : { "xzoom", "yzoom", "xoff", "yoff" })
        state->setAttribute (name, written->getStringAttribute (name));

    ZoomerViewPort other;
    other.setBounds (viewPort.getBounds());
    Content restored (1000, 200, 10.0f, 4.0f);
    // The controller is attached to a view of the same size before it is restored. The bounds must
    // then match at once, with no messages pumped in between.
    other.setZoomed (&restored.zoomed, false);
    restored.zoomed.restoreFromXml (*UIStateSource::getStateForID (&root, "Waveform"));
    EXPECT_EQ (restored.getBounds(), zoomedBounds);
    EXPECT_FLOAT_EQ (other.getZoomer().getXZoom(), 3.0f);
    EXPECT_FLOAT_EQ (other.getZoomer().getYZoom(), 2.0f);
}

TEST_F (ZoomerViewPortTest, MissingZoomsAndNarrowContentsNeverDivideByZero)
{
    Content content (1000, 200, 10.0f, 10.0f);
    show (content, 1000, 200);

    // An element without attributes reads as no zoom, and the next wheel step still zooms.
    content.zoomed.restoreFromXml (juce::XmlElement ("zoom"));
    EXPECT_FLOAT_EQ (content.zoomed.getXZoom(), 1.0f);
    EXPECT_FLOAT_EQ (content.zoomed.getYZoom(), 1.0f);
    mouse->wheel (inView (500, 100), 1.0f);
    EXPECT_FLOAT_EQ (content.zoomed.getXZoom(), 2.0f);
    EXPECT_EQ (content.getWidth(), 2000);

    // Writes below 1 are raised: a zoom of 0 would divide the next step.
    juce::XmlElement bad ("zoom");
    bad.setAttribute ("xzoom", 0.0);
    bad.setAttribute ("yzoom", -3.0);
    // At zoom 1 the content just fills the view, so the only position without a gap is 0. The
    // stored 0.25 would shift it right by a quarter and must be dropped.
    bad.setAttribute ("xoff", 0.25);
    content.zoomed.restoreFromXml (bad);
    EXPECT_FLOAT_EQ (viewPort.getZoomer().getXZoom(), 1.0f);
    EXPECT_FLOAT_EQ (viewPort.getZoomer().getYZoom(), 1.0f);
    EXPECT_FLOAT_EQ (viewPort.getZoomer().getXOffset(), 0.0f);

    juce::Component parent, narrow;
    parent.setSize (100, 100);
    // A content one pixel wide and high under a plain parent, with no Zoomer around it, is the
    // smallest case for the offset calculation. Its results must be finite numbers.
    narrow.setSize (1, 1);
    parent.addAndMakeVisible (narrow);
    Zoomed free (&narrow, false);
    free.setMaxXZoom (4.0f);
    free.setMaxYZoom (4.0f);
    free.zoomAt (0, 0, false, 2.0f, 2.0f);
    EXPECT_TRUE (std::isfinite (free.getXOffset()));
    EXPECT_TRUE (std::isfinite (free.getYOffset()));
    EXPECT_FLOAT_EQ (free.getXZoom(), 2.0f);
}

TEST_F (ZoomerViewPortTest, TheViewLetsGoOfALoanedControllerAndDeletesAnOwnedOne)
{
    vrakt::test::CapturingLogger log;
    Content loaned (300, 100, 2.0f, 2.0f);
    auto* ownedContent = new Content (300, 100, 2.0f, 2.0f);
    // Becomes null when the component is deleted, so it can be asked safely after the pointer
    // itself has gone stale.
    juce::Component::SafePointer<juce::Component> ownedAlive (ownedContent);

    {
        Zoomer zoomer;
        zoomer.setSize (300, 100);
        zoomer.setZoomed (&loaned.zoomed, false);
        EXPECT_EQ (loaned.getParentComponent(), &zoomer);
        EXPECT_EQ (loaned.zoomed.getZoomer(), &zoomer);
    }
    EXPECT_TRUE (log.lines.isEmpty()) << "an editor closing says nothing";
    // The loaned controller outlives the Zoomer. Unless the Zoomer's destructor cleared both
    // links, the controller and its content would be left pointing at a destroyed view.
    EXPECT_EQ (loaned.zoomed.getZoomer(), nullptr);
    EXPECT_EQ (loaned.getParentComponent(), nullptr);

    // The owned controller goes; its content, which the caller keeps, is only let go.
    {
        Zoomer zoomer;
        zoomer.setSize (300, 100);
        // This controller is separate from the one ownedContent carries as a member. It is made
        // with new because true hands it over, and setting the next controller makes the view give
        // it up.
        zoomer.setZoomed (new Zoomed (ownedContent, false), true);
        zoomer.setZoomed (&loaned.zoomed, false);
        EXPECT_EQ (ownedContent->getParentComponent(), nullptr);
        EXPECT_EQ (zoomer.getZoomed(), &loaned.zoomed);
    }
    // The caller still owns the content, so it is deleted here. Had the view deleted it along with
    // its controller, this would be a second delete.
    delete ownedContent;
    EXPECT_EQ (ownedAlive.getComponent(), nullptr);
}

TEST_F (ZoomerViewPortTest, TheOverviewRectangleSteersTheZoom)
{
    Content content (400, 100, 4.0f, 1.0f);
    show (content, 400, 100);
    auto& zoomed = content.zoomed;
    const auto strip = viewPort.getNavigator().getBounds();
    ASSERT_EQ (strip, juce::Rectangle<int> (0, 0, 400, 24));
    EXPECT_EQ (rect(), strip);

    auto& border = viewPort.getNavigator().getRect().getBorder();
    // BorderSize takes top, left, bottom, right: 5 pixels to grab at the left and right, none at
    // the top and bottom, because the maximum y zoom is 1.
    EXPECT_EQ (border.getBorderThickness(), juce::BorderSize<int> (0, 5, 0, 5)) << "only the x axis zooms";

    zoomed.zoomAt (0, 50, true, 2.0f, 1.0f);
    vrakt::test::pumpPendingMessages();
    // At zoom 2 half of the content is visible, hence half of the 400 pixel strip.
    EXPECT_EQ (rect(), juce::Rectangle<int> (0, 0, 200, 24));

    // Dragged right by a quarter of the strip, the content moves left by a quarter of its width.
    mouse->drag ({ 100, 12 }, { 200, 12 }, left);
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (rect(), juce::Rectangle<int> (100, 0, 200, 24));
    // The drag of 100 pixels is a quarter of the strip, and a quarter of the 800 pixel content is
    // 200.
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (-200, 0, 800, 100));

    mouse->drag ({ 200, 12 }, { 900, 40 }, left);
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (rect(), juce::Rectangle<int> (200, 0, 200, 24)) << "the rectangle stays in the strip";
    EXPECT_EQ (content.getX(), -400);

    // Its left border narrows it, no further than the maximum zoom allows.
    mouse->drag ({ 202, 12 }, { 390, 12 }, left);
    vrakt::test::pumpPendingMessages();
    // The press at 202 falls in the 5 pixel border that begins at 200. Dragging it by 188 would
    // leave 12 pixels, but zoom 4 needs at least 400 / 4 = 100. The rectangle ends up at 300 to
    // 400, which puts the content at -300 / 400 × 1600 = -1200.
    EXPECT_EQ (rect().getWidth(), 100);
    EXPECT_EQ (rect().getRight(), 400);
    EXPECT_EQ (rect().getHeight(), 24);
    EXPECT_FLOAT_EQ (zoomed.getXZoom(), 4.0f);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (-1200, 0, 1600, 100));

    // A click beside it centres it there.
    mouse->click ({ 100, 12 });
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (rect(), juce::Rectangle<int> (50, 0, 100, 24));
    EXPECT_EQ (content.getX(), -200);

    // Double-clicking resets; the rectangle then covers the strip.
    mouse->time += 1000;
    for (int i = 0; i < 2; ++i)
    {
        mouse->event ({ 100, 12 }, left);
        mouse->event ({ 100, 12 }, {});
    }
    vrakt::test::pumpPendingMessages();
    EXPECT_FLOAT_EQ (zoomed.getXZoom(), 1.0f);
    EXPECT_FLOAT_EQ (zoomed.getXOffset(), 0.0f);
    EXPECT_EQ (rect(), strip);
}

TEST_F (ZoomerViewPortTest, ARightDragUpZoomsAroundThePointUnderTheMouse)
{
    Content content (400, 100, 4.0f, 4.0f);
    show (content, 400, 100);
    EXPECT_EQ (viewPort.getNavigator().getRect().getBorder().getBorderThickness(), juce::BorderSize<int> (5));

    mouse->event ({ 200, 20 }, {});
    mouse->event ({ 200, 20 }, right);
    mouse->event ({ 200, 10 }, right);
    mouse->event ({ 200, 10 }, {});
    // Ten pixels upwards give a factor of 1.1. The width becomes 440, and the point at 200 moves
    // to 220, so x must be about -20 to hold it in place.
    EXPECT_NEAR (content.zoomed.getXZoom(), 1.1f, 1.0e-5f);
    EXPECT_FLOAT_EQ (content.zoomed.getYZoom(), 1.0f) << "no sideways move, no vertical zoom";
    EXPECT_EQ (content.getWidth(), 440);
    EXPECT_NEAR (-content.getX(), 20, 1) << "the content point at the middle stays there";
}

TEST_F (ZoomerViewPortTest, TheStripShowsTheBevelledRectangleOverTheDarkenedOutside)
{
    Content content (400, 100, 4.0f, 1.0f);
    show (content, 400, 100);
    content.zoomed.zoomAt (200, 50, true, 2.0f, 1.0f);
    vrakt::test::pumpPendingMessages();
    ASSERT_EQ (rect(), juce::Rectangle<int> (100, 0, 200, 24));

    const auto image = vrakt::test::paintInto (viewPort);
    vrakt::test::saveCapture (image, "ZoomerViewPort");

    // The rectangle covers 100 to 300, so 40 and 360 lie in the darkened parts. An alpha of 128 is
    // black at half strength.
    EXPECT_NEAR (image.getPixelAt (40, 12).getAlpha(), 128, 1) << "left of the rectangle";
    EXPECT_NEAR (image.getPixelAt (360, 12).getAlpha(), 128, 1) << "right of it";
    EXPECT_TRUE (vrakt::test::coloursNear (image.getPixelAt (40, 12), juce::Colours::black));
    EXPECT_TRUE (vrakt::test::coloursNear (image.getPixelAt (200, 12), look.baseColour, 12)) << "the box";
    const auto centre = image.getPixelAt (200, 12);
    const auto edgeDiffers = [&] (int x, int y)
    { return image.getPixelAt (x, y) != centre; };
    // The bevel may show in either of the two outermost pixels, so one that differs from the
    // centre is enough.
    EXPECT_TRUE (edgeDiffers (100, 12) || edgeDiffers (101, 12)) << "its bevelled left edge";
    EXPECT_TRUE (edgeDiffers (200, 0) || edgeDiffers (200, 1)) << "its bevelled top edge";
    EXPECT_TRUE (vrakt::test::coloursNear (image.getPixelAt (200, 80), juce::Colours::darkgreen)) << "the content below";
}
