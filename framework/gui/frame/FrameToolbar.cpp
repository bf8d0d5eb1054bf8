/*
 * Shows a frame's global controls in a strip of one or two rows and opens the product's settings
 * page from the gear button. A toolbar built with a null frame starts with the gear alone, so the
 * layout tests each optional control before placing it. The gear's toggle state stands for the
 * page being up: toggleSettingsPage flips it, and parentHierarchyChanged restores it in a new
 * toolbar. Slot count and icon size decide the number of rows and the preferred height.
 */
#include "framework/gui/frame/FrameToolbar.h"

#include "framework/gui/layout/LayoutSlotProvider.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/MappedImage.h"
#include "framework/model/Translate.h"

namespace
{
int getDisplayWidth()
{
    // Without a display the framework's default editor width stands in.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea.getWidth();

    return 900;
}
} // namespace

FrameToolbar::FrameToolbar (VraktFrame* f)
    : frame (f)
{
    // Without a frame there is no history to undo in and no product with presets.
    if (frame != nullptr)
    {
        historyWidget = std::make_unique<MiniHistoryGUI> (frame->getHistory());

        // The bar needs both a product and its preset list; without a bar the toolbar keeps to one
        // row.
        if (auto* product = frame->getProduct())
            if (auto* list = product->getPresetList())
                presetBar = std::make_unique<PresetListGUI> (list, nullptr);

        powerSlider = std::make_unique<ToolbarSlider> (1, &frame->getPowerParameter(), juce::String(), false);
        addAndMakeVisible (*powerSlider);
        helpSlider = std::make_unique<ToolbarSlider> (2, &frame->getShowHelpParameter(), juce::String(), false);
        addAndMakeVisible (*helpSlider);
    }

    settingsButton.setTooltip (Translate::getInstance()->getText ({}, 16));
    addAndMakeVisible (settingsButton);
    settingsButton.addListener (this);
    settingsButton.setComponentID ("GlobalSettings");

    if (presetBar != nullptr)
        addAndMakeVisible (*presetBar);

    if (historyWidget != nullptr)
        addAndMakeVisible (*historyWidget);

    if (frame != nullptr)
    {
        frame->addChangeListener (this);
        // Called once by hand so that the first display takes the same path as later changes.
        changeListenerCallback (frame);
    }
}

FrameToolbar::~FrameToolbar()
{
    // Unregistered first, so no change message arrives while the controls are being deleted.
    if (frame != nullptr)
        frame->removeChangeListener (this);

    helpSlider.reset();
    powerSlider.reset();
    settingsButton.removeListener (this);
    presetBar.reset();
    historyWidget.reset();
}

// Takes ownership, and the old slider is deleted by the assignment. With null its square at the
// left stays empty, because the gear keeps its place. resized is called directly since the
// toolbar's own size has not changed.
void FrameToolbar::setPowerSlider (std::unique_ptr<ToolbarSlider> newSlider)
{
    powerSlider = std::move (newSlider);

    if (powerSlider != nullptr)
        addAndMakeVisible (*powerSlider);

    resized();
}

// Adding or removing the bar can change the number of rows. Only the layout inside the present
// bounds is redone here; the parent has to ask getPreferredHeight for the new height.
void FrameToolbar::setPresetBar (std::unique_ptr<PresetListGUI> newBar)
{
    presetBar = std::move (newBar);

    if (presetBar != nullptr)
        addAndMakeVisible (*presetBar);

    resized();
}

//==============================================================================
int FrameToolbar::getNumRows (int width) const
{
    // The second row exists only for the preset bar.
    if (presetBar == nullptr)
        return 1;

    auto w = width;

    // A width of 0 means that the caller does not know it.
    if (w == 0)
        w = getParentComponent() != nullptr ? getParentComponent()->getWidth() : getDisplayWidth();

    // The parent may not have been laid out yet and still have width 0.
    if (w == 0)
        return 1;

    // Each slot counts as two icon sizes. With 8 slots and an icon size of 30 the limit is 8 * 30
    // * 2 = 480: a width of 479 gives two rows, 480 gives one.
    return w < getMinimumSlots() * DrommelLook::getInstance()->iconSize * 2 ? 2 : 1;
}

int FrameToolbar::getPreferredHeight (int width) const
{
    // The cast drops the fraction: an icon size of 32 gives 38 for one row (38.4) and 76 for two
    // (76.8).
    return (int) (getNumRows (width) * DrommelLook::getInstance()->iconSize * 1.2);
}

