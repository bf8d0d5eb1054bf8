/*
 * Checks the analyser's setup panel: where its seven parameter sliders lie at landscape and
 * portrait sizes, that they paint, and that a click on the release slider asks the settings for
 * one curve reset. The panel works on the fixture's settings object, so the effect of a click is
 * read from there.
 */
#include "AnalyserViewTestSupport.h"

#include "modules/analyser/gui/AnalyserSetupGUI.h"

using vrakt::test::anyPixelIn;

class AnalyserSetupGUITest : public vrakt::test::AnalyserViewTest
{
protected:
    /** The parameter names of the children, in child order. */
    juce::StringArray childOrder() const
    {
        juce::StringArray names;

        // Relies on all children being ParameterSliders, as the result of the cast is used
        // unchecked.
        for (auto* c : panel.getChildren())
            names.add (dynamic_cast<ParameterSlider*> (c)->getParameter()->getName());

        return names;
    }

    AnalyserSetupGUI panel { &settings };
};

TEST_F (AnalyserSetupGUITest, LandscapeGivesEqualSlotsInChildOrderAndPortraitStacksThreeInThirds)
{
    EXPECT_EQ (childOrder(), juce::StringArray ({ "range", "center", "slope", "smooth", "release", "refreshRate", "order" }));

    struct Case
    {
        int w, h;
        std::vector<juce::Rectangle<int>> bounds; // in child order; empty ones are not checked
    };

    // A width of 703 gives slots of 703 / 7 = 100, and the last one takes the 3 pixels left over.
    // In portrait, 301 / 3 = 100 with the bottom third taking 101; the stack is range, center and
    // release, children 0, 1 and 4.
    const Case cases[] = {
        { 700, 40, { { 0, 0, 100, 40 }, { 100, 0, 100, 40 }, { 200, 0, 100, 40 }, { 300, 0, 100, 40 }, { 400, 0, 100, 40 }, { 500, 0, 100, 40 }, { 600, 0, 100, 40 } } },
        { 703, 40, { { 0, 0, 100, 40 }, {}, {}, {}, {}, {}, { 600, 0, 103, 40 } } },
        { 40, 301, { { 0, 0, 40, 100 }, { 0, 100, 40, 100 }, {}, {}, { 0, 200, 40, 101 }, {}, {} } },
    };

    for (const auto& c : cases)
    {
        panel.setSize (c.w, c.h);

        for (size_t i = 0; i < c.bounds.size(); ++i)
            if (! c.bounds[i].isEmpty())
            {
                EXPECT_EQ (panel.getChildComponent ((int) i)->getBounds(), c.bounds[i]) << c.w << " x " << c.h << ", child " << i;
            }
    }

    panel.setSize (700, 40);
    const auto image = vrakt::test::paintInto (panel);
    vrakt::test::saveCapture (image, "analyser-setup-700x40");

    // Looks at a 20 by 20 square in the middle of each slot, so a neighbour's drawing can't count
    // for it.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (anyPixelIn (image, { i * 100 + 40, 10, 20, 20 })) << "slot " << i << " is drawn";
}

TEST_F (AnalyserSetupGUITest, LettingGoOnReleaseAsksForOneCurveResetAndOtherSlidersForNone)
{
    place (panel, { 0, 0, 560, 40 });
    ASSERT_EQ (settings.getCurveResetCount(), 0);

    // Child 0 is the range slider, standing for those that must leave the count alone.
    mouse->click (*panel.getChildComponent (0));
    EXPECT_EQ (settings.getCurveResetCount(), 0);

    mouse->click (panel.getReleaseSlider());
    EXPECT_EQ (settings.getCurveResetCount(), 1);
}
