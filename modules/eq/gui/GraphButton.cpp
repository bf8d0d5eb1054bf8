/*
 * Supplies the analyser side of a button whose set handling lives in its base class: the colours,
 * the menu and the call-out with the analyser views' editor. The menu is filled with live controls
 * that act on the reference directly, so only the editor item needs handling once the menu closes.
 * The box and the editor inside it are owned by the button and must go in that order.
 */
#include "modules/eq/gui/GraphButton.h"

#include "framework/gui/frame/VraktFrameGUI.h"
#include "framework/gui/layout/ContentSizedComponent.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/analyser/gui/AnalyserSetupGUI.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/FennoxIOUI.h"

namespace
{
/** Four sliders side by side on the on/off switches of the reference's curves, in the given client
    order; each shows its channel's icon, accent blue while that curve is drawn. */
std::unique_ptr<ContentSizedComponent> channelRow (EQScenesInstanceReference& r, std::initializer_list<int> order)
{
    auto row = std::make_unique<ContentSizedComponent> (1);
    const auto clients = r.getGraphClients();

    for (int index : order)
    {
        auto* channel = dynamic_cast<StereoAnalyzerClientChannel*> (clients[index]);
        // A client that is not a stereo analyser channel still gets a slider, only without a
        // parameter.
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

GraphButton::~GraphButton()
{
    // The box refers to the editor as its content without owning it, so it goes first. The
    // members' own order of destruction would be the reverse.
    analyserBox.reset();
    analyserEditor.reset();
}

FennoxIOUI* GraphButton::getAnalyserEditor() const
{
    // A dismissed box is only hidden and stays owned until the next opening, so its existence
    // alone does not mean that the editor is up.
    return analyserBox != nullptr && analyserBox->isVisible() ? analyserEditor.get() : nullptr;
}

juce::Colour GraphButton::getOutOfSetColour (const EQScenesInstanceReference& r) const
{
    const auto& look = *DrommelLook::getInstance();
    // Mode 1 is the one the menu ticks as "follow selection"; it shows as a colour halfway between
    // accent and text.
    return r.getAnalyserMode() == 1 ? look.accentColour.interpolatedWith (look.textColour, 0.5f) : look.textColour;
}

juce::Colour GraphButton::getOverColour (juce::Colour normal) const { return normal.withMultipliedBrightness (0.8f); }

void GraphButton::fillMenu (juce::PopupMenu& menu, EQScenesInstanceReference& r, MenuParts& parts)
{
    const int icon = DrommelLook::getInstance()->iconSize;
    menu.addItem (1, "follow selection", true, r.getAnalyserMode() == 1);
    menu.addSeparator();
    menu.addSectionHeader ("input analyser");
    // The even clients belong to the input and the odd ones to the output, in matching order:
    // clients 4 and 5 both come first in their rows.
    auto pre = channelRow (r, { 4, 2, 0, 6 });
    // The menu keeps only a reference to the component, so it is moved into parts to outlive this
    // call. With false a click on a switch does not close the menu.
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
            menu.addItem (analyserEditorItem, "analyser editor");
        }
}

void GraphButton::menuItemChosen (int result, EQScenesInstanceReference& r)
{
    if (result == analyserEditorItem && r.refersToOwner())
        if (auto* eq = r.getReferencedInstance())
            openAnalyserEditor (*eq);
}

void GraphButton::openAnalyserEditor (EQScenes& eq)
{
    juce::Component* parent = findParentComponentOfClass<VraktFrameGUI>();

    if (parent == nullptr)
        parent = getTopLevelComponent();

    // An earlier box still refers to the old editor, which the next line replaces.
    analyserBox.reset();
    analyserEditor = std::make_unique<FennoxIOUI> (&eq);

    // As large as the side of the button with more room allows, within bounds that keep the
    // settings row, a reference column and a readable grid.
    const auto target = parent->getLocalArea (this, getLocalBounds());
    // In a parent 700 high, with the button from 100 to 124, the room below wins: 576 - 40 = 536,
    // which the limit further down cuts to 400.
    const auto room = juce::jmax (target.getY(), parent->getHeight() - target.getBottom()) - 40;
    // The inner jmax keeps the upper limit from falling below 320 in a narrow parent, as jlimit
    // needs its limits in order.
    const auto width = juce::jlimit (320, juce::jmax (320, parent->getWidth() - 40), parent->getWidth() * 3 / 4);
    analyserEditor->setSize (width, juce::jlimit (200, 400, room));

    analyserBox = std::make_unique<juce::CallOutBox> (*analyserEditor, target, parent);
    // Modal as any call-out: a click elsewhere or Escape puts it away.
    analyserBox->enterModalState (true, nullptr, false);
}
