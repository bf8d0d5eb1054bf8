/*
 * Supplies the colours and menu for a reference's curve mode. The base button receives the focus
 * set and the mode's getter and setter as member pointers, and the overrides here read the mode
 * afresh whenever they are called.
 */
#include "modules/eq/gui/CurveButton.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/analyser/gui/ChannelSwitcherGUI.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

CurveButton::CurveButton (EQScenesInstanceReference* r)
    : ReferenceSetButton ("viewCurve", r, { &EQScenesChildren::getFocusSet, &EQScenesInstanceReference::getCurveMode, &EQScenesInstanceReference::setCurveMode })
{
    changeListenerCallback (nullptr);
}

juce::Colour CurveButton::getOutOfSetColour (const EQScenesInstanceReference& r) const
{
    const auto& look = *DrommelLook::getInstance();

    // Mode 1 lies halfway between accent and text colour, mode 2 is full accent and the rest plain
    // text colour.
    if (r.getCurveMode() == 1)
        return look.accentColour.interpolatedWith (look.textColour, 0.5f);

    if (r.getCurveMode() == 2)
        return look.accentColour;

    return look.textColour;
}

juce::Colour CurveButton::getOverColour (juce::Colour normal) const { return normal.withMultipliedAlpha (0.8f); }

void CurveButton::fillMenu (juce::PopupMenu& menu, EQScenesInstanceReference& r, MenuParts& parts)
{
    const int icon = DrommelLook::getInstance()->iconSize;
    menu.addSectionHeader ("visibility");
    menu.addItem (1, "follow selection", true, r.getCurveMode() == 1);

    if (r.refersToOwner())
        if (auto* eq = r.getReferencedInstance())
        {
            menu.addSectionHeader ("visible curves");
            auto switches = std::make_unique<ChannelSwitcherGUI> (&eq->getScene().getSwitches().view, juce::String());
            switches->setSize (5 * icon, icon);
            menu.addCustomItem (3000, *switches, 5 * icon, icon, false);
            // The menu only refers to the component, so parts must own it while the menu is open.
            parts.push_back (std::move (switches));
        }
}
