#include "modules/eq/gui/GraphButton.h"

#include "framework/gui/layout/ContentSizedComponent.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/analyser/gui/AnalyserSetupGUI.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

namespace
{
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
    : ReferenceSetButton ("graph", r, { &EQScenesChildren::getSelectionSet, &EQScenesInstanceReference::getAnalyserMode, &EQScenesInstanceReference::setAnalyserMode })
{
    changeListenerCallback (nullptr);
}

juce::Colour GraphButton::getOutOfSetColour (const EQScenesInstanceReference& r) const
{
    const auto& look = *DrommelLook::getInstance();
    return r.getAnalyserMode() == 1 ? look.accentColour.interpolatedWith (look.textColour, 0.5f) : look.textColour;
}

juce::Colour GraphButton::getOverColour (juce::Colour normal) const { return normal.withMultipliedBrightness (0.8f); }

void GraphButton::fillMenu (juce::PopupMenu& menu, EQScenesInstanceReference& r, MenuParts& parts)
{
    const int icon = DrommelLook::getInstance()->iconSize;
    menu.addItem (1, "follow selection", true, r.getAnalyserMode() == 1);
    menu.addSeparator();
    menu.addSectionHeader ("input analyser");
    auto pre = channelRow (r, { 4, 2, 0, 6 });
    menu.addCustomItem (1000, *pre, pre->getWidth(), icon, false);
    parts.push_back (std::move (pre));
    menu.addSectionHeader ("output analyser");
    auto post = channelRow (r, { 5, 3, 1, 7 });
    menu.addCustomItem (2000, *post, post->getWidth(), icon, false);
    parts.push_back (std::move (post));

    if (r.refersToOwner())
        if (auto* eq = r.getReferencedInstance())
        {
            menu.addSectionHeader ("analyser settings");
            auto setup = std::make_unique<AnalyserSetupGUI> (&eq->getFennoxSettings().getAnalyserSettings());
            setup->setSize (7 * icon, icon);
            menu.addCustomItem (3000, *setup, 7 * icon, icon, false);
            parts.push_back (std::move (setup));
        }
}
