#include "modules/eq/gui/ReferenceSetButton.h"

#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/lists/ListComp.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

ReferenceSetButton::ReferenceSetButton (const juce::String& iconName, EQScenesInstanceReference* r, Kind k)
    : IconButton (iconName, {})
    , kind (k)
    , reference (r)
    , owner (r != nullptr ? r->getOwner() : nullptr)
{
    if (r != nullptr)
        r->addChangeListener (this);

    if (auto* set = setOf (r))
        set->addChangeListener (this);
}

ReferenceSetButton::~ReferenceSetButton()
{
    if (auto* o = owner.get())
        if (auto* children = o->getChildren())
            (children->*kind.set)().removeChangeListener (this);

    if (auto* r = reference.get())
        r->removeChangeListener (this);
}

ReferenceSetButton::Set* ReferenceSetButton::setOf (EQScenesInstanceReference* r) const
{
    auto* o = r != nullptr ? r->getOwner() : nullptr;
    auto* children = o != nullptr ? o->getChildren() : nullptr;
    return children != nullptr ? &(children->*kind.set)() : nullptr;
}

void ReferenceSetButton::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* r = reference.get();
    auto* set = setOf (r);

    if (r == nullptr)
        return;

    const auto& look = *DrommelLook::getInstance();
    const auto normal = set != nullptr && set->isSelected (r) ? look.accentColour : getOutOfSetColour (*r);

    normalColour = normal;
    setColours (normal, getOverColour (normal), look.blackColour);
    repaint();
}

int ReferenceSetButton::showMenuAt (juce::PopupMenu& menu, juce::Component& button)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (&button);

    if (auto* frame = button.findParentComponentOfClass<VraktFrameGUI>())
        options = options.withParentComponent (frame);

    return DialogService::getCurrent().showMenu (menu, options);
}

void ReferenceSetButton::mouseUp (const juce::MouseEvent& e)
{
    IconButton::mouseUp (e);

    auto* r = reference.get();

    if (r == nullptr)
        return;

    if (e.mods.isLeftButtonDown() && findParentComponentOfClass<ListComp>() != nullptr)
    {
        if (auto* set = setOf (r))
        {
            if (set->isSelected (r))
                set->deselect (r);
            else
                set->addToSelection (r);
        }

        return;
    }

    juce::PopupMenu menu;
    MenuParts parts;
    fillMenu (menu, *r, parts);
    menu.addSeparator();
    menu.addItem (666, "ok");

    // The row, and this button with it, can go while the menu is open, and so can the reference.
    juce::Component::SafePointer<juce::Component> self (this);
    const int result = showMenuAt (menu, *this);

    if (self == nullptr || (r = reference.get()) == nullptr)
        return;

    if (result == 1 || result == 2)
        (r->*kind.setMode) ((r->*kind.getMode)() == 1 ? 0 : 1);
    else if (result != 0 && result != 666)
        menuItemChosen (result, *r);
}
