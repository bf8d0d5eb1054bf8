/*
 * Paints one sheet holding the standard widgets and compares chosen pixels with the colours of the
 * look under test. The sheet sets that look on itself, and its children inherit it. Tick boxes and
 * the title bar are drawn by calling the look directly through small painting components. The test
 * samples fixed sheet coordinates, so the layout table and the sampled points have to change
 * together.
 */
#include "tests/framework/gui/GuiTestSupport.h"

using vrakt::test::coloursNear;

namespace
{
/** Paints whatever the look draws through one of its operations that has no widget of its own. */
struct Painter final : public juce::Component
{
    // The function is called anew on each paint, so whatever it captures by reference must live as
    // long as this component.
    explicit Painter (std::function<void (juce::Graphics&, juce::Component&)> p)
        : painting (std::move (p))
    {
    }

    void paint (juce::Graphics& g) override { painting (g, *this); }

    std::function<void (juce::Graphics&, juce::Component&)> painting;
};

struct MenuModel final : public juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File", "Edit" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

/** One of each standard widget, laid out on a dark sheet. */
struct Sheet final : public juce::Component
{
    explicit Sheet (DrommelLook& look)
        : tickBoxes ([&look] (juce::Graphics& g, juce::Component& c)
                     {
                         // The first box is ticked and the second is not; both are enabled. With
                         // the component placed at x = 340, their left edges lie at 345 and 385 on
                         // the sheet, which the pixel counts in the test rely on.
                         look.drawTickBox (g, c, 5.0f, 0.0f, 24.0f, 24.0f, true, true, false, false);
                         look.drawTickBox (g, c, 45.0f, 0.0f, 24.0f, 24.0f, false, true, false, false); })
        , titleBar ([&look, this] (juce::Graphics& g, juce::Component& c)
                    { look.drawDocumentWindowTitleBar (window, g, c.getWidth(), c.getHeight(), 0, c.getWidth(), nullptr, false); })
        , tabs (juce::TabbedButtonBar::TabsAtTop)
    {
        // Children without a look of their own take their parent's, so this one call covers all
        // the widgets added below.
        setLookAndFeel (&look);
        setSize (520, 420);

        plain.setButtonText ("plain");
        toggled.setButtonText ("toggled");
        toggled.setToggleState (true, juce::dontSendNotification);
        toggle.setButtonText ("toggle");
        toggle.setToggleState (true, juce::dontSendNotification);
        label.setText ("a label", juce::dontSendNotification);
        editor.setText ("text editor");
        combo.addItem ("combo box", 1);
        combo.setSelectedId (1);
        scrollBar.setRangeLimits (0.0, 100.0);
        // The second argument is a size, not an end: the thumb covers 20 to 50 of the 100.
        scrollBar.setCurrentRange (20.0, 30.0);
        rotary.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        rotary.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        rotary.setRange (0.0, 1.0);
        rotary.setValue (0.5);
        rotary.setName ("rotary");
        // The final true hands the page to the tab component, which deletes it. The first tab
        // added becomes the current one, and the test expects the accent colour there.
        tabs.addTab ("first", juce::Colours::transparentBlack, new juce::Component(), true);
        tabs.addTab ("second", juce::Colours::transparentBlack, new juce::Component(), true);
        // The panel takes ownership of the property components it is given.
        properties.addSection ("section", { new juce::TextPropertyComponent (juce::Value (juce::var ("value")), "property", 20, false) });
        menuBar.setModel (&menuModel);

        // Bounds are in sheet coordinates and are meant not to overlap, since a later entry would
        // be painted over an earlier one.
        const std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> layout {
            { &plain, { 10, 10, 100, 30 } },
            { &toggled, { 120, 10, 100, 30 } },
            { &toggle, { 230, 10, 100, 30 } },
            { &tickBoxes, { 340, 10, 80, 30 } },
            { &label, { 10, 50, 100, 30 } },
            { &editor, { 120, 50, 150, 30 } },
            { &combo, { 280, 50, 150, 30 } },
            { &scrollBar, { 440, 10, 24, 150 } },
            { &rotary, { 10, 90, 80, 80 } },
            { &tabs, { 100, 90, 300, 60 } },
            { &properties, { 10, 180, 420, 60 } },
            { &menuBar, { 10, 250, 420, 24 } },
            { &titleBar, { 10, 290, 420, 26 } },
        };

        for (const auto& [component, bounds] : layout)
        {
            addAndMakeVisible (component);
            component->setBounds (bounds);
        }
    }

    ~Sheet() override
    {
        // The model and the borrowed look are released in the destructor's body, while all members
        // still exist.
        menuBar.setModel (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (DrommelLook::getInstance()->darkColour); }

    // The final false keeps the window off the desktop; it only supplies what the look needs to
    // draw a title bar.
    juce::DocumentWindow window { "window title", juce::Colours::black, juce::DocumentWindow::allButtons, false };
    juce::TextButton plain, toggled;
    juce::ToggleButton toggle;
    Painter tickBoxes;
    Painter titleBar;
    juce::Label label;
    juce::TextEditor editor;
    juce::ComboBox combo;
    juce::ScrollBar scrollBar { true };
    juce::Slider rotary;
    juce::TabbedComponent tabs;
    juce::PropertyPanel properties;
    MenuModel menuModel;
    juce::MenuBarComponent menuBar;
};

using WidgetSheet = vrakt::test::GuiTest;
} // namespace

TEST_F (WidgetSheet, FlatRoundedBoxesInBaseGreyTheToggledOnesInTheAccentTicksFromTheIcon)
{
    Sheet sheet (look);
    const auto image = vrakt::test::paintInto (sheet);
    vrakt::test::saveCapture (image, "widget-sheet");

    // Inside each box, away from the text and past the bevel's shading.
    EXPECT_TRUE (coloursNear (image.getPixelAt (16, 25), look.baseColour, 12)) << "plain button";
    // The point lies 6 pixels in and 15 down from the button's corner at (120, 10), left of the
    // centred text.
    EXPECT_TRUE (coloursNear (image.getPixelAt (126, 25), look.accentColour, 12)) << "toggled button";
    EXPECT_TRUE (coloursNear (image.getPixelAt (236, 25), look.accentColour, 12)) << "toggle button";
    EXPECT_TRUE (coloursNear (image.getPixelAt (105, 100), look.accentColour, 12)) << "front tab";
    EXPECT_TRUE (coloursNear (image.getPixelAt (14, 303), look.baseColour, 12)) << "title bar";
    // This is the plain button's outermost corner pixel, which a square box would have filled with
    // the base colour.
    EXPECT_TRUE (coloursNear (image.getPixelAt (10, 10), look.darkColour, 3)) << "the rounded corner leaves the sheet";

    // The ticked box shows the "checked" icon's mark, which the empty box lacks.
    const auto whiteIn = [&image] (juce::Rectangle<int> area)
    {
        // Counts the pixels brighter than 0.9, which picks out a white mark against the darker
        // box.
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
        return count;
    };
    // Both areas start 1 pixel right of their box's left edge and 6 below its top (345 + 1 and 385
    // + 1), so the two counts cover the same part of each box. Of 144 pixels the mark must light
    // more than 20, while the empty box may show at most 2.
    const auto ticked = whiteIn ({ 346, 16, 12, 12 });
    const auto empty = whiteIn ({ 386, 16, 12, 12 });
    EXPECT_GT (ticked, 20);
    EXPECT_LT (empty, 3);
}
