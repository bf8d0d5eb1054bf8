/*
 * Runs one menu sequence for both dynamics sliders. A release with the right button or Control
 * collects the modulation entries of getMenuParameter and then the items of addBandItems. The
 * chosen id is offered to handleBandItem first and goes to the parameter only if that declines.
 * Other releases go to ParameterSlider.
 */
#include "modules/eq/gui/DynamicBandThresholdSlider.h"

#include "framework/model/DialogService.h"
#include "modules/eq/EQSceneBand.h"

namespace
{
// The connection index the modulation entries are built and handled for.
constexpr int anyConnection = -1;
} // namespace

DynamicBandSlider::DynamicBandSlider (EQSceneBand* bandToEdit, Parameter* sliderParameter)
    : ToolbarSlider (0, sliderParameter)
    , band (bandToEdit)
{
}

DynamicBandSlider::~DynamicBandSlider() = default;

void DynamicBandSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! (e.mods.isRightButtonDown() || e.mods.isCtrlDown()))
    {
        ParameterSlider::mouseUp (e);
        return;
    }

    auto* b = band.get();

    if (b == nullptr)
        return;

    // Held weakly, because the parameter may be deleted while the menu is open.
    juce::WeakReference<Parameter> menuParameter (&getMenuParameter (*b));
    juce::PopupMenu menu;
    menuParameter->addModulationMenu (menu, anyConnection);
    addBandItems (menu, *b);

    // The ratio slider adds no items of its own, so without modulation entries it shows no menu.
    if (menu.getNumItems() == 0)
        return;

    const juce::Component::SafePointer<DynamicBandSlider> self (this);
    const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withMousePosition());

    // The menu ran modally: this slider may have gone with its row meanwhile.
    if (self == nullptr)
        return;

    // Fetched again, since the pointer taken before the menu may be stale by now. A result of 0
    // means the menu was dismissed.
    b = band.get();

    if (result == 0 || b == nullptr || menuParameter == nullptr)
        return;

    if (! handleBandItem (result, *b))
        menuParameter->handleModulationMenuResult (result, e.eventComponent, anyConnection);
}

//==============================================================================
DynamicBandThresholdSlider::DynamicBandThresholdSlider (EQSceneBand* bandToEdit)
    : DynamicBandSlider (bandToEdit, bandToEdit != nullptr ? &bandToEdit->getStrip().getThresholdParameter() : nullptr)
{
}

DynamicBandThresholdSlider::~DynamicBandThresholdSlider() = default;

Parameter& DynamicBandThresholdSlider::getMenuParameter (EQSceneBand& b) const { return b.getStrip().getThresholdParameter(); }

void DynamicBandThresholdSlider::addBandItems (juce::PopupMenu& menu, EQSceneBand& b)
{
    // No separator at the top when there are no modulation entries.
    if (menu.getNumItems() > 0)
        menu.addSeparator();

    menu.addItem (bandPassDetectorId, "bandpass detector", true, b.hasBandPassDetector());
}

bool DynamicBandThresholdSlider::handleBandItem (int result, EQSceneBand& b)
{
    if (result != bandPassDetectorId)
        return false;

    // Flips the state as it is now, not as it was when the menu was built.
    b.setBandPassDetector (! b.hasBandPassDetector());
    return true;
}

//==============================================================================
DynamicBandRatioSlider::DynamicBandRatioSlider (EQSceneBand* bandToEdit)
    : DynamicBandSlider (bandToEdit, bandToEdit != nullptr ? &bandToEdit->getRatioParameter() : nullptr)
{
}

DynamicBandRatioSlider::~DynamicBandRatioSlider() = default;

Parameter& DynamicBandRatioSlider::getMenuParameter (EQSceneBand& b) const { return b.getRatioParameter(); }
