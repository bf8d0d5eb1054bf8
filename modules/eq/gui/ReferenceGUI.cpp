/*
 * Builds the row of controls for one referenced EQ and turns mouse gestures on it into selection,
 * linked edits and menus. The referenced EQ supplies the parameters, bound once in the
 * constructor; the owner supplies the list, its sets and the analyser settings. Events of chosen
 * children arrive through mouse listeners, and childOf tells which control they belong to. A press
 * links sliders or selects the row, the release opens menus or switches saturation. Reference, EQs
 * and list can go while the row lives, so handlers look them up again each time.
 */
#include "modules/eq/gui/ReferenceGUI.h"

#include "framework/fx/Saturation.h"
#include "framework/gui/lists/ListComp.h"
#include "framework/gui/lists/MuteButton.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ColorPickerButton.h"
#include "framework/gui/widgets/MeterGUI.h"
#include "framework/gui/widgets/NamableObjectLabel.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "framework/model/DialogService.h"
#include "framework/model/EnableAbleObject.h"
#include "framework/model/HistorySource.h"
#include "framework/model/MuteSoloItem.h"
#include "framework/model/VraktHistory.h"
#include "modules/analyser/gui/ChannelSwitcherGUI.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/CurveButton.h"
#include "modules/eq/gui/GraphButton.h"
#include "modules/eq/gui/ParentChooser.h"

namespace
{
// Null when the reference, its owner or the owner's children are missing, so callers need a single
// check.
EQScenesChildren* listOf (EQScenesInstanceReference* r)
{
    auto* owner = r != nullptr ? r->getOwner() : nullptr;
    return owner != nullptr ? owner->getChildren() : nullptr;
}

AnalyserSettings* ownerSettingsOf (EQScenesInstanceReference* r)
{
    auto* owner = r != nullptr ? r->getOwner() : nullptr;
    return owner != nullptr ? &owner->getFennoxSettings().getAnalyserSettings() : nullptr;
}

/** Removed first, then put back by the modifiers, so that the reference ends up last. */
void moveToEnd (juce::SelectedItemSet<EQScenesInstanceReference*>& set, EQScenesInstanceReference* r, juce::ModifierKeys mods)
{
    // Without this a Command click would toggle a selected reference out of the set. Taken out
    // first, it is added back at the end: Shift on A turns { A, B, C } into { B, C, A }, and a
    // plain click leaves { A }.
    if (set.isSelected (r))
        set.deselect (r);

    set.addToSelectionBasedOnModifiers (r, mods);
}
} // namespace

