/*
 * Checks which controls an effect toolbar builds, where it puts them and when it wraps into two
 * rows. A stand-alone element supplies the parameters and an optional extra component, and a
 * minimal product passes that element to the toolbar. Each layout test creates element, frame and
 * toolbar in that order, adds a preset bar, sets a size and compares bounds with fixed numbers.
 * The last test leaves out the product, and then the element too, to show what remains.
 */
#include "tests/framework/fx/FxTestSupport.h"
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/gui/chains/MultiFxToolbar.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

using namespace vrakt::test;

namespace
{
/** An element that offers toolbar parameters and, when asked, an extra component. */
class ToolbarElement final : public ScalingElement
{
public:
    ToolbarElement (int toolbarParameters, bool withExtra)
        : extra (withExtra)
    {
        for (int i = 0; i < toolbarParameters; ++i)
            owned.add (new SimpleParameter ("t" + juce::String (i), 0.0, 1.0, 0.5));
    }

    // The list holds plain pointers in the order of creation. The element keeps ownership, so it
    // has to outlive whatever uses them.
    juce::Array<Parameter*> getToolbarParameters() const override
    {
        juce::Array<Parameter*> all;
        for (auto* p : owned)
            all.add (p);
        return all;
    }

    // Every call makes a new component that belongs to the caller. Null means there is no extra,
    // and the toolbar then reports none.
    std::unique_ptr<juce::Component> getExtraObject() override
    {
        if (! extra)
            return nullptr;

        auto made = std::make_unique<juce::Component> ("extra");
        made->setComponentID ("extra");
        return made;
    }

    juce::OwnedArray<SimpleParameter> owned;
    bool extra;
};

// The smallest product that can answer getElement. It stores a plain pointer, so the tests declare
// the element before the toolbar and it is destroyed after it.
class FxProduct final : public MultiFxProduct
{
public:
    FxProduct (VraktFrame* frame, MultiFXChainElement* e)
        : MultiFxProduct (frame, "FxProduct")
        , element (e)
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    MultiFXChainElement* getElement() override { return element; }

    MultiFXChainElement* element;
};

class MultiFxToolbarTest : public GuiTest
{
protected:
    // Pending messages are delivered here, while the folders member still exists; members are
    // destroyed only after this body has run.
    ~MultiFxToolbarTest() override { pumpPendingMessages(); }

    TempMakerFolders folders;
};

using Rect = juce::Rectangle<int>;
} // namespace

TEST_F (MultiFxToolbarTest, EachToolbarParameterAddsASlotAndMovesTheWrapWider)
{
    struct Case
    {
        int parameters, slots, wrapsBelow;
    };

    // The slot count is 8 plus the toolbar parameters. The wrap width is 48 per slot: 8 x 48 = 384
    // and 11 x 48 = 528.
    for (const auto& c : { Case { 0, 8, 384 }, Case { 3, 11, 528 } })
    {
        ToolbarElement element (c.parameters, false);
        VraktFrame frame;
        MultiFxToolbar toolbar (new FxProduct (&frame, &element), nullptr);

        EXPECT_EQ (toolbar.getMinimumSlots(), c.slots);
        EXPECT_EQ (toolbar.getNumParameterSliders(), c.parameters);
        EXPECT_NE (toolbar.getDrySlider(), nullptr);
        EXPECT_EQ (toolbar.getDrySlider()->getParameter(), &element.getDryParameter());
        EXPECT_EQ (toolbar.getWetSlider()->getParameter(), &element.getWetParameter());
        EXPECT_EQ (toolbar.getExtraComponent(), nullptr);

        // Rows come in two only with a preset bar.
        EXPECT_EQ (toolbar.getNumRows (c.wrapsBelow - 1), 1);
        toolbar.setPresetBar (std::make_unique<PresetListGUI> (nullptr, nullptr));
        // The limit itself still fits in one row: with no parameters, 383 gives two rows and 384
        // gives one.
        EXPECT_EQ (toolbar.getNumRows (c.wrapsBelow - 1), 2) << c.parameters;
        EXPECT_EQ (toolbar.getNumRows (c.wrapsBelow), 1) << c.parameters;
    }
}

