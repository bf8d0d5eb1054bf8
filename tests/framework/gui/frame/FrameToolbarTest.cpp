/*
 * Checks the toolbar at the top of the editor: its layout at several widths, the settings page
 * that its gear opens and closes, and the parts a product contributes, such as its status bar and
 * settings rows. Most tests put a product into a frame, build the editor from it and reach the
 * toolbar through that editor. A gear click is asynchronous, so the queue is pumped before the
 * page, the toggle state and the frame's modal component are compared. The page is held by the
 * frame's layout store and not by the editor, and so survives a rebuilt editor.
 */
#include "tests/framework/gui/GuiTestSupport.h"

#include "framework/frame/SimpleProduct.h"
#include "framework/gui/frame/FrameToolbar.h"
#include "framework/gui/frame/SafeDefaultButton.h"
#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/widgets/ParameterPropertyComp.h"
#include "framework/gui/widgets/ParameterSourceGUI.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

using vrakt::test::coloursNear;

namespace
{
struct BaseGreyView final : public juce::Component
{
    // Lighter than the bar's base colour, so the product area stands apart from the toolbar in the
    // saved captures.
    void paint (juce::Graphics& g) override { g.fillAll (DrommelLook::getInstance()->baseColour.brighter (0.4f)); }
};

/** A product with or without a preset list, whose editor paints a light grey. */
template <class Base>
class ToolbarProduct final : public Base
{
public:
    // The frame may be null: the status bar test builds a product without one.
    explicit ToolbarProduct (VraktFrame* frame)
        : Base (frame, "ToolbarProduct")
    {
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    std::unique_ptr<juce::Component> createEditor() override { return std::make_unique<BaseGreyView>(); }
};

using PlainProduct = ToolbarProduct<Product>;
using PresetProduct = ToolbarProduct<SimpleProduct<Preset>>;

class FrameToolbarTest : public vrakt::test::GuiTest
{
protected:
    // Drops the editor while the frame still exists, then delivers what its teardown may have
    // posted.
    ~FrameToolbarTest() override
    {
        editor.reset();
        vrakt::test::pumpPendingMessages();
    }

    // Installs a product and shows it at the given size. The product comes first, because the
    // editor is built around what the frame holds at that moment.
    template <class ProductType>
    void open (int width, int height)
    {
        // The pointer is not kept: the product attaches itself to the frame while it is
        // constructed, and tests get at it through the frame.
        new ProductType (&frame);
        frame.setEditorSize (width, height);
        reopen();
        // Sets the editor itself as well as the frame's stored size, so the layout under test runs
        // at these dimensions.
        editor->setSize (width, height);
    }

