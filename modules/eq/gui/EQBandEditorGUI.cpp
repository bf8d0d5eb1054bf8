/*
 * Edits one band in a row of sliders and buttons and carries edits over to the row's selection.
 * The constructor binds the controls to the band. Each later change message refreshes them and
 * relinks the sliders to the same parameters of the selected bands. Delete and mute work on the
 * selection through the history, while a middle press on frequency, gain or width runs the scene's
 * monitoring until release. resized chooses between a layout of one line and one of two.
 */
#include "modules/eq/gui/EQBandEditorGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"
#include "framework/model/Translate.h"
#include "framework/model/VraktHistory.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/gui/SideChainSourceChooser.h"

namespace
{
template <typename Getter>
Parameter* parameterOf (EQSceneBand* band, Getter getter)
{
    // A missing band becomes a null parameter, so the initialisers need no check of their own. The
    // cast brings whatever parameter class the getter returns to one pointer type.
    return band != nullptr ? static_cast<Parameter*> (&getter (*band)) : nullptr;
}
} // namespace

EQBandEditorGUI::EQBandEditorGUI (EQSceneBand* bandToEdit)
    : AudioItemComp (bandToEdit)
    , band (bandToEdit)
    , scene (bandToEdit != nullptr ? bandToEdit->getScene() : nullptr)
    , frequency (0, parameterOf (
                        bandToEdit,
                        [](EQSceneBand & b) -> auto& { return b.getFrequencyParameter(); }),
                 {},
                 true)
    , gain (0, parameterOf (
                   bandToEdit,
                   [](EQSceneBand & b) -> auto& { return b.getGainParameter(); }),
            {},
            true)
    , width (0, parameterOf (
                    bandToEdit,
                    [](EQSceneBand & b) -> auto& { return b.getWidthParameter(); }),
             {},
             true)
    , type (0, parameterOf (
                   bandToEdit,
                   [](EQSceneBand & b) -> auto& { return b.getTypeParameter(); }))
    , channel (0, parameterOf (
                      bandToEdit,
                      [](EQSceneBand & b) -> auto& { return b.getChannelParameter(); }))
    , linearPhase (0, parameterOf (
                          bandToEdit,
                          [](EQSceneBand & b) -> auto& { return b.getLinearPhaseParameter(); }))
    , bypassDynamics (0, parameterOf (
                             bandToEdit,
                             [](EQSceneBand & b) -> auto& { return b.getBypassDynamicsParameter(); }))
    , range (0, parameterOf (
                    bandToEdit,
                    [](EQSceneBand & b) -> auto& { return b.getRangeParameter(); }))
    , attack (0, parameterOf (
                     bandToEdit,
                     [](EQSceneBand & b) -> auto& { return b.getStrip().getAttackParameter(); }))
    , release (0, parameterOf (
                      bandToEdit,
                      [](EQSceneBand & b) -> auto& { return b.getStrip().getReleaseParameter(); }))
    , threshold (bandToEdit)
    , ratio (bandToEdit)
{
    // findSlider looks sliders up by exactly these names, for example "Q" for the width, so
    // changing one here breaks its lookup.
    const std::pair<ParameterSlider*, const char*> names[] = {
        { &frequency, "freq" }, { &gain, "gain" }, { &width, "Q" }, { &type, "type" }, { &channel, "chan" }, { &linearPhase, "linearPhase" }, { &bypassDynamics, "bypassDynamics" }, { &range, "range" }, { &attack, "attack" }, { &release, "release" }, { &threshold, "threshold" }, { &ratio, "ratio" }
    };

    for (auto& [slider, name] : names)
        slider->setName (name);

    for (auto* s : { &frequency, &gain, &width })
    {
        addAndMakeVisible (s);
        // With true, presses on a slider's nested children are heard too; isMonitoringSlider
        // allows for them.
        s->addMouseListener (this, true);
    }

    addAndMakeVisible (type);
    addAndMakeVisible (linearPhase);
    addAndMakeVisible (channel);

    overlay = std::make_unique<BevelOverlayComp>();
    // The overlay covers the whole row and would otherwise swallow each click meant for the
    // controls.
    overlay->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*overlay);
    setWantsKeyboardFocus (false);
    addAndMakeVisible (bypassDynamics);

    getMuteButton().addListener (this);

    for (juce::Component* s : { (juce::Component*) &threshold, (juce::Component*) &ratio, (juce::Component*) &attack, (juce::Component*) &release, (juce::Component*) &range })
        addAndMakeVisible (s);

    keySource = std::make_unique<SideChainSourceChooser> (bandToEdit);
    addAndMakeVisible (*keySource);

    auto* translations = Translate::getInstance();
    getDeleteButton().setTooltip (translations->getText ("EQBand", 4));
    getMuteButton().setTooltip (translations->getText ("EQBand", 6));
    getSoloButton().setTooltip (translations->getText ("EQBand", 7));

    // The controls added after the overlay would otherwise lie in front of it.
    overlay->setAlwaysOnTop (true);

    // The band and the row's selection (the band reader's in the EQ window) reach
    // changeListenerCallback through the base, which follows a new selection source too.
    const int icon = DrommelLook::getInstance()->iconSize;
    // setSize leads to resized, which uses the overlay and the key source unchecked, so both must
    // be made before this point.
    setSize (4 * icon, 5 * icon);
    changeListenerCallback (nullptr);

    const std::pair<juce::Component*, const char*> ids[] = {
        { &getMuteButton(), "EQBandMuteButton" },
        { &getSoloButton(), "BandSolo" },
        { &getNameLabel(), "BandName" },
        { &frequency, "BandFrequency" },
        { &gain, "BandGain" },
        { &width, "BandWidth" },
        { &type, "BandTypeControl" },
        { &channel, "BandChannel" },
        { &threshold, "BandDynamicThreshold" },
        { &ratio, "BandDynamicRatio" },
        { &attack, "Attack" },
        { &release, "Release" },
        { keySource.get(), "DynamicKeySource" },
        { &bypassDynamics, "DynamicBypass" },
        { &range, "MakeupGain" },
        { &linearPhase, "LinearPhaseSwitch" },
        { &getDeleteButton(), "EQBandClearButton" },
    };

    for (auto& [c, id] : ids)
        c->setComponentID (id);

    setComponentID ("SelectBandEditor");
}

