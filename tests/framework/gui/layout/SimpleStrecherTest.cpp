#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/layout/SimpleStrecher.h"
#include "framework/gui/layout/UIStateComponentManager.h"
#include "framework/gui/layout/UIStateSource.h"

using vrakt::test::coloursNear;

namespace
{
struct Root final : public juce::Component,
                    public UIStateSource
{
    Root() { setSize (400, 600); }
    juce::XmlElement* getUIStateElement() override { return element.get(); }
    std::unique_ptr<juce::XmlElement> element = std::make_unique<juce::XmlElement> ("uistate");
};

struct Panel final : public juce::Component
{
    explicit Panel (juce::Colour c, const juce::String& id = {})
        : colour (c)
    {
        setComponentID (id);
    }
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour;
};

struct RowSpec
{
    double minimum, maximum, preferred;
    bool fill = false, hideable = false;
};

/** Drags the bar by the distance through the mouse events a user's drag sends it. */
void drag (juce::Component& bar, int distance, bool vertical = true)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> start (3.0f, 3.0f);
    const auto end = vertical ? start.translated (0.0f, (float) distance) : start.translated ((float) distance, 0.0f);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent down (source, start, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar, now, start, now, 1, false);
    const juce::MouseEvent moved (source, end, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar, now, start, now, 1, true);
    bar.mouseDown (down);
    bar.mouseDrag (moved);
    bar.mouseUp (moved);
}

class SimpleStrecherTest : public vrakt::test::GuiTest
{
protected:
    std::unique_ptr<SimpleStrecher> makeStack (const std::vector<RowSpec>& specs, const juce::String& id, bool resizeSelf = false, int height = 400)
    {
        auto stack = std::make_unique<SimpleStrecher> (true, resizeSelf);
        stack->setComponentID (id);
        int n = 0;

        for (const auto& s : specs)
            stack->addRow (new Panel (juce::Colour::fromHSV ((float) n / 4.0f, 0.6f, 0.8f, 1.0f), id.isEmpty() ? juce::String() : id + juce::String (n++)), s.fill, s.hideable, s.minimum, s.maximum, s.preferred);

        stack->setSize (200, height);
        stack->setLookAndFeel (&look);
        root.addAndMakeVisible (*stack);
        return stack;
    }

    static int rowHeight (SimpleStrecher& s, int row) { return s.getRow (row)->component->getHeight(); }

    Root root;
};
} // namespace

TEST_F (SimpleStrecherTest, RowsComeBackWithTheirSizesAndVisibility)
{
    const std::vector<RowSpec> specs { { 20, 400, 100, false, true }, { 20, 400, 150, false, true }, { 20, 1000, -1.0, true } };
    auto stack = makeStack (specs, "Rows");

    ASSERT_EQ (stack->getNumBars(), 2);
    EXPECT_EQ (rowHeight (*stack, 0), 100);
    EXPECT_EQ (rowHeight (*stack, 2), 400 - 100 - 150 - 12);

    drag (*stack->getBar (0), 40);
    EXPECT_EQ (rowHeight (*stack, 0), 140);
    stack->getRow (1)->component->setVisible (false);
    EXPECT_EQ (stack->getNumBars(), 1) << "hiding the middle row removes one bar";
    stack.reset();

    auto* state = root.element->getChildByAttribute ("id", "Rows");
    ASSERT_NE (state, nullptr);
    ASSERT_EQ (state->getNumChildElements(), 3);
    EXPECT_DOUBLE_EQ (state->getChildByAttribute ("index", "0")->getDoubleAttribute ("size"), 140.0);
    EXPECT_EQ (state->getChildByAttribute ("index", "1")->getIntAttribute ("visible"), 0);
    EXPECT_LT (state->getChildByAttribute ("index", "2")->getDoubleAttribute ("size"), 0.0) << "a fill row saves its share";
    EXPECT_EQ (root.element->getChildByAttribute ("id", "Rows1")->getIntAttribute ("visible"), 0) << "the row's own state has its visibility";

    // A fill row's saved share is not read back, whatever it says.
    state->getChildByAttribute ("index", "2")->setAttribute ("size", -0.9);
    auto again = makeStack (specs, "Rows");
    EXPECT_TRUE (again->isRestored());
    EXPECT_EQ (rowHeight (*again, 0), 140);
    EXPECT_FALSE (again->getRow (1)->component->isVisible());
    EXPECT_EQ (again->getNumBars(), 1) << "a hidden hideable row makes no bar";
    EXPECT_NEAR (again->getRow (2)->size, -254.0 / 400.0, 1e-9) << "the share it has now, not the saved one";
    EXPECT_EQ (rowHeight (*again, 2), 400 - 140 - 6);

    // Each use looks the element up: a preset load that replaces the UI state is followed.
    root.element = std::make_unique<juce::XmlElement> ("uistate");
    again->setSize (200, 500);
    auto* fresh = root.element->getChildByAttribute ("id", "Rows");
    ASSERT_NE (fresh, nullptr);
    EXPECT_EQ (fresh->getNumChildElements(), 3);
}

