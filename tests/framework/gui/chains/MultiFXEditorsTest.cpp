/*
 * Checks how effect editors turn an element's parameters into sliders, from a one-row panel and a
 * centred grid up to a full editor with gear button, preset bar and property panel. The first
 * tests build an element with a chosen number of parameters, size the component and compare every
 * slider's bounds with worked numbers. Change messages drive the rebuild tests, including the case
 * where the element is already destroyed. The full-editor tests share a factory-made element
 * through their fixture, so a click in one editor can be seen to reach another editor of the same
 * element.
 */
#include "tests/framework/fx/FxTestSupport.h"
#include "tests/framework/gui/ParameterTestSupport.h"

#include "framework/gui/chains/MultiFXEditor.h"
#include "framework/gui/chains/MultiFXEditorII.h"
#include "framework/gui/chains/MultiFXGUI.h"
#include "framework/gui/widgets/ParameterPropertyComp.h"

using namespace vrakt::test;

namespace
{
/** An element with as many parameters as asked for. */
class ManyParameterElement final : public ScalingElement
{
public:
    // Names run p0, p1 and so on, and a count of 0 skips the loop, which gives the tests an
    // element without parameters. Each parameter is handed to the list as a bare new, and nothing
    // here deletes it.
    explicit ManyParameterElement (int count)
    {
        for (int i = 0; i < count; ++i)
            getParameterList().addParameter (new SimpleParameter ("p" + juce::String (i), 0.0, 1.0, 0.5));
    }
};

template <class Type>
juce::Array<Type*> findAll (juce::Component& root)
{
    juce::Array<Type*> found;

    for (auto* child : root.getChildren())
    {
        if (auto* t = dynamic_cast<Type*> (child))
            found.add (t);

        found.addArray (findAll<Type> (*child));
    }

    return found;
}

using MultiFXGUITest = GuiTest;
using MultiFXEditorTest = GuiTest;
} // namespace

TEST_F (MultiFXGUITest, ShowsTheFirstFiveParametersInARowOfSquares)
{
    struct Case
    {
        int parameters, sliders, width;
    };

    // Every slider is a square of 28, so the width is the slider count times 28: seven parameters
    // are cut to 5 x 28 = 140, three give 84. With no parameters the width drops to 0 while the
    // height stays 28.
    for (const auto& c : { Case { 7, 5, 140 }, Case { 3, 3, 84 }, Case { 0, 0, 0 } })
    {
        ManyParameterElement element (c.parameters);
        MultiFXGUI panel (&element, true);

        // An assertion, because the loop below fetches sliders by index up to this count and
        // dereferences each one.
        ASSERT_EQ (panel.getNumSliders(), c.sliders) << c.parameters;
        EXPECT_EQ (panel.getWidth(), c.width) << c.parameters;
        EXPECT_EQ (panel.getHeight(), 28) << c.parameters;

        for (int k = 0; k < c.sliders; ++k)
        {
            EXPECT_EQ (panel.getSlider (k)->getParameter(), element.getParameters()[k]);
            EXPECT_EQ (panel.getSlider (k)->getBounds(), juce::Rectangle<int> (k * 28, 0, 28, 28)) << k;
        }
    }
}

TEST_F (MultiFXGUITest, ChangeMessagesRebuildTheSlidersAndAGoneElementLeavesNone)
{
    // Held by pointer so that the element can be destroyed further down while the panel and the
    // editor still exist.
    auto element = std::make_unique<ManyParameterElement> (2);
    MultiFXGUI panel (element.get());
    MultiFXEditor editor (element.get());
    editor.setSize (200, 100);

    // Adding the parameter is followed by an explicit change message, sent synchronously so both
    // components have rebuilt before the counts are read: 2 + 1 = 3 sliders, 3 x 28 = 84 wide.
    element->getParameterList().addParameter (new SimpleParameter ("late", 0.0, 1.0, 0.0));
    element->sendSynchronousChangeMessage();
    EXPECT_EQ (panel.getNumSliders(), 3);
    EXPECT_EQ (panel.getWidth(), 84);
    EXPECT_EQ (editor.getNumSliders(), 3);

    element.reset();
    // The callbacks are called by hand, since the element that would send the message is gone. A
    // rebuild must notice that and end with no sliders instead of reading the destroyed element.
    panel.changeListenerCallback (nullptr);
    editor.changeListenerCallback (nullptr);
    EXPECT_EQ (panel.getNumSliders(), 0);
    EXPECT_EQ (editor.getNumSliders(), 0);
}

TEST_F (MultiFXEditorTest, PlacesEverySliderOnACentredGrid)
{
    struct Case
    {
        int width, height, parameters;
        int s, perRow, x0, y0;
    };

    // The cell sizes fit a third of the shorter side, capped at 72: 30 / 3 gives 10, 90 / 3 gives
    // 30, and 300 / 3 is cut to 72. In the first case five cells fill 360 of 400, leaving x0 = 20,
    // and two rows fill 144 of 300, leaving y0 = 78.
    const Case cases[] = {
        { 400, 300, 7, 72, 5, 20, 78 },
        { 100, 30, 2, 10, 2, 40, 10 },
        { 300, 300, 4, 72, 4, 6, 114 },
        { 90, 300, 5, 30, 3, 0, 120 },
    };

    for (const auto& c : cases)
    {
        ManyParameterElement element (c.parameters);
        MultiFXEditor editor (&element);
        editor.setSize (c.width, c.height);
        ASSERT_EQ (editor.getNumSliders(), c.parameters);

        for (int k = 0; k < c.parameters; ++k)
        {
            // Sliders fill row by row. In the first case slider 6 is column 1 of row 1, at x = 20
            // + 72 = 92 and y = 78 + 72 = 150.
            const juce::Rectangle<int> expected (c.x0 + (k % c.perRow) * c.s, c.y0 + (k / c.perRow) * c.s, c.s, c.s);
            EXPECT_EQ (editor.getSlider (k)->getBounds(), expected) << c.width << " x " << c.height << " slider " << k;
        }
    }

    // Too small for a cell of one pixel: the sliders are left where they are.
    ManyParameterElement element (2);
    MultiFXEditor tiny (&element);
    tiny.setSize (2, 50);
    EXPECT_TRUE (tiny.getSlider (0)->getBounds().isEmpty());
}