EQBandEditorGUI::~EQBandEditorGUI()
{
    for (auto* s : { &frequency, &gain, &width })
        s->removeMouseListener (this);

    getMuteButton().removeListener (this);

    // A middle press still held when the editor goes would leave the monitor band sounding.
    if (auto* s = scene.get(); s != nullptr && monitoring)
        s->stopMonitoring();
}

ParameterSlider* EQBandEditorGUI::findSlider (const juce::String& parameterName)
{
    for (auto* s : { &frequency, &gain, &width, &type, &channel, &linearPhase, &bypassDynamics, &range, &attack, &release, (ToolbarSlider*) &threshold, (ToolbarSlider*) &ratio })
        if (s->getName() == parameterName)
            return s;

    return nullptr;
}

void EQBandEditorGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* b = band.get();

    if (b == nullptr)
        return;

    // The key source can be chosen only while the band's dynamics are active.
    keySource->setEnabled (b->isDynamicActive());
    gain.setValueLabel (b->isGainResonance() ? "res" : juce::String());
    relinkSliders();
    repaint();
}

void EQBandEditorGUI::relinkSliders()
{
    // Not checked for null: changeListenerCallback, which calls this, has already returned if the
    // band is gone.
    auto* b = band.get();
    auto& own = b->getParameterList();
    auto& selection = getSelection();

    for (int k = getNumChildComponents(); --k >= 0;)
    {
        auto* slider = dynamic_cast<ParameterSlider*> (getChildComponent (k));

        if (slider == nullptr)
            continue;

        // Parameters are matched by position: a slider whose parameter is at index 3 of this
        // band's list is linked to index 3 in each selected band. This relies on bands keeping
        // their parameters in the same order.
        const int index = own.indexOf (slider->getParameter());
        // Cleared before the index is tested, so links from an earlier selection go even when the
        // parameter is not in the list.
        slider->clearLinkedParameters();

        if (index < 0)
            continue;

        // Selected items that are not bands are passed over, as are bands whose list is too short
        // for the index.
        for (int i = selection.getNumSelected(); --i >= 0;)
            if (auto* other = dynamic_cast<EQSceneBand*> (selection.getSelectedItem (i)))
                if (index < other->getParameterList().size())
                    slider->addLinkedParameter (other->getParameterList().getParameter (index));
    }
}

