#include "modules/eq/gui/DynamicBandThresholdSlider.h"

#include "framework/model/DialogService.h"
#include "modules/eq/EQSceneBand.h"

namespace
{
// The connection index the modulation entries are built and handled for.
constexpr int anyConnection = -1;

bool isPopupClick (const juce::MouseEvent& e)
{
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

/** Shows the menu; the answer only while the slider still lives, else 0. */
int showMenuFor (juce::Component& slider, juce::PopupMenu& menu)
{
    juce::Component::SafePointer<juce::Component> alive (&slider);
    const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withMousePosition());
    return alive != nullptr ? result : 0;
}
} // namespace

DynamicBandThresholdSlider::DynamicBandThresholdSlider (EQSceneBand* bandToEdit)
    : ToolbarSlider (0, bandToEdit != nullptr ? &bandToEdit->getStrip().getThresholdParameter() : nullptr)
    , band (bandToEdit)
{
}

DynamicBandThresholdSlider::~DynamicBandThresholdSlider() = default;

void DynamicBandThresholdSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! isPopupClick (e))
    {
        ParameterSlider::mouseUp (e);
        return;
    }

    auto* b = band.get();

    if (b == nullptr)
        return;

    juce::WeakReference<Parameter> threshold (&b->getStrip().getThresholdParameter());
    juce::PopupMenu menu;
    threshold->addModulationMenu (menu, anyConnection);

    if (menu.getNumItems() > 0)
        menu.addSeparator();

    menu.addItem (bandPassDetectorId, "bandpass detector", true, b->hasBandPassDetector());

    const juce::Component::SafePointer<DynamicBandThresholdSlider> self (this);
    const int result = showMenuFor (*this, menu);

    // The menu ran modally: this slider may have gone with its row meanwhile.
    if (self == nullptr)
        return;

    b = band.get();

    if (result == 0 || b == nullptr || threshold == nullptr)
        return;

    if (result == bandPassDetectorId)
        b->setBandPassDetector (! b->hasBandPassDetector());
    else
        threshold->handleModulationMenuResult (result, e.eventComponent, anyConnection);
}

//==============================================================================
DynamicBandRatioSlider::DynamicBandRatioSlider (EQSceneBand* bandToEdit)
    : ToolbarSlider (0, bandToEdit != nullptr ? &bandToEdit->getRatioParameter() : nullptr)
    , band (bandToEdit)
{
}

DynamicBandRatioSlider::~DynamicBandRatioSlider() = default;

void DynamicBandRatioSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! isPopupClick (e))
    {
        ParameterSlider::mouseUp (e);
        return;
    }

    auto* b = band.get();

    if (b == nullptr)
        return;

    juce::WeakReference<Parameter> ratio (&b->getRatioParameter());
    juce::PopupMenu menu;
    ratio->addModulationMenu (menu, anyConnection);

    if (menu.getNumItems() == 0)
        return;

    const int result = showMenuFor (*this, menu);

    if (result != 0 && band.get() != nullptr && ratio != nullptr)
        ratio->handleModulationMenuResult (result, e.eventComponent, anyConnection);
}
