/*
 * Checks the scrolling view port: layout of bar and content, scroll positions as fractions from 0
 * to 1, a height that follows the content, and the miniature navigator in the bar. Most tests
 * build a view over striped content inside the fixture's editor and compare its geometry with
 * worked pixel values. Scroll positions and maximum height are kept in the editor's UI state under
 * the view's component id, which the tests read, alter beforehand or carry through a file to a
 * second frame.
 */
#include "ListViewTestSupport.h"

#include "framework/frame/SimpleProduct.h"
#include "framework/gui/layout/UIStateSource.h"
#include "framework/gui/lists/ViewPort.h"

using namespace vrakt::test;

namespace
{
/** A content of a given height whose rows of 20 px alternate in two greys, so a snapshot shows them. */
struct StripedContent final : public juce::Component
{
    // The width of 100 is only a start; the view sets the width to the space beside its bar.
    explicit StripedContent (int height) { setSize (100, height); }

    void paint (juce::Graphics& g) override
    {
        for (int y = 0; y < getHeight(); y += 20)
        {
            g.setColour ((y / 20) % 2 == 0 ? juce::Colours::darkgrey : juce::Colours::lightgrey);
            g.fillRect (0, y, getWidth(), 20);
        }
    }
};

/** A product with a preset list, whose current preset carries the UI state into the frame's state. */
class PresetPanelProduct final : public SimpleProduct<Preset>
{
    VRAKT_XMLABLE (PresetPanelProduct)

    explicit PresetPanelProduct (VraktFrame* frame)
        : SimpleProduct<Preset> (frame, "TarnvelPro")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    std::unique_ptr<juce::Component> createEditor() override { return std::make_unique<juce::Component>(); }
};

/** A frame's editor, open while it lives, with one view placed in its product panel. */
struct OpenEditor
{
    explicit OpenEditor (VraktFrame& frame)
    {
        frame.setEditorSize (600, 400);
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
        pumpPendingMessages();
    }

    // Takes the view out of the editor before the editor goes, then pumps so that messages still
    // pending are handled before the frame is destroyed.
    ~OpenEditor()
    {
        view.reset();
        editor.reset();
        pumpPendingMessages();
    }

    ViewPort& place (juce::Component* content, const juce::String& id)
    {
        view = std::make_unique<ViewPort> (content, ViewPort::vertical);
        // The id is set before the view joins the editor, so the view already has its key when the
        // stored state comes within reach.
        view->setComponentID (id);
        view->setBounds (0, 0, 200, 300);
        editor->getProductEditor()->addAndMakeVisible (*view);
        pumpPendingMessages();
        return *view;
    }

    std::unique_ptr<VraktFrameGUI> editor;
    std::unique_ptr<ViewPort> view;
};

class ViewPortTest : public ListViewTest
{
protected:
    // Builds a view and pumps until its layout has settled. A second call destroys the previous
    // view, so references from earlier calls must not be used after it. With an empty id the view
    // keeps no state.
    ViewPort& makeView (int contentHeight, juce::Rectangle<int> bounds = { 0, 0, 200, 300 }, const juce::String& id = {})
    {
        auto* content = new StripedContent (contentHeight);
        view = std::make_unique<ViewPort> (content, ViewPort::vertical);
        view->setComponentID (id);
        view->setBounds (bounds);
        editor->getProductEditor()->addAndMakeVisible (*view);
        pumpPendingMessages();
        return *view;
    }

    // Points into the editor's live state, so a test can plant values through it as well as read
    // them.
    juce::XmlElement* stateOf (const juce::String& id) { return UIStateSource::getStateForID (editor.get(), id); }

    // Belongs to the derived fixture, so it is destroyed before the editor that contains it.
    std::unique_ptr<ViewPort> view;
};
} // namespace