TEST_F (MultiFxToolbarTest, BothLayoutsPlaceEveryControlInItsSlot)
{
    struct Case
    {
        int width, height, parameters;
        bool extra;
        // power, gear, dry, wet, the parameter sliders, preset bar, history, extra (when present), help
        std::vector<Rect> expected;
    };

    // In one row the preset bar takes what the slots of 28 leave: 1000 - 8 x 28 = 776, or 1000 -
    // 11 x 28 = 692 with three parameters. In two rows the bar fills the whole second row and the
    // slots are centred above it: (500 - 308) / 2 = 96 and (300 - 224) / 2 = 38.
    const Case cases[] = {
        { 1000, 28, 0, false, { { 0, 0, 28, 28 }, { 28, 0, 28, 28 }, { 56, 0, 28, 28 }, { 84, 0, 28, 28 }, { 112, 0, 776, 28 }, { 888, 0, 56, 28 }, { 944, 0, 28, 28 } } },
        { 1000, 28, 3, true, { { 0, 0, 28, 28 }, { 28, 0, 28, 28 }, { 56, 0, 28, 28 }, { 84, 0, 28, 28 }, { 112, 0, 28, 28 }, { 140, 0, 28, 28 }, { 168, 0, 28, 28 }, { 196, 0, 692, 28 }, { 888, 0, 56, 28 }, { 944, 0, 692, 28 }, { 944, 0, 28, 28 } } },
        { 500, 56, 3, true, { { 96, 0, 28, 28 }, { 124, 0, 28, 28 }, { 152, 0, 28, 28 }, { 180, 0, 28, 28 }, { 208, 0, 28, 28 }, { 236, 0, 28, 28 }, { 264, 0, 28, 28 }, { 0, 28, 500, 28 }, { 292, 0, 56, 28 }, { 348, 0, 500, 28 }, { 348, 0, 28, 28 } } },
        { 300, 56, 0, false, { { 38, 0, 28, 28 }, { 66, 0, 28, 28 }, { 94, 0, 28, 28 }, { 122, 0, 28, 28 }, { 0, 28, 300, 28 }, { 150, 0, 56, 28 }, { 206, 0, 28, 28 } } },
    };

    for (const auto& c : cases)
    {
        ToolbarElement element (c.parameters, c.extra);
        VraktFrame frame;
        MultiFxToolbar toolbar (new FxProduct (&frame, &element), nullptr);
        // The bar goes in before the size is set, so the layout that follows the resize already
        // includes it.
        toolbar.setPresetBar (std::make_unique<PresetListGUI> (nullptr, nullptr));
        toolbar.setSize (c.width, c.height);

        // The controls are gathered in the same order as the expected rectangles, because the two
        // lists are compared by index.
        std::vector<juce::Component*> controls { toolbar.getPowerSlider(), &toolbar.getSettingsButton(), toolbar.getDrySlider(), toolbar.getWetSlider() };

        for (int i = 0; i < toolbar.getNumParameterSliders(); ++i)
            controls.push_back (toolbar.getParameterSlider (i));

        controls.push_back (toolbar.getPresetBar());
        controls.push_back (toolbar.getHistoryWidget());

        if (c.extra)
            controls.push_back (toolbar.getExtraComponent());

        controls.push_back (toolbar.getHelpSlider());

        // Guards the indexing below: a missing or additional control would shift the comparison or
        // read past the end of the expected list.
        ASSERT_EQ (controls.size(), c.expected.size()) << c.width;

        for (size_t i = 0; i < controls.size(); ++i)
        {
            // Stops the test before a control that was not built is dereferenced.
            ASSERT_NE (controls[i], nullptr) << c.width << " control " << i;
            EXPECT_EQ (controls[i]->getBounds(), c.expected[i]) << c.width << " x " << c.height << " control " << i;
            EXPECT_TRUE (controls[i]->isVisible()) << c.width << " control " << i;
        }
    }

    // Painted, the two-row layout is looked at.
    ToolbarElement element (3, false);
    VraktFrame frame;
    MultiFxToolbar toolbar (new FxProduct (&frame, &element), nullptr);
    toolbar.setPresetBar (std::make_unique<PresetListGUI> (nullptr, nullptr));
    // 500 is under the limit of 528 for three parameters, so this size wraps; 56 is two rows of
    // 28.
    toolbar.setSize (500, 56);
    saveCapture (paintInto (toolbar), "MultiFxToolbar-two-rows");
}

TEST_F (MultiFxToolbarTest, WithoutAProductItBuildsFromTheElementAndStaysInert)
{
    ToolbarElement element (2, true);
    // The element has no product here, so the first argument is null and the toolbar has to take
    // its parameters from the second one.
    MultiFxToolbar toolbar (element.getMultiFxProduct(), &element);

    EXPECT_EQ (toolbar.getProduct(), nullptr);
    EXPECT_EQ (toolbar.getFrame(), nullptr);
    EXPECT_EQ (toolbar.getHistoryWidget(), nullptr);
    EXPECT_EQ (toolbar.getPowerSlider(), nullptr);
    EXPECT_EQ (toolbar.getHelpSlider(), nullptr);
    // The minimum stays at 8 + 2 even though the power, help and history controls are absent.
    EXPECT_EQ (toolbar.getMinimumSlots(), 10);
    EXPECT_NE (toolbar.getDrySlider(), nullptr);
    EXPECT_NE (toolbar.getExtraComponent(), nullptr);

    toolbar.setSize (600, 28);
    // Without a power slider the gear moves to the left edge and the dry slider follows at 28, so
    // an absent control leaves no gap.
    EXPECT_EQ (toolbar.getSettingsButton().getBounds(), Rect (0, 0, 28, 28));
    EXPECT_EQ (toolbar.getDrySlider()->getBounds(), Rect (28, 0, 28, 28));

    // triggerClick only posts a message, so the click has not happened until the queue is pumped.
    // The toggle state must still be off afterwards.
    toolbar.getSettingsButton().triggerClick();
    pumpPendingMessages();
    EXPECT_FALSE (toolbar.getSettingsButton().getToggleState());

    // Nor does it need an element.
    MultiFxToolbar empty (nullptr, nullptr);
    empty.setSize (300, 28);
    empty.getSettingsButton().triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (empty.getDrySlider(), nullptr);
    // With no element nothing is added to the base count of 8.
    EXPECT_EQ (empty.getMinimumSlots(), 8);
}