ReferenceGUI::ReferenceGUI (EQScenesInstanceReference* r)
    : AudioItemComp (r)
    , reference (r)
    , referenced (r != nullptr ? r->getReferencedInstance() : nullptr)
    , owner (r != nullptr ? r->getOwner() : nullptr)
{
    auto* eq = referenced.get();
    auto* scene = eq != nullptr ? &eq->getScene() : nullptr;

    // The owner's refresh rate sets the meter's pace in changeListenerCallback, so the row listens
    // to it for as long as it lives.
    if (auto* settings = ownerSettingsOf (r))
        settings->refreshRate.addChangeListener (this);

    setWantsKeyboardFocus (true);

    // Each control gets a null parameter when there is no scene, so the row is built in full even
    // for a reference without an EQ, and the other methods need not check the widgets.
    const auto slider = [this] (Parameter* p, const juce::String& title = {})
    {
        auto s = std::make_unique<ToolbarSlider> (0, p, title);
        addAndMakeVisible (*s);
        return s;
    };

    saturationSwitch = slider (scene != nullptr ? &scene->getSaturationParameter() : nullptr);
    curveSwitch = slider (scene != nullptr ? &scene->getBypassEqParameter() : nullptr);
    inputSaturation = slider (scene != nullptr ? &scene->getInputSaturation().getMixParameter() : nullptr);
    outputSaturation = slider (scene != nullptr ? &scene->getOutputSaturation().getMixParameter() : nullptr);

    colourPicker = std::make_unique<ColorPickerButton> (eq);
    colourPicker->setComponentID ("ColorPicker");
    colourPicker->addColorListener (eq);
    addAndMakeVisible (*colourPicker);

    muteButton = std::make_unique<MuteButton> (eq != nullptr ? eq->getMuteSoloItem() : nullptr);
    muteButton->setIconStyle (1);
    muteButton->setComponentID ("EQPower");
    addAndMakeVisible (*muteButton);
    soloButton = std::make_unique<SoloButton> (eq != nullptr ? eq->getMuteSoloItem() : nullptr);
    addAndMakeVisible (*soloButton);

    meter = std::make_unique<MeterGUI> (eq != nullptr ? &eq->getMeter() : nullptr);
    addAndMakeVisible (*meter);

    nameLabel = std::make_unique<NamableObjectLabel> (eq);
    nameLabel->setJustificationType (juce::Justification::centred);
    nameLabel->setComponentID ("InstanceName");
    addAndMakeVisible (*nameLabel);

    lock = slider (eq != nullptr ? &eq->getLockParameter() : nullptr);
    gain = slider (scene != nullptr ? &scene->getGainParameter() : nullptr);
    scale = slider (scene != nullptr ? &scene->getScaleParameter() : nullptr, "scale");
    bypass = slider (scene != nullptr ? &scene->getBypassParameter() : nullptr, "bypass");

    graphButton = std::make_unique<GraphButton> (r);
    graphButton->setComponentID ("AnalyzerGraphSettings");
    addAndMakeVisible (*graphButton);
    curveButton = std::make_unique<CurveButton> (r);
    curveButton->setComponentID ("EQCurveSettins");
    addAndMakeVisible (*curveButton);

    parentChooser = std::make_unique<ParentChooser> (eq);
    parentChooser->setComponentID ("InstanceName");
    addAndMakeVisible (*parentChooser);

    monitor = std::make_unique<ParameterSlider> (0, scene != nullptr ? &scene->getSwitches().listen.msRatio : nullptr);
    monitor->setComponentID ("MonitorVolume");
    addAndMakeVisible (*monitor);

    // These children pass their presses and releases on to the row, nested parts included.
    // Controls left out, such as gain, scale and lock, keep their clicks to themselves and neither
    // select the row nor link to other EQs.
    for (juce::Component* c : { (juce::Component*) saturationSwitch.get(), (juce::Component*) curveSwitch.get(), (juce::Component*) inputSaturation.get(), (juce::Component*) outputSaturation.get(), (juce::Component*) colourPicker.get(), (juce::Component*) nameLabel.get(), (juce::Component*) bypass.get(), (juce::Component*) monitor.get() })
        c->addMouseListener (this, true);

    soloButton->addMouseListener (this, false);

    setComponentID ("ReferenceGUI");
    // The height is 1.6 icons, cut to whole pixels: icons of 24 give 38. The width is left to
    // whoever places the row.
    setSize (getWidth(), (int) (1.6 * DrommelLook::getInstance()->iconSize));
}

ReferenceGUI::~ReferenceGUI()
{
    // The owner is kept apart from the reference, so the listener can be taken off even when the
    // reference has gone before the row.
    if (auto* o = owner.get())
        o->getFennoxSettings().getAnalyserSettings().refreshRate.removeChangeListener (this);
}

bool ReferenceGUI::isInList() const
{
    // The row can also stand outside a list; there a press or release does not select anything.
    return findParentComponentOfClass<ListComp>() != nullptr;
}

Saturation& ReferenceGUI::stageOf (EQScenes& eq, bool input)
{
    return input ? eq.getScene().getInputSaturation() : eq.getScene().getOutputSaturation();
}

juce::Component* ReferenceGUI::childOf (const juce::MouseEvent& e) const
{
    // Climbs from the component that was hit to the direct child of the row that contains it, so a
    // click on a slider's inner part counts as one on the slider. A click on the row itself finds
    // no such child and yields the row.
    for (auto* c = e.originalComponent; c != nullptr; c = c->getParentComponent())
        if (c->getParentComponent() == this)
            return c;

    return const_cast<ReferenceGUI*> (this);
}