TEST_F (ViewPortTest, AShortContentGetsNoBarAndSitsAtTheTopWhateverThePosition)
{
    auto& v = makeView (100);
    v.setScrollY (0.7);

    EXPECT_EQ (v.getVerticalBar().getWidth(), 0);
    // With no bar the content gets the full 200 px of width, and with nothing to scroll the
    // position of 0.7 leaves it at y = 0.
    EXPECT_EQ (v.getContent()->getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
    EXPECT_FALSE (v.getHorizontalBar().isVisible());
}

TEST_F (ViewPortTest, ALongContentGetsTheBarAndMovesByItsScrollableDistance)
{
    auto& v = makeView (600);
    v.setScrollY (0.5);

    EXPECT_EQ (v.getVerticalBar().getBounds(), juce::Rectangle<int> (176, 0, 24, 300));
    // The scrollable distance is 600 - 300 = 300, so position 0.5 moves the content up by 150. The
    // bar takes 24 of the 200 px.
    EXPECT_EQ (v.getContent()->getBounds(), juce::Rectangle<int> (0, -150, 176, 600));
    EXPECT_EQ (v.getScrollPixelsY(), 150.0);
}

TEST_F (ViewPortTest, PositionsAreClampedAndAnUnchangedOneSavesNothing)
{
    auto& v = makeView (600, { 0, 0, 200, 300 }, "ClampedView");
    v.setScrollY (1.5);
    EXPECT_EQ (v.getScrollY(), 1.0);
    ASSERT_NE (stateOf ("ClampedView"), nullptr);
    EXPECT_EQ (stateOf ("ClampedView")->getDoubleAttribute ("scrollPositionY"), 1.0);

    // Plants a value that differs from the view's position of 1.0. It survives the next call only
    // if setting the same position again writes nothing.
    stateOf ("ClampedView")->setAttribute ("scrollPositionY", 0.25);
    v.setScrollY (1.0);
    EXPECT_EQ (stateOf ("ClampedView")->getDoubleAttribute ("scrollPositionY"), 0.25);

    v.setScrollY (-3.0);
    EXPECT_EQ (v.getScrollY(), 0.0);
}

TEST_F (ViewPortTest, AViewWithoutAnIdKeepsNoState)
{
    auto& v = makeView (600);
    const auto before = editor->getUIStateElement()->toString();
    v.setScrollY (0.5);
    EXPECT_EQ (editor->getUIStateElement()->toString(), before);
}

TEST_F (ViewPortTest, MaxHeightFitsTheViewToItsContentUpToTheMaximum)
{
    struct Case
    {
        int contentHeight, resizer, expectedHeight;
    };

    // Content of 200 fits as it is and 500 is cut to 300. A visible resizer adds its 6 px, giving
    // 206, but counts within the maximum, so 500 stays at 300.
    for (const auto& c : { Case { 200, 0, 200 }, Case { 500, 0, 300 }, Case { 200, 6, 206 }, Case { 500, 6, 300 } })
    {
        auto& v = makeView (c.contentHeight, { 0, 0, 200, 100 });
        v.getEdgeResizer().setVisible (c.resizer > 0);
        v.setMaxHeight (300);
        EXPECT_EQ (v.getHeight(), c.expectedHeight) << c.contentHeight << " px, resizer " << c.resizer;

        // A content that grows later is followed, up to the maximum.
        v.getContent()->setSize (v.getContent()->getWidth(), 120);
        // The new 120 is below the earlier heights, so the view has to shrink as well; with the
        // resizer it becomes 126.
        EXPECT_EQ (v.getHeight(), 120 + c.resizer);
    }
}

TEST_F (ViewPortTest, PositionsAndMaxHeightComeBackInAFreshEditorAfterTheStateWentThroughAFile)
{
    const auto file = folders.getUser().getChildFile ("state.xml");
    // The folder must exist before the state can be written into it.
    file.getParentDirectory().createDirectory();

    {
        VraktFrame first;
        new PresetPanelProduct (&first);
        OpenEditor open (first);
        auto& v = open.place (new StripedContent (800), "KeptView");
        v.setScrollY (0.4);
        v.setScrollX (0.2);
        v.setMaxHeight (260);
        // Written while the editor is still open. The block then ends and destroys editor and
        // frame, so nothing but the file can carry the values over.
        ASSERT_TRUE (first.createStateXml()->writeTo (file));
    }

    // Another instance reads the file and opens its own editor.
    VraktFrame other;
    new PresetPanelProduct (&other);
    auto stored = juce::parseXML (file);
    ASSERT_NE (stored, nullptr);
    // The state goes in before the editor and view are created, so the view finds its values on
    // opening.
    other.setStateFromXml (*stored);
    OpenEditor open (other);
    auto& restored = open.place (new StripedContent (800), "KeptView");

    // Compared exactly: the fraction must survive being written as text and parsed again.
    EXPECT_EQ (restored.getScrollY(), 0.4);
    EXPECT_EQ (restored.getScrollX(), 0.2);
    EXPECT_EQ (restored.getMaxHeight(), 260);
    EXPECT_EQ (restored.getHeight(), 260);
}

TEST_F (ViewPortTest, StoredValuesThatAreNoNumbersInRangeAreKeptOut)
{
    auto* state = UIStateSource::getStateForID (editor.get(), "Crafted");
    // Planted before the view exists, so the view meets these values when it restores itself. Text
    // that is not a number gives position 0, 7.0 is clamped to 1, and the huge maximum must not
    // push the height past the content's 800.
    state->setAttribute ("scrollPositionY", "nan");
    state->setAttribute ("scrollPositionX", 7.0);
    state->setAttribute ("maxHeight", "1e30");

    auto& v = makeView (800, { 0, 0, 200, 300 }, "Crafted");
    EXPECT_EQ (v.getScrollY(), 0.0);
    EXPECT_EQ (v.getScrollX(), 1.0);
    EXPECT_LE (v.getHeight(), 800);
}

TEST_F (ViewPortTest, TheNavigatorJumpsDragsAndWheels)
{
    auto& v = makeView (600, { 0, 0, 200, 424 });
    auto& navigator = v.getVerticalBar().getNavigator();
    // The bar is 424 high and its two arrow buttons take 24 each, which leaves 376.
    ASSERT_EQ (navigator.getHeight(), 376);

    peerMouse->click (at (navigator, { 12, 282 }));
    EXPECT_DOUBLE_EQ (v.getScrollY(), 282.0 / 376.0);

    // At position 0.75 the thumb starts near y = 83, so this click lands on it; the view still
    // jumps to 94 / 376 = 0.25.
    peerMouse->click (at (navigator, { 12, 94 }));
    EXPECT_DOUBLE_EQ (v.getScrollY(), 0.25);

    // A wheel over the content moves it through both navigators, the hidden one's too.
    const double before = v.getScrollY();
    peerMouse->wheel (centreOf (*v.getContent()), -0.01f);
    EXPECT_NEAR (v.getScrollY(), before + 0.1, 1.0e-6);
}

// The miniature is taken when the content's size or rows change; a scroll only moves the thumb.
TEST_F (ViewPortTest, TheNavigatorsMiniatureIsTakenPerContentChangeNotPerScroll)
{
    auto& v = makeView (600, { 0, 0, 200, 424 });
    auto& navigator = v.getVerticalBar().getNavigator();
    ASSERT_TRUE (navigator.getSnapshot().isValid());
    // The address of the pixel data serves as the miniature's identity: it stays the same as long
    // as no new image is taken.
    const auto* taken = navigator.getSnapshot().getPixelData();

    for (const double position : { 0.25, 0.5, 0.9 })
    {
        v.setScrollY (position);
        pumpPendingMessages();
    }

    EXPECT_EQ (navigator.getSnapshot().getPixelData(), taken);
    // Both steps cut to whole pixels: 176 * 0.9 = 158.4 becomes 158, and 158 * 376 / 600 = 99.01
    // becomes 99.
    EXPECT_EQ (navigator.getVisibleRect().getY(), std::trunc (376.0 / 600.0 * std::trunc ((600 - 424) * 0.9)));

    v.getContent()->setSize (v.getContent()->getWidth(), 800);
    pumpPendingMessages();
    EXPECT_NE (navigator.getSnapshot().getPixelData(), taken);
    EXPECT_EQ (navigator.getSnapshot().getHeight(), navigator.getHeight()) << "taken at the size it is shown";

    taken = navigator.getSnapshot().getPixelData();
    v.getContent()->addAndMakeVisible (new juce::Component());
    pumpPendingMessages();
    EXPECT_NE (navigator.getSnapshot().getPixelData(), taken) << "a row added";
    // addAndMakeVisible does not take ownership, so the test deletes the child itself; its
    // destructor removes it from the content.
    delete v.getContent()->getChildComponent (0);
}

TEST_F (ViewPortTest, ANavigatorClickAtThreeQuartersGivesThreeQuarters)
{
    auto& v = makeView (600, { 0, 0, 200, 448 });
    auto& navigator = v.getVerticalBar().getNavigator();
    ASSERT_EQ (navigator.getHeight(), 400);

    peerMouse->click (at (navigator, { 12, 300 }));
    EXPECT_DOUBLE_EQ (v.getScrollY(), 0.75);
}

TEST_F (ViewPortTest, AnArrowStepIsTwentyPixelsOfTheContent)
{
    auto& v = makeView (400, { 0, 0, 200, 300 });
    auto& bar = v.getVerticalBar();

    click (bar.getForwardButton());
    // The step is 20 / 400 = 0.05, measured against the content's height and not against the
    // scrollable distance of 100.
    EXPECT_DOUBLE_EQ (v.getScrollY(), 0.05);
    click (bar.getForwardButton());
    click (bar.getBackButton());
    EXPECT_DOUBLE_EQ (v.getScrollY(), 0.05);
    click (bar.getBackButton());
    // The first click back arrives at 0, and the second must stay there.
    click (bar.getBackButton());
    EXPECT_EQ (v.getScrollY(), 0.0);
}

TEST_F (ViewPortTest, TheNavigatorPaintsTheContentVeiledAroundABrightThumb)
{
    auto& v = makeView (800, { 0, 0, 200, 448 });
    v.setScrollY (0.5);
    pumpPendingMessages();

    auto& navigator = v.getVerticalBar().getNavigator();
    const auto thumb = navigator.getVisibleRect();
    // The navigator is 400 px high for 800 px of content, a scale of 0.5. The offset (800 - 448) *
    // 0.5 = 176 becomes 88, and the visible 448 become 224.
    EXPECT_EQ (thumb, juce::Rectangle<float> (0.0f, 88.0f, 27.0f, 224.0f));

    const auto image = paintInto (navigator);
    saveEnlarged (image, "ViewPortNavigator");

    // Both samples lie on dark stripes: y = 200 shows content row 400 / 20 = 20 and y = 20 shows
    // row 40 / 20 = 2, both even. The difference in brightness therefore comes from the thumb and
    // the veil, not from the stripes.
    const auto inThumb = image.getPixelAt (12, (int) thumb.getCentreY());
    const auto outside = image.getPixelAt (12, 20);
    EXPECT_GT (inThumb.getBrightness(), 0.8f);
    EXPECT_LT (outside.getBrightness(), inThumb.getBrightness() - 0.3f);
}