TEST_F (SimpleStrecherTest, AtANewLengthTheFillRowTakesWhatTheFixedRowsAndADraggedRowLeave)
{
    // A fixed row, a draggable one, the fill row, and a fixed row last: the one the layout
    // manager alone would stretch.
    auto stack = makeStack ({ { 50, 50, 50 }, { 20, 300, 60 }, { 20, 1000, -1.0, true }, { 40, 40, 40 } }, "Grow");
    ASSERT_TRUE (stack->isRestored());
    drag (*stack->getBar (1), 30);
    const auto dragged = rowHeight (*stack, 1);
    ASSERT_GT (dragged, 60);

    for (const auto height : { 700, 300, 400 })
    {
        stack->setSize (200, height);
        EXPECT_EQ (rowHeight (*stack, 0), 50) << height;
        EXPECT_EQ (rowHeight (*stack, 1), dragged) << height << ": as dragged";
        EXPECT_EQ (rowHeight (*stack, 3), 40) << height;
        EXPECT_EQ (rowHeight (*stack, 2), height - 50 - dragged - 40 - 3 * 6) << height;
        EXPECT_EQ (stack->getRow (3)->component->getBottom(), height) << height;
    }
}

TEST_F (SimpleStrecherTest, StoredSizesOutsideTheRowsLimitsAreHeldWithinThem)
{
    // A fixed row, a row of 20 px to half the length, and the fill row.
    const std::vector<RowSpec> specs { { 40, 40, 40, false, true }, { 20, -0.5, 100, false, true }, { -0.1, -1.0, -0.9, true, true } };

    struct Case
    {
        double stored;
        int fixed, bounded;
    };

    for (const Case c : { Case { std::numeric_limits<double>::quiet_NaN(), 40, 100 }, Case { -5.0, 40, 200 }, Case { 1.0e9, 40, 200 }, Case { 3.0, 40, 20 } })
    {
        SCOPED_TRACE (c.stored);
        root.element = std::make_unique<juce::XmlElement> ("uistate");
        auto* state = root.element->createNewChildElement ("state");
        state->setAttribute ("id", "Held");

        for (int i = 0; i < 3; ++i)
        {
            auto* row = state->createNewChildElement ("row");
            row->setAttribute ("index", i);
            row->setAttribute ("size", c.stored);
            row->setAttribute ("visible", 1);
        }

        auto stack = makeStack (specs, "Held");
        ASSERT_TRUE (stack->isRestored());
        EXPECT_EQ (rowHeight (*stack, 0), c.fixed);
        EXPECT_EQ (rowHeight (*stack, 1), c.bounded);
        EXPECT_EQ (rowHeight (*stack, 2), 400 - c.fixed - c.bounded - 12);
        EXPECT_TRUE (stack->getRow (0)->isFixed());
    }
}