    void reopen()
    {
        // Passing the new editor straight to reset would create it before the old one is deleted.
        // Clearing first keeps two editors from sharing the frame.
        editor.reset();
        editor.reset (dynamic_cast<VraktFrameGUI*> (frame.createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    // Dereferences the cast unchecked, so it needs an editor with a FrameToolbar. The reference
    // dies with that editor, so fetch it again after reopen.
    FrameToolbar& toolbar() { return *dynamic_cast<FrameToolbar*> (editor->getToolbar()); }

    // triggerClick posts the click as a message; without the pump nothing would have happened yet
    // when the caller looks.
    void clickGear()
    {
        toolbar().getSettingsButton().triggerClick();
        vrakt::test::pumpPendingMessages();
    }

    vrakt::test::TempMakerFolders folders;
    VraktFrame frame;
    std::unique_ptr<VraktFrameGUI> editor;
};
} // namespace

TEST_F (FrameToolbarTest, TheEditorPutsAOneRowToolbarOnTop)
{
    open<PlainProduct> (1000, 700);
    ASSERT_NE (dynamic_cast<FrameToolbar*> (editor->getToolbar()), nullptr);

    EXPECT_EQ (editor->getToolbar()->getBounds(), juce::Rectangle<int> (0, 0, 1000, 28));
    EXPECT_EQ (editor->getHelpBar()->getBounds(), juce::Rectangle<int> (0, 672, 1000, 28));
    // The product gets what the two 28 pixel bars leave: 700 - 28 - 28 = 644, starting below the
    // toolbar.
    EXPECT_EQ (editor->getProductEditor()->getBounds(), juce::Rectangle<int> (0, 28, 1000, 644));
    EXPECT_EQ (toolbar().getSettingsButton().getComponentID(), "GlobalSettings");
    EXPECT_EQ (toolbar().getSettingsButton().getIconId(), "gear");
}

TEST_F (FrameToolbarTest, OneRowWithThePresetBarAndTwoWhenNarrow)
{
    open<PresetProduct> (1000, 700);
    ASSERT_NE (toolbar().getPresetBar(), nullptr);
    ASSERT_NE (toolbar().getHistoryWidget(), nullptr);

    ASSERT_NE (toolbar().getPowerSlider(), nullptr);
    ASSERT_NE (toolbar().getHelpSlider(), nullptr);
    EXPECT_EQ (toolbar().getPowerSlider()->getParameter(), &frame.getPowerParameter());
    EXPECT_EQ (toolbar().getHelpSlider()->getParameter(), &frame.getShowHelpParameter());

    EXPECT_EQ (editor->getToolbar()->getBounds(), juce::Rectangle<int> (0, 0, 1000, 28));
    EXPECT_EQ (toolbar().getPowerSlider()->getBounds(), juce::Rectangle<int> (0, 0, 28, 28));
    EXPECT_EQ (toolbar().getSettingsButton().getBounds(), juce::Rectangle<int> (28, 0, 28, 28));
    EXPECT_EQ (toolbar().getPresetBar()->getBounds(), juce::Rectangle<int> (56, 0, 420, 28));
    // The history widget fills the gap between the preset bar and the help slider: 56 + 420 = 476,
    // and 944 - 476 = 468.
    EXPECT_EQ (toolbar().getHistoryWidget()->getBounds(), juce::Rectangle<int> (476, 0, 468, 28));
    EXPECT_EQ (toolbar().getHelpSlider()->getBounds(), juce::Rectangle<int> (944, 0, 28, 28));

    const auto image = vrakt::test::paintInto (*editor->getToolbar());
    vrakt::test::saveCapture (image, "frame-toolbar-1000");
    // The help slider ends at 944 + 28 = 972, so x = 990 lies to the right of the children checked
    // above and shows the bar's own background.
    EXPECT_TRUE (coloursNear (image.getPixelAt (990, 14), look.baseColour, 6)) << "the grey bar";

    const struct
    {
        // 384 is the narrowest width that keeps one row; at 383 the preset bar moves to a second.
        // The height is then 28 for the first row plus 29 for the preset row, 57 in all, however
        // narrow the bar gets.
        int width, rows, height;
    } table[] = { { 1000, 1, 28 }, { 384, 1, 28 }, { 383, 2, 57 }, { 380, 2, 57 }, { 100, 2, 57 } };

    for (const auto& row : table)
    {
        EXPECT_EQ (toolbar().getNumRows (row.width), row.rows) << row.width;
        EXPECT_EQ (toolbar().getPreferredHeight (row.width), row.height) << row.width;
    }

    // 380 lies just under the threshold, so resizing the editor alone makes the toolbar wrap and
    // pushes the product down to y = 57.
    editor->setSize (380, 600);
    EXPECT_EQ (toolbar().getNumRows (0), 2) << "0 stands for the parent's width";
    EXPECT_EQ (editor->getToolbar()->getBounds(), juce::Rectangle<int> (0, 0, 380, 57));
    EXPECT_EQ (editor->getProductEditor()->getY(), 57);
    EXPECT_EQ (toolbar().getPowerSlider()->getBounds(), juce::Rectangle<int> (0, 0, 28, 28));
    EXPECT_EQ (toolbar().getSettingsButton().getBounds(), juce::Rectangle<int> (28, 0, 28, 28));
    // With the preset bar gone from this row the history widget starts at 56 and ends at 56 + 296
    // = 352, leaving 28 pixels at the right. The wide layout leaves 56 there, from 944 to 1000.
    EXPECT_EQ (toolbar().getHistoryWidget()->getBounds(), juce::Rectangle<int> (56, 0, 296, 28));
    EXPECT_EQ (toolbar().getPresetBar()->getBounds(), juce::Rectangle<int> (0, 28, 380, 29));
    vrakt::test::saveCapture (vrakt::test::paintInto (*editor->getToolbar()), "frame-toolbar-380");

    // Null removes the bar, and the same width of 380 that gave two rows now gives one.
    toolbar().setPresetBar (nullptr);
    EXPECT_EQ (toolbar().getNumRows (380), 1) << "never two rows without a preset bar";
}

TEST_F (FrameToolbarTest, WithoutAPresetBarItNeverWraps)
{
    open<PlainProduct> (380, 600);

    // The widths on both sides of the threshold, and 0 for the parent's 380, show that it is the
    // preset bar that causes wrapping and not the width alone.
    for (const auto width : { 0, 100, 383, 384, 1000 })
    {
        EXPECT_EQ (toolbar().getNumRows (width), 1) << width;
        EXPECT_EQ (toolbar().getPreferredHeight (width), 28) << width;
    }

    EXPECT_EQ (editor->getToolbar()->getBounds(), juce::Rectangle<int> (0, 0, 380, 28));
    EXPECT_EQ (toolbar().getSettingsButton().getBounds(), juce::Rectangle<int> (28, 0, 28, 28));
    EXPECT_EQ (toolbar().getPresetBar(), nullptr);

    editor->setSize (1000, 700);
    // The history widget takes over the preset bar's share: 420 + 468 = 888, still ending at 944.
    EXPECT_EQ (toolbar().getHistoryWidget()->getBounds(), juce::Rectangle<int> (56, 0, 888, 28));
}

TEST_F (FrameToolbarTest, TheGearOpensAndClosesTheSettingsPageOverTheProduct)
{
    open<PlainProduct> (1000, 700);
    // The frame is itself the layout store. This reference reads its modal state through that
    // interface.
    LayoutStore& store = frame;

    clickGear();
    auto* panel = toolbar().getSettingsPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (toolbar().getSettingsButton().getToggleState());
    EXPECT_EQ (panel->getComponentID(), "AdvancedSettings");
    EXPECT_EQ (store.getModalComponent(), panel);
    EXPECT_EQ (store.getModalOwner(), frame.getProduct());
    EXPECT_EQ (store.getModalSlotName(), "product");
    // The backdrop covers the product area and nothing else, so the toolbar with its gear stays
    // uncovered while the page is open.
    EXPECT_EQ (editor->getBackdrop().getBounds(), editor->getProductEditor()->getBounds());
    // Ten pixels are left free on each side: a backdrop of 1000 x 644 gives a page of 980 x 624.
    EXPECT_EQ (panel->getBounds(), editor->getBackdrop().getLocalBounds().reduced (10));
    EXPECT_FALSE (panel->isOpaque());

    editor->getBackdrop().setAlpha (1.0f); // the fade-in, finished
    const auto image = vrakt::test::paintInto (*editor);
    vrakt::test::saveCapture (image, "frame-toolbar-settings-page");

    clickGear();
    EXPECT_FALSE (toolbar().getSettingsButton().getToggleState());
    EXPECT_EQ (store.getModalComponent(), nullptr);
    EXPECT_EQ (toolbar().getSettingsPanel(), nullptr) << "the store deleted the page";

    clickGear();
    // Checked for presence and not compared with panel: that pointer dangles since the page was
    // deleted, and a new page could even get the same address.
    ASSERT_NE (toolbar().getSettingsPanel(), nullptr) << "a new page";
    EXPECT_EQ (store.getModalComponent(), toolbar().getSettingsPanel());
}

TEST_F (FrameToolbarTest, ARebuiltEditorShowsThePageWithTheGearPressed)
{
    open<PlainProduct> (1000, 700);
    clickGear();
    auto* panel = toolbar().getSettingsPanel();
    ASSERT_NE (panel, nullptr);

    // Deletes the editor and its toolbar, but the page is kept by the store, so panel remains
    // valid and is found again under the new backdrop.
    reopen();
    EXPECT_TRUE (toolbar().getSettingsButton().getToggleState());
    EXPECT_EQ (panel->getParentComponent(), &editor->getBackdrop());

    // The new toolbar did not open this page itself, yet its gear has to close it.
    clickGear();
    EXPECT_FALSE (toolbar().getSettingsButton().getToggleState());
    EXPECT_EQ (frame.getModalComponent(), nullptr);
}

TEST_F (FrameToolbarTest, OutsideAnEditorOrWithoutAFrameTheGearDoesNothing)
{
    // A product is in place, so the missing editor is what keeps the page from opening.
    new PlainProduct (&frame);
    FrameToolbar loose (&frame);
    loose.setSize (500, 28);
    loose.getSettingsButton().triggerClick();
    vrakt::test::pumpPendingMessages();
    EXPECT_FALSE (loose.getSettingsButton().getToggleState()) << "no layout-slot provider above it";
    EXPECT_EQ (frame.getModalComponent(), nullptr);

    // Without a frame the toolbar has no parameters or history to show, and those children are
    // left out. The gear still exists, and clicking it must have no effect.
    FrameToolbar inert (nullptr);
    inert.setSize (1000, 28);
    EXPECT_EQ (inert.getPowerSlider(), nullptr);
    EXPECT_EQ (inert.getHelpSlider(), nullptr);
    EXPECT_EQ (inert.getHistoryWidget(), nullptr);
    EXPECT_EQ (inert.getPresetBar(), nullptr);
    EXPECT_EQ (inert.getPreferredHeight (1000), 28);
    inert.getSettingsButton().triggerClick();
    vrakt::test::pumpPendingMessages();
    EXPECT_EQ (inert.getSettingsPanel(), nullptr);
}

TEST_F (FrameToolbarTest, ThePowerSliderIsReplaceable)
{
    open<PlainProduct> (1000, 700);
    SimpleParameter other { "other", 0.0, 1.0, 0.5 };
    // A SafePointer turns null when its component is deleted, so the check below needs no access
    // to freed memory.
    juce::Component::SafePointer<juce::Component> old (toolbar().getPowerSlider());

    toolbar().setPowerSlider (std::make_unique<ToolbarSlider> (1, &other, juce::String(), false));
    EXPECT_EQ (old, nullptr) << "the old one is deleted";
    EXPECT_EQ (toolbar().getPowerSlider()->getParameter(), &other);
    EXPECT_EQ (toolbar().getPowerSlider()->getParentComponent(), &toolbar());
    // The replacement takes the old slider's place at once, without a resize from outside.
    EXPECT_EQ (toolbar().getPowerSlider()->getBounds(), juce::Rectangle<int> (0, 0, 28, 28));
}

// TwoParameters leaves createEditor to the base class, which builds a generic view from
// getNumParameters and getParameter.
TEST_F (FrameToolbarTest, TheBaseProductsEditorListsItsParameters)
{
    struct TwoParameters final : public Product
    {
        explicit TwoParameters (VraktFrame* f)
            : Product (f, "TwoParameters")
        {
        }

        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        int getNumParameters() override { return 2; }
        // Any index but 0 gives b. With a count of 2 the valid ones are 0 and 1.
        Parameter* getParameter (int i) override { return i == 0 ? &a : &b; }

        SimpleParameter a { "a", 0.0, 1.0, 0.5 }, b { "b", 0.0, 1.0, 0.5 };
    };

    auto* product = new TwoParameters (&frame);
    const auto view = product->createEditor();
    auto* sources = dynamic_cast<ParameterSourceGUI*> (view.get());
    ASSERT_NE (sources, nullptr);
    EXPECT_EQ (sources->getNumSliders(), 2);
}

TEST_F (FrameToolbarTest, APageWithNoProductSlotToShowItInIsNotKept)
{
    struct NoEditor final : public Product
    {
        explicit NoEditor (VraktFrame* f)
            : Product (f, "NoEditor")
        {
        }

        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        // A null view leaves the editor without a product component, and so without a place over
        // which the page could be shown.
        std::unique_ptr<juce::Component> createEditor() override { return nullptr; }
    };

    new NoEditor (&frame);
    reopen();
    ASSERT_EQ (editor->getProductEditor(), nullptr);

    clickGear();
    EXPECT_EQ (frame.getModalComponent(), nullptr);
    EXPECT_EQ (toolbar().getSettingsPanel(), nullptr) << "the page the store did not take is deleted, not left behind";
}

TEST_F (FrameToolbarTest, TheStatusBarStartsZeroWideAndOneIconHigh)
{
    PlainProduct product (nullptr);
    const auto bar = product.createStatusBar();
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (bar->getWidth(), 0);
    EXPECT_EQ (bar->getHeight(), 24);
    EXPECT_EQ (bar->getComponentID(), "InlineHelpBar");
}

TEST_F (FrameToolbarTest, SaveOnAPageWhoseProductHasGoneDoesNothing)
{
    auto* product = new PlainProduct (&frame);
    // The row outlives the product in this test, so it must notice the deletion by itself.
    Product::SafeDefaultButton row (product);
    EXPECT_EQ (row.getComponentID(), "SaveDefault");
    EXPECT_EQ (row.getName(), "save current state as default");

    // Taking the product out of the frame deletes it. From here on product dangles and is not used
    // again.
    frame.setProduct (nullptr);
    EXPECT_EQ (row.getProduct(), nullptr);
    // Called directly, so the save path runs before the next line and needs no message loop.
    row.buttonClicked();
    EXPECT_FALSE (folders.getUser().getChildFile ("ToolbarProduct").getChildFile ("default.xml").exists());
}

TEST_F (FrameToolbarTest, TheSettingsPageListsPowerSaveShowHelpHelpDelayAndOpenGLUnlessConfigSaysNo)
{
    const struct
    {
        const char* config;
        // The number of rows expected. A missing config file counts like openGL="1"; the value 0
        // drops the OpenGL row, which leaves 4.
        int rows;
    } table[] = { { nullptr, 5 }, { "<config openGL=\"1\"/>", 5 }, { "<config openGL=\"0\"/>", 4 } };

    for (const auto& row : table)
    {
        const auto file = folders.getCommon().getChildFile ("config.xml");
        // Removes the file of the previous pass, so that each case starts without a config.
        file.deleteFile();

        if (row.config != nullptr)
            file.replaceWithText (row.config);

        // Made after the config is in place, so that the product finds it whenever it reads the
        // file.
        auto* product = new PlainProduct (&frame);
        auto rows = product->getGlobalSettingsComponents();
        juce::OwnedArray<juce::PropertyComponent> owned;
        // The product returns bare pointers. The owned array takes them over and deletes them at
        // the end of the pass, before the count is asserted, so a failing count does not leak
        // them; rows stays in use for lookup.
        owned.addArray (rows);
        ASSERT_EQ (rows.size(), row.rows) << (row.config != nullptr ? row.config : "no config.xml");

        const auto parameterOf = [&rows] (int i) -> Parameter*
        {
            // A row of another type gives null, so a wrong order shows as a failed comparison and
            // not as a crash.
            auto* comp = dynamic_cast<ParameterPropertyComp*> (rows[i]);
            return comp != nullptr ? comp->getSlider().getParameter() : nullptr;
        };

        EXPECT_EQ (parameterOf (0), &frame.getPowerParameter());
        // The save row has no parameter to compare, so it is recognised by its type.
        EXPECT_NE (dynamic_cast<Product::SafeDefaultButton*> (rows[1]), nullptr);
        EXPECT_EQ (parameterOf (2), &frame.getShowHelpParameter());
        EXPECT_EQ (parameterOf (3), &product->getHelpDelayParameter());

        if (row.rows == 5)
            EXPECT_EQ (parameterOf (4), &product->getOpenGLParameter());
    }
}
