/*
 * Checks the layout and painting of a row of channel buttons in three variants: plain, titled, and
 * a stereo one that hides the button for all channels. The three rows work on the fixture's one
 * set of switches. A table pairs each row with a size and the bounds expected at that size; the
 * loop then resizes the row, compares the bounds, paints it into an image and searches that image
 * for button pixels.
 */
#include "AnalyserViewTestSupport.h"

#include "modules/analyser/gui/StereoAnalyzerChannelSwitcherGUI.h"

using vrakt::test::anyPixelIn;

class ChannelSwitcherGUITest : public vrakt::test::AnalyserViewTest
{
protected:
    ChannelSwitches switches { "view", true, false };
};

TEST_F (ChannelSwitcherGUITest, ButtonsShareTheRowUnderATitleAndWithoutAll)
{
    ChannelSwitcherGUI plain (&switches, {}), titled (&switches, "view");
    StereoAnalyzerChannelSwitcherGUI stereo (&switches);

    // Built on the five switches with the indices all 1 .. right 5, then the title.
    ASSERT_EQ (plain.getNumChildComponents(), 6);
    EXPECT_EQ (plain.getChildComponent (5), &plain.getTitleLabel());
    EXPECT_EQ (plain.getTitleLabel().getName(), "title");
    EXPECT_EQ (plain.getButton (ChannelSwitches::allChannel).getParameter(), &switches.all);
    EXPECT_EQ (plain.getButton (ChannelSwitches::leftChannel).getParameter(), &switches.left);
    EXPECT_FALSE (stereo.getButton (ChannelSwitches::allChannel).isVisible());

    using R = juce::Rectangle<int>;

    struct Case
    {
        const char* name;
        ChannelSwitcherGUI& row;
        int w, h;
        // An empty rectangle for all or title means that the row is not expected to show that
        // part; its bounds are then not compared.
        R left, right, side, mid, all, title;
    };

    // The buttons share the width evenly and the last one shown takes the rest: 300 / 5 = 60 each,
    // but 302 / 4 = 75 leaves 2 px over, so the stereo row's mid button is 77 wide.
    const Case cases[] = {
        { "switches-plain", plain, 300, 40, { 0, 0, 60, 40 }, { 60, 0, 60, 40 }, { 120, 0, 60, 40 }, { 180, 0, 60, 40 }, { 240, 0, 60, 40 }, {} },
        { "switches-titled", titled, 300, 40, { 0, 20, 60, 20 }, { 60, 20, 60, 20 }, { 120, 20, 60, 20 }, { 180, 20, 60, 20 }, { 240, 20, 60, 20 }, { 0, 0, 300, 20 } },
        { "switches-stereo", stereo, 302, 40, { 0, 0, 75, 40 }, { 75, 0, 75, 40 }, { 150, 0, 75, 40 }, { 225, 0, 77, 40 }, {}, {} },
    };

    for (const auto& c : cases)
    {
        c.row.setSize (c.w, c.h);
        const std::pair<int, R> expected[] = { { ChannelSwitches::leftChannel, c.left }, { ChannelSwitches::rightChannel, c.right }, { ChannelSwitches::sideChannel, c.side }, { ChannelSwitches::midChannel, c.mid } };

        for (auto [channel, bounds] : expected)
            EXPECT_EQ (c.row.getButton (channel).getBounds(), bounds) << c.name << " " << ChannelSwitches::getChannelName (channel);

        if (! c.all.isEmpty())
        {
            EXPECT_EQ (c.row.getButton (ChannelSwitches::allChannel).getBounds(), c.all) << c.name;
        }

        if (! c.title.isEmpty())
        {
            EXPECT_EQ (c.row.getTitleLabel().getBounds(), c.title) << c.name;
        }

        const auto image = vrakt::test::onBase (vrakt::test::paintInto (c.row));
        vrakt::test::saveCapture (image, c.name);

        // Every shown button draws over the base grey.
        for (auto [channel, bounds] : expected)
        {
            // Scans the button's middle pixel row, 2 px in from both ends so that a neighbour's
            // edge cannot count: for { 60, 0, 60, 40 } that is x = 62 to 117 at y = 20.
            bool drawn = false;
            for (int x = bounds.getX() + 2; x < bounds.getRight() - 2 && ! drawn; ++x)
                drawn = ! vrakt::test::coloursNear (image.getPixelAt (x, bounds.getCentreY()), look.baseColour, 2);
            EXPECT_TRUE (drawn) << c.name << " " << ChannelSwitches::getChannelName (channel);
        }
    }
}