TEST_F (SimpleStrecherTest, SelfSizingStackFollowsItsRows)
{
    const std::vector<RowSpec> specs { { 10, 500, 50 }, { 10, 500, 120 }, { 10, 500, 80 } };

    for (const auto* id : { "Stack", "" })
    {
        SCOPED_TRACE (id);
        auto stack = makeStack (specs, id, true, 1);
        EXPECT_EQ (stack->getHeight(), 50 + 120 + 80 + 12) << "rows and bars";

        stack->getRow (1)->component->setVisible (false);
        EXPECT_EQ (stack->getHeight(), 262 - 126);
        EXPECT_EQ (stack->getNumBars(), 1);
        EXPECT_EQ (rowHeight (*stack, 2), 80);

        stack->getRow (1)->component->setVisible (true);
        EXPECT_EQ (stack->getHeight(), 262);
        EXPECT_EQ (stack->getNumBars(), 2);
    }

    EXPECT_EQ (root.element->getChildByAttribute ("id", ""), nullptr) << "no ID, no state";
}

TEST_F (SimpleStrecherTest, BarsBesideAFixedRowCannotBeDragged)
{
    struct Case
    {
        const char* name;
        RowSpec first, second;
        bool movable;
    };

    for (const auto& c : { Case { "fixed above", { 60, 60, 60 }, { 20, 400, 100 }, false }, Case { "fixed below", { 20, 400, 100 }, { 60, 60, 60 }, false }, Case { "both flexible", { 20, 400, 100 }, { 20, 400, 100 }, true } })
    {
        SCOPED_TRACE (c.name);
        auto stack = makeStack ({ c.first, c.second, { 20, 1000, -1.0, true } }, {});
        auto& bar = *stack->getBar (0);
        const auto before = bar.getY();
        EXPECT_EQ (bar.isEnabled(), c.movable);

        drag (bar, 25);
        EXPECT_EQ (bar.getY() != before, c.movable);
        EXPECT_EQ (rowHeight (*stack, 0), (int) c.first.preferred + (c.movable ? 25 : 0));
    }
}

TEST_F (SimpleStrecherTest, PaintsBevelledBarsOnlyBetweenVisibleRows)
{
    auto stack = makeStack ({ { 20, 400, 100, false, true }, { 20, 400, 100, false, true }, { 20, 400, 100 }, { 20, 1000, -1.0, true } }, "Painted", false, 360);
    stack->getRow (1)->component->setVisible (false);
    ASSERT_EQ (stack->getNumBars(), 2);

    const auto image = vrakt::test::paintInto (*stack);
    vrakt::test::saveCapture (image, "SimpleStrecherBars");

    // Rows 0, 2 and 3 with two bars: at 100 and at 206.
    EXPECT_EQ (stack->getBar (0)->getY(), 100);
    EXPECT_EQ (stack->getBar (1)->getY(), 206);

    for (int y : { 103, 209 })
        EXPECT_TRUE (coloursNear (image.getPixelAt (100, y), look.baseColour, 40)) << y;

    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 50), dynamic_cast<Panel&> (*stack->getRow (0)->component).colour));
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 150), dynamic_cast<Panel&> (*stack->getRow (2)->component).colour));
}

TEST_F (SimpleStrecherTest, ManagerKeepsOneComponentsVisibility)
{
    auto* saved = root.element->createNewChildElement ("state");
    saved->setAttribute ("id", "Panel");
    saved->setAttribute ("visible", 0);

    Panel panel (juce::Colours::red, "Panel");
    panel.setBounds (0, 0, 50, 50);
    UIStateComponentManager manager (&panel);
    root.addAndMakeVisible (panel);
    EXPECT_FALSE (panel.isVisible()) << "restored from \"visible\"";
    EXPECT_TRUE (manager.isRestored());

    panel.setVisible (true);
    EXPECT_EQ (saved->getIntAttribute ("visible"), 1);

    // Restored once: a later parent change keeps what the user set.
    saved->setAttribute ("visible", 0);
    root.removeChildComponent (&panel);
    root.addChildComponent (panel);
    EXPECT_TRUE (panel.isVisible());

    Panel anonymous (juce::Colours::blue);
    anonymous.setBounds (0, 0, 50, 50);
    UIStateComponentManager other (&anonymous);
    root.addAndMakeVisible (anonymous);
    anonymous.setVisible (false);
    EXPECT_EQ (root.element->getNumChildElements(), 1) << "a component without an ID keeps no state";
    root.removeAllChildren();
}