juce::Array<juce::WeakReference<EQScenes>> ReferenceGUI::targetsOf (bool withAlt) const
{
    juce::Array<juce::WeakReference<EQScenes>> targets;
    auto* r = reference.get();
    auto* list = listOf (r);

    // Without Alt, or without a list to look through, the gesture stays with the EQ of this row.
    if (! withAlt || list == nullptr)
    {
        if (auto* eq = r != nullptr ? r->getReferencedInstance() : nullptr)
            targets.add (eq);

        return targets;
    }

    // With two or more rows selected Alt reaches just those, else the whole list: in a list of
    // five, one selected row still means five targets, two selected rows mean two. In the second
    // case this row's EQ is a target only if its row is selected.
    const bool onlySelected = list->getSelection().getNumSelected() >= 2;

    for (int i = list->size(); --i >= 0;)
        if (auto* item = dynamic_cast<EQScenesInstanceReference*> (list->getItem (i)))
            if (! onlySelected || list->getSelection().isSelected (item))
                if (auto* eq = item->getReferencedInstance())
                    targets.add (eq);

    return targets;
}

void ReferenceGUI::linkSlider (ParameterSlider& slider, const juce::MouseEvent& e)
{
    auto* p = slider.getParameter();
    auto* eq = referenced.get();

    // Starting from the slider's own parameter drops the links an earlier Alt press left behind;
    // otherwise a plain drag would go on moving the other EQs.
    slider.clearLinkedParameters();
    slider.addLinkedParameter (p);

    if (p == nullptr || eq == nullptr || ! e.mods.isAltDown())
        return;

    // The switches and saturation mixes are the scene's own, not its bands'; one it lacks links nothing.
    const int index = eq->getScene().getMasterParameters().indexOf (p);

    if (index < 0)
        return;

    // Parameters are matched by position: if p stands at index 3 of its scene's master parameters,
    // each target contributes its own index 3. A target with a shorter list is passed over, and p
    // itself is not linked twice.
    for (auto& t : targetsOf (true))
        if (auto* target = t.get())
        {
            const auto& params = target->getScene().getMasterParameters();

            if (index < params.size() && params.getUnchecked (index) != p)
            {
                // The slider's press began its own parameter's change already; a drag
                // moves the others from where they stand now, not from a stale start.
                auto* other = params.getUnchecked (index);
                slider.addLinkedParameter (other);
                other->beginChange();
            }
        }

    // A switch acts on the press: it starts again with every instance linked.
    if (p->getNumOptions() == 2)
        slider.mouseDown (e.getEventRelativeTo (&slider));
}

void ReferenceGUI::mouseDown (const juce::MouseEvent& e)
{
    auto* from = childOf (e);

    // A press on one of these sliders only sets up its links and leaves the selection alone, so
    // that an Alt drag keeps the selected rows it acts on.
    for (auto* s : { curveSwitch.get(), inputSaturation.get(), outputSaturation.get(), bypass.get() })
        if (from == s)
        {
            linkSlider (*s, e);
            return;
        }

    // Selecting is left to the row's own area, the colour picker, the name and the monitor;
    // presses heard from other children end here.
    if (from != this && from != colourPicker.get() && from != nameLabel.get() && from != monitor.get())
        return;

    auto* r = reference.get();
    auto* list = listOf (r);

    if (! isInList() || r == nullptr || list == nullptr)
        return;

    // Mode 1 follows the selection, so the reference joins the analyser set along with the list
    // selection. In other modes that set is not touched, and the curve mode governs the focus set
    // in the same way.
    if (r->getAnalyserMode() == 1)
        moveToEnd (list->getSelectionSet(), r, e.mods);

    if (r->getCurveMode() == 1)
        moveToEnd (list->getFocusSet(), r, e.mods);

    AudioItemComp::mouseDown (e.getEventRelativeTo (this));
}