void EQBandEditorGUI::buttonClicked (juce::Button* button)
{
    if (button == &getDeleteButton())
        deleteBands();
    else if (button == &getMuteButton())
        copyMuteToSelection();
}

void EQBandEditorGUI::deleteBands()
{
    auto* b = band.get();
    auto* history = HistorySource::beginTransaction ("delete bands", this);

    if (b == nullptr || history == nullptr)
        return;

    // Copied before anything is removed, as removing a band may change the selection. The
    // references are weak, so an item that has gone by its turn is skipped.
    juce::Array<juce::WeakReference<ListItem>> doomed;
    auto& selection = getSelection();

    for (int i = 0; i < selection.getNumSelected(); ++i)
        doomed.add (selection.getSelectedItem (i));

    // The editor's own band is the fallback for an empty selection only. With A and B selected, an
    // editor showing C deletes A and B and leaves C.
    if (doomed.isEmpty())
        doomed.add (b);

    for (int i = doomed.size(); --i >= 0;)
        if (auto* doomedBand = doomed.getReference (i).get())
            doomedBand->removeWithUndo (history);
}

void EQBandEditorGUI::copyMuteToSelection()
{
    auto* b = band.get();

    if (b == nullptr)
        return;

    const bool muted = b->isMuted();
    // Only looked up: unlike deleteBands, this begins no transaction. Without a history the mute
    // is set directly and cannot be undone.
    auto* history = HistorySource::findHistory (&getMuteButton());
    auto& selection = getSelection();
    // The editor's band is left out, since it already has the state being copied. If it is now
    // muted and A (muted) and B (unmuted) are selected too, A stays muted and B becomes muted.
    juce::Array<juce::WeakReference<ListItem>> others;

    for (int i = 0; i < selection.getNumSelected(); ++i)
        if (selection.getSelectedItem (i) != static_cast<ListItem*> (b))
            others.add (selection.getSelectedItem (i));

    // One scoped edit spans the loop, so the bands change under a single hold of the lock.
    const LockSource::ScopedEdit edit (LockSource::findLock (this));

    for (int i = others.size(); --i >= 0;)
    {
        auto* other = dynamic_cast<EQSceneBand*> (others.getReference (i).get());

        if (other == nullptr)
            continue;

        // Set, not toggled: every selected band ends in the editor band's new state.
        if (history != nullptr)
            history->perform (new UndoAbleMutoSoloChange (other, muted));
        else
            other->setMuted (muted);
    }
}

bool EQBandEditorGUI::isMonitoringSlider (juce::Component* c) const
{
    // The event may come from a child inside the slider, such as its value label, so ancestors
    // count as well.
    for (auto* s : { &frequency, &gain, &width })
        if (c == s || s->isParentOf (c))
            return true;

    return false;
}

void EQBandEditorGUI::mouseDown (const juce::MouseEvent& e)
{
    // Replaces the row's selection handling: a click on the editor selects nothing.
    if (! e.mods.isMiddleButtonDown() || ! isMonitoringSlider (e.eventComponent))
        return;

    if (auto* s = scene.get())
    {
        s->startMonitoring();
        // Records that this editor began the monitoring, so mouseUp and the destructor end only
        // what was started here.
        monitoring = true;
    }
}

void EQBandEditorGUI::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that took the press, even if the pointer has left
    // it, so the slider test still holds then.
    if (! monitoring || ! isMonitoringSlider (e.eventComponent))
        return;

    monitoring = false;

    if (auto* s = scene.get())
        s->stopMonitoring();
}