//==============================================================================
namespace
{
class MultiFXEditorIITest : public FrameEditorTest
{
protected:
    // Order matters: the factory reference comes from this object and the element is made from
    // that factory. Members are destroyed in reverse, so the element goes before the factories do.
    ScopedElementFactories factories;
    TestElementFactory& factory = factories.add ("fx");
    std::unique_ptr<ParameterisedElement> element = makeElement (factory, "fx");
};
} // namespace

TEST_F (MultiFXEditorIITest, TheGearShowsAndHidesThePropertiesOfEveryFullEditorOfTheElement)
{
    MultiFXEditorII first (element.get(), nullptr), second (element.get(), nullptr);
    place (first, { 0, 0, 400, 360 });
    place (second, { 0, 0, 10, 10 });
    // Hidden on purpose: the gear must reach an editor that is not on show. The later checks on
    // its children still work, because isVisible reports a component's own flag and not that of
    // its parents.
    second.setVisible (false);

    // The top row is one icon size high, shared by the gear square and the preset bar. Editor,
    // back drop and property panel all fill the same area beneath it, so which one is seen depends
    // on visibility and child order.
    const int s = look.iconSize;
    EXPECT_EQ (first.getGearButton().getBounds(), juce::Rectangle<int> (0, 0, s, s));
    EXPECT_EQ (first.getPresetBar().getBounds(), juce::Rectangle<int> (s, 0, 400 - s, s));
    EXPECT_EQ (first.getEditor().getBounds(), juce::Rectangle<int> (0, s, 400, 360 - s));
    EXPECT_EQ (first.getBackDrop().getBounds(), first.getEditor().getBounds());
    EXPECT_EQ (first.getPropertyPanel().getBounds(), first.getEditor().getBounds());
    EXPECT_EQ (first.getPresetBar().getPresetList(), element->getPresetList());
    ASSERT_NE (dynamic_cast<MultiFXEditor*> (&first.getEditor()), nullptr);
    EXPECT_EQ (dynamic_cast<MultiFXEditor*> (&first.getEditor())->getNumSliders(), 2);
    EXPECT_FALSE (first.getPropertyPanel().isVisible());

    mouse->click (first.getGearButton());
    pumpPendingMessages();

    for (auto* e : { &first, &second })
    {
        EXPECT_TRUE (e->getGearButton().getToggleState());
        EXPECT_TRUE (e->getBackDrop().isVisible());
        EXPECT_TRUE (e->getPropertyPanel().isVisible());
        EXPECT_EQ (e->getBackDrop().getAlpha(), 0.8f);
    }

    // The element's own row, then the realtime and the offline sampler's sections.
    EXPECT_EQ (first.getPropertyPanel().getSectionNames(), (juce::StringArray { "fx", "realtime oversampling", "offline oversampling" }));
    // A higher child index is painted later, so the panel has to come after the back drop or the
    // veil would cover it.
    EXPECT_GT (first.getIndexOfChildComponent (&first.getPropertyPanel()), first.getIndexOfChildComponent (&first.getBackDrop()));

    const auto image = paintInto (first);
    saveCapture (onBase (image), "MultiFXEditorII-properties");
    // A point close to the bottom left corner, where the veil is expected alone. An alpha of 0.8
    // is about 204 of 255, and the tolerance leaves room for rounding.
    const auto veil = image.getPixelAt (3, 360 - 3);
    EXPECT_TRUE (coloursNear (veil, look.darkColour));
    EXPECT_NEAR (veil.getFloatAlpha(), 0.8f, 0.02f);

    mouse->click (first.getGearButton());
    pumpPendingMessages();

    for (auto* e : { &first, &second })
    {
        EXPECT_FALSE (e->getGearButton().getToggleState());
        EXPECT_FALSE (e->getBackDrop().isVisible());
        EXPECT_FALSE (e->getPropertyPanel().isVisible());
    }

    saveCapture (onBase (paintInto (first)), "MultiFXEditorII");
}

TEST_F (MultiFXEditorIITest, AGivenParameterEditorTakesTheEditorsPlace)
{
    auto own = std::make_unique<juce::Component>();
    // The raw pointer is taken before the move, which leaves the unique_ptr empty.
    auto* given = own.get();
    MultiFXEditorII full (element.get(), std::move (own));
    full.setSize (200, 100);
    EXPECT_EQ (&full.getEditor(), given);
    EXPECT_EQ (given->getBounds(), juce::Rectangle<int> (0, look.iconSize, 200, 100 - look.iconSize));

    // The element's context editor is the full editor, through the editor layer.
    std::unique_ptr<juce::Component> context (element->createContextEditor());
    EXPECT_NE (dynamic_cast<MultiFXEditorII*> (context.get()), nullptr);
    // The temporary owner lives until the end of the full expression, so the cast looks at a live
    // component.
    EXPECT_NE (dynamic_cast<MultiFXGUI*> (element->createCompactGUI (nullptr).get()), nullptr);
}
