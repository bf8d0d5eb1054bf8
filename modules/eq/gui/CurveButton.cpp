#include "modules/eq/gui/CurveButton.h"

#include "framework/gui/lists/ListComp.h"
#include "framework/gui/look/DrommelLook.h"
#include "modules/analyser/gui/ChannelSwitcherGUI.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/GraphButton.h"

namespace
{
juce::SelectedItemSet<EQScenesInstanceReference*>* focusSetOf (EQScenesInstanceReference* r)
{
    auto* owner = r != nullptr ? r->getOwner() : nullptr;
    auto* children = owner != nullptr ? owner->getChildren() : nullptr;
    return children != nullptr ? &children->getFocusSet() : nullptr;
}
} // namespace

CurveButton::CurveButton (EQScenesInstanceReference* r)
    : IconButton ("viewCurve", {})
    , reference (r)
    , owner (r != nullptr ? r->getOwner() : nullptr)
{
    if (r != nullptr)
        r->addChangeListener (this);

    if (auto* set = focusSetOf (r))
        set->addChangeListener (this);

    changeListenerCallback (nullptr);
}

CurveButton::~CurveButton()
{
    if (auto* o = owner.get())
        if (auto* children = o->getChildren())
            children->getFocusSet().removeChangeListener (this);

    if (auto* r = reference.get())
        r->removeChangeListener (this);
}

void CurveButton::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* r = reference.get();
    auto* set = focusSetOf (r);

    if (r == nullptr)
        return;

    const auto& look = *DrommelLook::getInstance();
    auto normal = look.textColour;

    if (set != nullptr && set->isSelected (r))
        normal = look.accentColour;
    else if (r->getCurveMode() == 1)
        normal = look.accentColour.interpolatedWith (look.textColour, 0.5f);
    else if (r->getCurveMode() == 2)
        normal = look.accentColour;

    normalColour = normal;
    setColours (normal, normal.withMultipliedAlpha (0.8f), look.blackColour);
    repaint();
}

void CurveButton::mouseUp (const juce::MouseEvent& e)
{
    IconButton::mouseUp (e);

    auto* r = reference.get();

    if (r == nullptr)
        return;

    if (e.mods.isLeftButtonDown() && findParentComponentOfClass<ListComp>() != nullptr)
    {
        if (auto* set = focusSetOf (r))
        {
            if (set->isSelected (r))
                set->deselect (r);
            else
                set->addToSelection (r);
        }

        return;
    }

    const int icon = DrommelLook::getInstance()->iconSize;
    juce::PopupMenu menu;
    menu.addSectionHeader ("visibility");
    menu.addItem (1, "follow selection", true, r->getCurveMode() == 1);
    std::unique_ptr<ChannelSwitcherGUI> switches;

    if (r->refersToOwner())
        if (auto* eq = r->getReferencedInstance())
        {
            menu.addSectionHeader ("visible curves");
            switches = std::make_unique<ChannelSwitcherGUI> (&eq->getScene().getSwitches().view, juce::String());
            switches->setSize (5 * icon, icon);
            menu.addCustomItem (3000, *switches, 5 * icon, icon, false);
        }

    menu.addSeparator();
    menu.addItem (666, "ok");

    // The row, and this button with it, can go while the menu is open.
    juce::Component::SafePointer<juce::Component> self (this);
    const int result = GraphButton::showMenuAt (menu, *this);

    if ((result == 1 || result == 2) && self != nullptr && (r = reference.get()) != nullptr)
        r->setCurveMode (r->getCurveMode() == 1 ? 0 : 1);
}