void EQBandEditorGUI::resized()
{
    const int w = getWidth(), h = getHeight();
    // One line is kept while w is at least 18 times h. At h = 40 that is 720: 720 gives c = 40 and
    // one line, 700 gives c = 38 and two.
    const int c = (w - 2 * h) / 16;

    // Columns narrower than high would turn or cut their values and the name: two lines instead.
    if (c < h)
    {
        layOutInTwoLines();
        return;
    }

    // The name takes what four squares and twelve columns leave, including the remainder of the
    // division. For 1000 by 40, c is 57 and the name gets 1000 - 160 - 684 = 156.
    const int labelWidth = juce::jmax (0, w - 4 * h - 12 * c);

    getMuteButton().setBounds (0, 0, h, h);
    getSoloButton().setBounds (h, 0, h, h);
    getNameLabel().setBounds (2 * h, 0, labelWidth, h);

    int x = 2 * h + labelWidth;

    for (juce::Component* column : { (juce::Component*) &frequency, (juce::Component*) &gain, (juce::Component*) &width, (juce::Component*) &type, (juce::Component*) &channel, (juce::Component*) &threshold, (juce::Component*) &ratio, (juce::Component*) &attack, (juce::Component*) &release, (juce::Component*) keySource.get(), (juce::Component*) &bypassDynamics, (juce::Component*) &range })
    {
        column->setBounds (x, 0, juce::jmax (0, c), h);
        x += juce::jmax (0, c);
    }

    // x now stands just after the last column, which leaves room for exactly these two squares.
    linearPhase.setBounds (x, 0, h, h);
    getDeleteButton().setBounds (x + h, 0, h, h);
    overlay->setBounds (getLocalBounds());
}

void EQBandEditorGUI::layOutInTwoLines()
{
    // Above: the buttons, the name and the three values, each wide enough to read across; below: the dynamics.
    const int w = getWidth(), h = getHeight();
    const int r = h / 2;
    // Six squares of side r share the upper line with the name and the values. For 600 by 80, r is
    // 40, rest is 360, each value gets 72 and the name 144, which adds up to 600.
    const int rest = juce::jmax (0, w - 6 * r);
    const int valueWidth = juce::jmin (rest / 5, 4 * r);
    int x = 0;

    const auto place = [&x, r] (juce::Component& comp, int size)
    {
        comp.setBounds (x, 0, size, r);
        x += size;
    };

    place (getMuteButton(), r);
    place (getSoloButton(), r);
    // A value takes at most a fifth of rest, so the name keeps at least two fifths and its width
    // is never negative.
    place (getNameLabel(), rest - 3 * valueWidth);

    for (auto* value : { &frequency, &gain, &width })
        place (*value, valueWidth);

    for (juce::Component* square : { (juce::Component*) &type, (juce::Component*) &channel, (juce::Component*) &linearPhase, (juce::Component*) &getDeleteButton() })
        place (*square, r);

    const juce::Array<juce::Component*> dynamics { &threshold, &ratio, &attack, &release, keySource.get(), &bypassDynamics, &range };

    for (int i = 0; i < dynamics.size(); ++i)
    {
        // Multiplying before dividing makes each right edge the next left edge, so no gap opens. A
        // width of 600 gives edges 0, 85, 171, 257 and so on up to 600. An odd height gives its
        // spare pixel to this line.
        const int left = w * i / dynamics.size(), right = w * (i + 1) / dynamics.size();
        dynamics.getUnchecked (i)->setBounds (left, r, right - left, h - r);
    }

    overlay->setBounds (getLocalBounds());
}

void EQBandEditorGUI::paintOverChildren (juce::Graphics& g)
{
    // Painted over the children, so that the highlight and the mute veil tint the controls too.
    if (auto* b = band.get())
        paintBandState (g, getLocalBounds().toFloat(), *b, scene.get(), 10.0f);
}

void EQBandEditorGUI::paintBandState (juce::Graphics& g, juce::Rectangle<float> row, EQSceneBand& b, EQScene* s, float rimThickness)
{
    auto& look = *DrommelLook::getInstance();

    // The order matters: the veil dims the highlight, and the rim comes last and stays undimmed.
    // Both fills cover the whole clip region; only the rim follows row, so a caller painting
    // several rows in one component must clip to each.
    if (b.isHighlighted())
        g.fillAll (look.accentDownColour);

    if (b.isMuted())
        g.fillAll (look.veilColour);

    // The rim takes its colour from the scene's owner, so a scene without one gets no rim.
    if (s != nullptr && s->getOwner() != nullptr)
    {
        g.setColour (s->getOwner()->getColour().withAlpha (0.2f));
        g.drawRoundedRectangle (row, 10.0f, rimThickness);
    }
}