//==============================================================================
void FrameToolbar::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->baseColour);
}

void FrameToolbar::resized()
{
    const auto w = getWidth(), h = getHeight();
    auto* parent = getParentComponent();
    const auto parentWidth = parent != nullptr ? parent->getWidth() : 0;
    const auto twoRows = presetBar != nullptr && parentWidth != 0 && parentWidth < getMinimumSlots() * DrommelLook::getInstance()->iconSize * 2;
    // b is the row height and the side of the square buttons. In two rows h = 77 gives b = 38, and
    // the preset bar below gets the remaining 39.
    const auto b = twoRows ? h / 2 : h;

    if (powerSlider != nullptr)
        powerSlider->setBounds (0, 0, b, b);

    settingsButton.setBounds (b, 0, b, b);

    if (twoRows)
    {
        // The help slider keeps the place of the last one-row layout.
        const auto r = settingsButton.getRight();

        if (historyWidget != nullptr && historyWidget->isVisible())
            historyWidget->setBounds (r, 0, w - b - r, b);

        presetBar->setBounds (0, b, w, h - b);
        return;
    }

    auto x = settingsButton.getRight();

    if (presetBar != nullptr)
    {
        presetBar->setBounds (x, 0, 14 * DrommelLook::getInstance()->unitWidth, b);
        x = presetBar->getRight();
    }

    // Fills the space up to the help slider: with w = 800, b = 40 and x = 300 it is 420 wide and
    // ends at 720, where the slider begins.
    if (historyWidget != nullptr && historyWidget->isVisible())
        historyWidget->setBounds (x, 0, w - x - 2 * b, b);

    if (helpSlider != nullptr)
        helpSlider->setBounds (w - 2 * b, 0, b, b);
}

//==============================================================================
void FrameToolbar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void FrameToolbar::parentHierarchyChanged()
{
    // A toolbar made anew while the page is up shows the gear as pressed.
    if (auto* provider = LayoutSlotProvider::findFor (this))
    {
        auto* product = frame != nullptr ? frame->getProduct() : nullptr;
        // Without the null test a missing product would match a missing modal owner and show the
        // gear as pressed.
        settingsButton.setToggled (product != nullptr && provider->getModalOwner() == product);
    }
}

void FrameToolbar::buttonClicked (juce::Button* button)
{
    if (button == &settingsButton)
        toggleSettingsPage();
}

void FrameToolbar::toggleSettingsPage()
{
    // Outside a frame's editor there is nowhere to show the page: the gear stays as it is.
    auto* provider = LayoutSlotProvider::findFor (this);

    if (provider == nullptr)
        return;

    // Flipped first; the new state then chooses between closing and opening.
    settingsButton.setToggled (! settingsButton.getToggleState());

    if (! settingsButton.getToggleState())
    {
        provider->showModalInSlot (nullptr, this, "product", {});
        return;
    }

    auto* product = frame != nullptr ? frame->getProduct() : nullptr;

    if (product == nullptr)
        return;

    // Owns a newly made panel until the store has taken it. If an earlier panel still exists, that
    // one is shown again and made stays null.
    std::unique_ptr<juce::PropertyPanel> made;
    auto* panel = getSettingsPanel();

    if (panel == nullptr)
    {
        made = std::make_unique<juce::PropertyPanel>();
        panel = made.get();
        settingsPanel = panel;
        panel->setComponentID ("AdvancedSettings");
        product->addToPanel (*panel);
        MappedComponentCache::bufferToImage (*panel);
    }

    // The product is passed as owner, not this toolbar, so that a toolbar made later can recognise
    // the page as its product's.
    provider->showModalInSlot (panel, product, "product", juce::BorderSize<int> (10));

    // The store owns the page once it shows it; one it did not take (no slot "product") goes here.
    auto* store = provider->getStore();

    // For a reused panel made is null and release does nothing. A new panel that was not taken is
    // deleted on return, so the lines below must not run for it.
    if (store != nullptr && store->getModalComponent() == panel)
        made.release();
    else if (made != nullptr)
        return;

    panel->setOpaque (false);

    // Reaches direct children only, and runs at each opening, so a reused panel picks up the
    // look's current text colour.
    for (auto* child : panel->getChildren())
    {
        child->setOpaque (false);
        child->setColour (juce::PropertyComponent::labelTextColourId, DrommelLook::getInstance()->textColour);
    }
}