void ReferenceGUI::selectItemWithModifiers (ListItem* item, juce::ModifierKeys mods)
{
    AudioItemCompLight::selectItemWithModifiers (item, mods);

    auto* r = dynamic_cast<EQScenesInstanceReference*> (item);
    // The list is looked up from the item passed in, which need not be the reference of this row.
    auto* list = listOf (r);

    if (r == nullptr || list == nullptr)
        return;

    if (r->getAnalyserMode() == 1)
        list->getSelectionSet().addToSelectionBasedOnModifiers (r, mods);

    if (r->getCurveMode() == 1)
        moveToEnd (list->getFocusSet(), r, mods);
}

void ReferenceGUI::changeSaturation (const juce::MouseEvent& e, bool input)
{
    auto* eq = referenced.get();

    if (eq == nullptr)
        return;

    auto& own = stageOf (*eq, input);
    auto* slider = input ? inputSaturation.get() : outputSaturation.get();
    auto* history = HistorySource::beginTransaction ("change saturation", this);
    // Taken once for both gestures: Alt widens the menu's choice as well as the switching to the
    // other EQs.
    const auto targets = targetsOf (e.mods.isAltDown());

    if (e.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        // This row's stage supplies the options, and the choice is then applied to the same stage,
        // input or output, of each target.
        own.getTypeParameter().addOptionsToMenu (menu, 1000);
        const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (slider));

        // The targets were taken before the menu, by weak reference: one gone meanwhile is skipped.
        if (result > 1000)
            for (auto& t : targets)
                if (auto* target = t.get())
                    stageOf (*target, input).getTypeParameter().selectOptionFromMenu (result, 1000, history);

        return;
    }

    // Shift with Alt stands in for the middle button, and as it includes Alt it reaches the wider
    // targets; a middle click alone changes this EQ.
    if (e.mods.isMiddleButtonDown() || (e.mods.isShiftDown() && e.mods.isAltDown()))
    {
        // This row's stage decides for all, so the targets end up alike instead of each flipping
        // its own state: if it is muted, the others are switched on too, including those already
        // on.
        const bool on = own.isMuted();

        for (auto& t : targets)
            if (auto* target = t.get())
            {
                auto& stage = stageOf (*target, input);
                // Mute state and mix enablement change together, both through the history and
                // after the transaction begun above, so that they can be undone together.
                HistorySource::perform (new UndoAbleMutoSoloChange (&stage, ! on), this);
                HistorySource::perform (new UndoableEnablement (&stage.getMixParameter(), on), this);
            }
    }
}

void ReferenceGUI::showChannelMenu (juce::Component& at, const juce::String& header, int itemId, bool audible, bool withOk)
{
    auto* eq = referenced.get();

    if (eq == nullptr)
        return;

    const int s = DrommelLook::getInstance()->iconSize;
    auto& switches = eq->getScene().getSwitches();
    // Lives on the stack, as the menu only refers to it and showMenu returns once the menu is
    // closed. Being declared before the menu, it also outlives it.
    ChannelSwitcherGUI item (audible ? &switches.proc : &switches.listen, {});
    item.setSize (5 * s, s);

    juce::PopupMenu menu;
    menu.addSectionHeader (header);
    menu.addCustomItem (itemId, item, 5 * s, s, false);

    if (withOk)
    {
        menu.addSeparator();
        menu.addItem (666, "ok");
    }

    // The result is not needed: the switcher works on the switches directly while the menu is
    // open, and "ok" merely closes it.
    DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&at));
}

