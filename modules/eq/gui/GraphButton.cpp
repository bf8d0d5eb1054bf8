#include "modules/eq/gui/GraphButton.h"

#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/layout/ContentSizedComponent.h"
#include "framework/gui/lists/ListComp.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/DialogService.h"
#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/analyser/gui/AnalyserSetupGUI.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

namespace
{
juce::SelectedItemSet<EQScenesInstanceReference*>* analyserSetOf (EQScenesInstanceReference* r)
{
    auto* owner = r != nullptr ? r->getOwner() : nullptr;
    auto* children = owner != nullptr ? owner->getChildren() : nullptr;
    return children != nullptr ? &children->getSelectionSet() : nullptr;
}

/** Four sliders on the on/off switches of the reference's curves, in the given client order. */
std::unique_ptr<ContentSizedComponent> channelRow (EQScenesInstanceReference& r, std::initializer_list<int> order)
{
    auto row = std::make_unique<ContentSizedComponent> (0);
    const auto clients = r.getGraphClients();

    for (int index : order)
    {
        auto* channel = dynamic_cast<StereoAnalyzerClientChannel*> (clients[index]);
        row->addContent (new ToolbarSlider (0, channel != nullptr ? &channel->getEnabledSwitch() : nullptr));
    }

    row->setSize (juce::jmax (1, row->getContentExtent()), DrommelLook::getInstance()->iconSize);
    return row;
}
} // namespace

GraphButton::GraphButton (EQScenesInstanceReference* r)
    : IconButton ("graph", {})
    , reference (r)
    , owner (r != nullptr ? r->getOwner() : nullptr)
{
    if (r != nullptr)
        r->addChangeListener (this);

    if (auto* set = analyserSetOf (r))
        set->addChangeListener (this);

    changeListenerCallback (nullptr);
}

GraphButton::~GraphButton()
{
    if (auto* o = owner.get())
        if (auto* children = o->getChildren())
            children->getSelectionSet().removeChangeListener (this);

    if (auto* r = reference.get())
        r->removeChangeListener (this);
}

void GraphButton::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* r = reference.get();
    auto* set = analyserSetOf (r);

    if (r == nullptr)
        return;

    const auto& look = *DrommelLook::getInstance();
    auto normal = look.textColour;

    if (set != nullptr && set->isSelected (r))
        normal = look.accentColour;
    else if (r->getAnalyserMode() == 1)
        normal = look.accentColour.interpolatedWith (look.textColour, 0.5f);

    normalColour = normal;
    setColours (normal, normal.withMultipliedBrightness (0.8f), look.blackColour);
    repaint();
}

int GraphButton::showMenuAt (juce::PopupMenu& menu, juce::Component& button)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (&button);

    if (auto* frame = button.findParentComponentOfClass<VraktFrameGUI>())
        options = options.withParentComponent (frame);

    return DialogService::getCurrent().showMenu (menu, options);
}

void GraphButton::mouseUp (const juce::MouseEvent& e)
{
    IconButton::mouseUp (e);

    auto* r = reference.get();

    if (r == nullptr)
        return;

    if (e.mods.isLeftButtonDown() && findParentComponentOfClass<ListComp>() != nullptr)
    {
        if (auto* set = analyserSetOf (r))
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
    menu.addItem (1, "follow selection", true, r->getAnalyserMode() == 1);
    menu.addSeparator();
    menu.addSectionHeader ("input analyser");
    // The menu is modal, so its items live here until it closes.
    auto pre = channelRow (*r, { 4, 2, 0, 6 });
    menu.addCustomItem (1000, *pre, pre->getWidth(), icon, false);
    menu.addSectionHeader ("output analyser");
    auto post = channelRow (*r, { 5, 3, 1, 7 });
    menu.addCustomItem (2000, *post, post->getWidth(), icon, false);
    std::unique_ptr<AnalyserSetupGUI> setup;

    if (r->refersToOwner())
        if (auto* eq = r->getReferencedInstance())
        {
            menu.addSectionHeader ("analyser settings");
            setup = std::make_unique<AnalyserSetupGUI> (&eq->getFennoxSettings().getAnalyserSettings());
            setup->setSize (7 * icon, icon);
            menu.addCustomItem (3000, *setup, 7 * icon, icon, false);
        }

    menu.addSeparator();
    menu.addItem (666, "ok");

    // The row, and this button with it, can go while the menu is open.
    juce::Component::SafePointer<juce::Component> self (this);
    const int result = showMenuAt (menu, *this);

    // The reference may have gone while the menu was open.
    if ((result == 1 || result == 2) && self != nullptr && (r = reference.get()) != nullptr)
        r->setAnalyserMode (r->getAnalyserMode() == 1 ? 0 : 1);
}