void ReferenceGUI::mouseUp (const juce::MouseEvent& e)
{
    auto* from = childOf (e);
    // A menu below can run while this row goes; nothing of it is touched once it has.
    juce::Component::SafePointer<ReferenceGUI> self (this);

    if (from == inputSaturation.get() || from == outputSaturation.get())
    {
        changeSaturation (e, from == inputSaturation.get());
    }
    else
    {
        // Every release is a step of its own, so that nothing joins an earlier gesture.
        HistorySource::beginTransaction ("change saturation", this);

        if (from == curveSwitch.get())
        {
            if (e.mods.isPopupMenu())
            {
                HistorySource::beginTransaction ({}, curveSwitch.get());
                showChannelMenu (*curveSwitch, "audible curves", 4, true, true);
            }

            // Releases on the curve switch end here, popup or not, so they do not go on to the
            // item row's handling.
            return;
        }

        if (from == monitor.get() && e.mods.isRightButtonDown())
        {
            showChannelMenu (*monitor, "listen to channel", 1, false, false);
            return;
        }
    }

    // A saturation release comes through here as well, possibly after its menu has run, hence the
    // check on self before the row is used again.
    if (self != nullptr && isInList())
        AudioItemComp::mouseUp (e.getEventRelativeTo (this));
}

void ReferenceGUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* settings = ownerSettingsOf (reference.get()))
    {
        const double rate = settings->refreshRate.getValue();
        // The setting is a rate per second and the meter wants an interval: 25 gives 40 ms. Zero
        // or less falls back to one refresh per second, which also avoids the division by zero.
        meter->setRefreshIntervalMs (rate > 0.0 ? 1000.0 / rate : 1000.0);
    }

    auto& selection = getSelection();
    auto* r = reference.get();
    auto* list = listOf (r);

    // Once the list selection is empty, a reference that follows it has to leave the analyser and
    // focus sets too. Each set is judged by its own mode, so one that does not follow stays as it
    // was.
    if (source == &selection && selection.getNumSelected() == 0 && r != nullptr && list != nullptr)
    {
        for (auto* set : { &list->getSelectionSet(), &list->getFocusSet() })
        {
            const int mode = set == &list->getFocusSet() ? r->getCurveMode() : r->getAnalyserMode();

            if (mode != 1)
                continue;

            if (set->getNumSelected() > 0)
            {
                if (set->isSelected (r))
                    set->deselect (r);
            }
            else
            {
                // An empty set has nothing to take out and would send no change of its own, so its
                // listeners are told explicitly.
                set->sendChangeMessage();
            }
        }
    }

    AudioItemComp::changeListenerCallback (source);
}

void ReferenceGUI::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);
    AudioItemComp::paint (g);
}

void ReferenceGUI::paintOverChildren (juce::Graphics& g)
{
    auto* r = reference.get();

    if (r == nullptr)
        return;

    AudioItemComp::paintOverChildren (g);
    g.setColour (r->getColour().withAlpha (0.2f));
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 10.0f, 5.0f);
}

void ReferenceGUI::resized()
{
    AudioItemComp::resized();

    // The row's own widgets take the place of the item row's name, mute, solo and delete controls;
    // the parent chooser, mute, solo and saturation switch stay without bounds.
    for (auto* c : getChildren())
        c->setBounds ({});

    const int h = getHeight(), w = getWidth();
    int x = 0;

    const auto place = [&] (juce::Component& c, int width)
    {
        c.setBounds (x, 0, width, h);
        x += width;
    };

    place (*colourPicker, h);
    place (*nameLabel, 3 * h);

    for (juce::Component* c : { (juce::Component*) bypass.get(), (juce::Component*) graphButton.get(), (juce::Component*) curveButton.get(), (juce::Component*) monitor.get(), (juce::Component*) gain.get(), (juce::Component*) scale.get(), (juce::Component*) curveSwitch.get(), (juce::Component*) inputSaturation.get(), (juce::Component*) outputSaturation.get() })
        place (*c, h);

    // Picker, name and nine controls take 1 + 3 + 9 = 13 heights and the lock one more, hence 14.
    // With h = 38 and w = 800 the meter runs from 494 to 762, where the lock begins; in a row
    // narrower than 14 heights it gets no width.
    place (*meter, juce::jmax (0, w - 14 * h));
    lock->setBounds (w - h, 0, h, h);
}
