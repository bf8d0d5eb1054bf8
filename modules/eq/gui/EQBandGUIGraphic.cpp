#include "modules/eq/gui/EQBandGUIGraphic.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/SVGIcon.h"
#include "framework/model/DialogService.h"
#include "framework/model/HistorySource.h"
#include "framework/model/ParameterOption.h"
#include "framework/model/Translate.h"
#include "framework/model/VraktHistory.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"
#include "modules/eq/gui/EQPopup.h"

namespace
{
EQScenes* ownInstance (EQSceneBand& b)
{
    return b.getScene() != nullptr ? b.getScene()->getOwner() : nullptr;
}

bool isOn (EQSceneBand& b, OnOffParameter& (EQScenes::*parameter)())
{
    auto* i = ownInstance (b);
    return i != nullptr && (i->*parameter)().isOn();
}

std::unique_ptr<juce::Drawable> icon (const char* id)
{
    return std::unique_ptr<juce::Drawable> (SVGIcon::getInstance()->createIcon (id, false));
}
} // namespace

EQBandGUIGraphic::EQBandGUIGraphic (EQSceneBand* b, EQBandGraphDotPane* p, EQScenes* graphInstance)
    : band (b)
    , scene (b != nullptr ? b->getScene() : nullptr)
    , instance (graphInstance)
    , pane (p)
{
    setBufferedToImage (true);
    setAlwaysOnTop (true);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setComponentID ("EQGraphHandle");

    for (auto* s : sources())
        s->addChangeListener (this);

    if (b != nullptr)
        if (auto* own = ownInstance (*b))
            own->addColourListener (this);

    changeListenerCallback (nullptr);
}

EQBandGUIGraphic::~EQBandGUIGraphic()
{
    for (auto* s : sources())
        s->removeChangeListener (this);

    if (auto* b = band.get())
    {
        if (auto* own = ownInstance (*b))
            own->removeColourListener (this);

        b->setHighlighted (false);
    }

    EQPopup::hide (0);
}

juce::Array<juce::ChangeBroadcaster*> EQBandGUIGraphic::sources() const
{
    juce::Array<juce::ChangeBroadcaster*> list;
    auto* b = band.get();

    if (b != nullptr)
        for (auto* p : b->getParameters())
            list.add (p);

    if (auto* s = scene.get())
    {
        list.add (&s->getBypassEqParameter());

        for (auto* set : { &s->getSwitches().proc, &s->getSwitches().view })
            for (auto* p : set->getSwitches())
                list.add (p);

        list.add (&s->getBypassParameter());
    }

    if (auto* i = instance.get())
        if (auto* children = i->getChildren())
        {
            list.add (&children->getBandReader().getSelection());
            list.add (&children->getFocusSet());
        }

    if (b != nullptr)
    {
        list.add (b);

        if (auto* own = ownInstance (*b))
            list.add (&own->getDotScaleParameter());
    }

    return list;
}

EQSceneBand* EQBandGUIGraphic::getBand() const
{
    return band.get();
}

juce::SelectedItemSet<ListItem*>* EQBandGUIGraphic::getSelection() const
{
    if (auto* i = instance.get())
        if (auto* children = i->getChildren())
            return &children->getBandReader().getSelection();

    return nullptr;
}

bool EQBandGUIGraphic::isSelected() const
{
    auto* selection = getSelection();
    return selection != nullptr && band != nullptr && selection->isSelected (band.get());
}

juce::Array<juce::Component::SafePointer<EQBandGUIGraphic>> EQBandGUIGraphic::selectedOthers() const
{
    juce::Array<juce::Component::SafePointer<EQBandGUIGraphic>> others;

    if (auto* p = pane.getComponent())
    {
        auto& handles = p->getHandles();

        for (int k = handles.size(); --k >= 0;)
            if (auto* h = handles[k]; h != this && h->isSelected())
                others.add (h);
    }

    return others;
}

//==============================================================================
void EQBandGUIGraphic::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* b = band.get();

    if (b == nullptr)
    {
        repaint();
        return;
    }

    if (auto* i = instance.get())
    {
        const int side = (int) (30.0 * i->getDotScaleParameter().getValue());
        setSize (side, side);
    }

    setVisible (b->isShownInView() && ! b->isAuxiliary());
    updatePosition();
    repaint();
}

void EQBandGUIGraphic::colourChanged (juce::Colour)
{
    repaint();
}

void EQBandGUIGraphic::parentSizeChanged()
{
    changeListenerCallback (nullptr);
}

void EQBandGUIGraphic::updatePosition()
{
    auto* b = band.get();
    auto* parent = getParentComponent();

    if (b == nullptr || parent == nullptr)
        return;

    const double r = b->getGainRange();
    const double g = r != 0.0 ? b->getGainDb() / r / 2.0 : 0.0;
    const int x = (int) (parent->getWidth() * b->getFrequencyParameter().getValue());
    const int y = (int) ((0.5 - g) * parent->getHeight());
    setCentrePosition (x, y);
}

juce::Path EQBandGUIGraphic::makeShape (juce::Rectangle<float> area) const
{
    juce::Path p;

    if (band != nullptr && band->isLinearPhase())
        p.addRectangle (area);
    else
        p.addEllipse (area);

    return p;
}

bool EQBandGUIGraphic::hitTest (int x, int y)
{
    if (band == nullptr)
        return false;

    if (band->isLinearPhase())
        return true;

    const auto c = getLocalBounds().toFloat().getCentre();
    const float radius = (float) getWidth() * 0.5f + 1.0f;
    return c.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) <= radius;
}

void EQBandGUIGraphic::paint (juce::Graphics& g)
{
    auto* b = band.get();

    if (b == nullptr)
        return;

    auto& look = *DrommelLook::getInstance();
    const float w = (float) getWidth();
    const auto bounds = getLocalBounds().toFloat();
    auto shape = makeShape (bounds);

    if (b->isHighlighted())
    {
        g.setColour (look.accentColour.withAlpha (0.2f));
        g.fillEllipse (bounds.withSizeKeepingCentre (w - 3.0f, w - 3.0f));
    }

    const auto fit = [&] (juce::Path& p, float side)
    { p.applyTransform (p.getTransformToScaleToFit (bounds.withSizeKeepingCentre (side, side), true)); };

    fit (shape, 0.8f * w);
    g.setColour (look.baseColour.withMultipliedBrightness (0.5f));
    g.fillPath (shape);

    const int channel = (int) b->getChannelParameter().getValue();
    auto colour = instance != nullptr ? instance->getBandColour (channel - 1, ownInstance (*b)) : look.accentColour;

    if (! b->isAudible())
        colour = colour.withMultipliedAlpha (0.3f);

    shape.setUsingNonZeroWinding (false);

    if (auto* option = b->getTypeParameter().getCurrentOption())
    {
        auto glyph = SVGIcon::getInstance()->getPath (option->getIconName());

        if (! glyph.isEmpty())
        {
            fit (glyph, 0.5f * w);
            shape.addPath (glyph);
        }
    }

    g.setColour (colour);

    if (b->isDynamicActive())
    {
        const float dashes[] = { 1.0f, 2.0f };
        juce::Path dashed;
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, shape, dashes, 2);
        g.fillPath (dashed);
    }
    else
    {
        g.fillPath (shape);
    }

    if (isSelected())
    {
        auto outline = makeShape (bounds.withSizeKeepingCentre (w - 3.0f, w - 3.0f));
        g.strokePath (outline, juce::PathStrokeType (2.0f));
        g.setColour (look.accentColour.withAlpha (0.5f));
        g.fillPath (outline);
    }
}

//==============================================================================
void EQBandGUIGraphic::mouseEnter (const juce::MouseEvent&)
{
    if (auto* b = band.get())
    {
        b->setHighlighted (true);

        if (isOn (*b, &EQScenes::getShowPopUpsParameter))
            EQPopup::showFor (b, this);
    }
}

void EQBandGUIGraphic::mouseExit (const juce::MouseEvent&)
{
    if (auto* b = band.get())
        b->setHighlighted (false);

    EQPopup::hide (1000);
}

bool EQBandGUIGraphic::hasMoved (const juce::MouseEvent& e)
{
    return e.getOffsetFromDragStart() != juce::Point<int>();
}

void EQBandGUIGraphic::setMonitoring (bool on, const juce::MouseEvent* e)
{
    auto* b = band.get();
    auto* s = scene.get();

    if (b == nullptr || s == nullptr)
        return;

    if (! isOn (*b, &EQScenes::getMonitorLegacyModeParameter))
    {
        if (on)
            s->startMonitoring();
        else
            s->stopMonitoring();

        if (on && e != nullptr && isOn (*b, &EQScenes::getMonitorFollowChannelParameter))
            s->getSwitches().listen.setForcedChannel ((int) b->getChannelParameter().getValue());
    }
    else if (on && e == nullptr)
    {
        b->setType (3, nullptr);
    }
    else if (on)
    {
        auto& gain = s->getGainParameter();
        const double raised = b->getGainParameter().getValue() + pressSceneGain + 6.0;

        if (raised != gain.getValue())
            gain.setValue (raised, nullptr, {}, true);
    }
}

void EQBandGUIGraphic::endMonitoring()
{
    auto* b = band.get();
    auto* s = scene.get();

    if (b == nullptr || s == nullptr)
        return;

    if (isOn (*b, &EQScenes::getMonitorLegacyModeParameter))
    {
        b->setType (pressType, nullptr);
        s->getGainParameter().setValue (pressSceneGain, nullptr, {}, true);
        b->getWidthParameter().setNormalisedValue (pressQ, nullptr, true);
    }
    else
    {
        s->getSwitches().listen.setForcedChannel (-1);
        s->stopMonitoring();
    }
}

void EQBandGUIGraphic::mouseDown (const juce::MouseEvent& e)
{
    auto* b = band.get();

    if (b == nullptr || scene == nullptr)
        return;

    pressGainValue = b->getGainParameter().getValue();
    pressFrequency = b->getFrequencyParameter().getValue();
    b->getWidthParameter().beginChange();
    b->getGainParameter().beginChange();
    b->getFrequencyParameter().beginChange();

    pressCentre = { getX() + getWidth() / 2, getY() + getHeight() / 2 };
    pressType = b->getCurrentType();
    pressSceneGain = scene->getGainParameter().getValue();
    pressQ = b->getWidthParameter().getNormalisedValue();
    pressed = true;
    movedAway = false;

    const bool monitor = e.mods.isAltDown() || e.mods.isMiddleButtonDown();

    if (! isOn (*b, &EQScenes::getMonitorLegacyModeParameter))
        setMonitoring (monitor, nullptr);
    else if (monitor)
        setMonitoring (true, nullptr);

    coDraggedBands.clear();

    if (e.mods.isAnyMouseButtonDown())
        if (auto* selection = getSelection(); selection != nullptr && ! selection->isSelected (b))
            selection->addToSelectionBasedOnModifiers (b, e.mods);

    if (e.originalComponent == this && isSelected())
        for (auto& h : selectedOthers())
            if (h != nullptr && h->getBand() != nullptr)
            {
                coDraggedBands.add (h->getBand());
                h->mouseDown (e.getEventRelativeTo (h));
            }
}

void EQBandGUIGraphic::mouseDrag (const juce::MouseEvent& e)
{
    auto* b = band.get();
    auto* s = scene.get();
    auto* parent = getParentComponent();

    if (b == nullptr || s == nullptr || parent == nullptr || ! pressed || ! e.mods.isAnyMouseButtonDown() || ! hasMoved (e))
        return;

    movedAway = true;
    const auto d = e.getOffsetFromDragStart();
    const double x = juce::jlimit (0.0, 1.0, (double) (pressCentre.x + d.x) / (double) juce::jmax (1, parent->getWidth() - 1));
    const double y = (double) (pressCentre.y + d.y) / (double) juce::jmax (1, parent->getHeight());
    double frequency = 0.0, gain = 0.0;
    s->positionToFrequencyAndGain (x, y, frequency, gain);

    const bool monitor = e.mods.isAltDown() || e.mods.isMiddleButtonDown();

    if (! isOn (*b, &EQScenes::getMonitorLegacyModeParameter))
        setMonitoring (monitor, &e);
    else if (monitor)
        setMonitoring (true, &e);

    b->sendChangeMessage();
    b->setGain (gain);

    // No EQ lock here: the engine builds the new design aside and swaps it in under its own locks,
    // and the audio thread takes the EQ lock for every block.
    if (x != b->getFrequencyParameter().getValue())
        b->getFrequencyParameter().setValue (x, nullptr, {}, true);

    if (e.originalComponent == this && isSelected())
        for (auto& h : selectedOthers())
            if (h != nullptr && coDraggedBands.contains (h->getBand()))
                h->mouseDrag (e.getEventRelativeTo (h));
}

void EQBandGUIGraphic::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<EQBandGUIGraphic> self (this);
    auto* b = band.get();

    if (b == nullptr || scene == nullptr || ! pressed)
        return;

    pressed = false;
    endMonitoring();

    if (hasMoved (e))
    {
        const bool original = e.originalComponent == this;
        auto* history = original ? HistorySource::beginTransaction ("drag band", this) : HistorySource::findHistory (this);
        b->getGainParameter().addUndoRecord (history, {});
        b->getFrequencyParameter().addUndoRecord (history, {});

        if (original && isSelected())
            for (auto& h : selectedOthers())
                if (h != nullptr)
                    h->mouseUp (e.getEventRelativeTo (h));

        return;
    }

    // A drag that came back to its starting pixel is a click: it leaves the band as it was, so
    // that no change is left without its undo step.
    if (movedAway)
    {
        b->getGainParameter().setValue (pressGainValue, nullptr, {}, true);
        b->getFrequencyParameter().setValue (pressFrequency, nullptr, {}, true);
    }

    // The other pressed handles end their monitoring too, which may sound another EQ's scene.
    if (e.originalComponent == this)
        for (auto& h : selectedOthers())
            if (h != nullptr && coDraggedBands.contains (h->getBand()))
                h->mouseUp (e.getEventRelativeTo (h));

    if (e.originalComponent != this)
        return;

    if (e.mods.isCtrlDown() || e.mods.isPopupMenu())
    {
        showBandMenu();
    }
    else if (e.mods.isMiddleButtonDown())
    {
        if (e.mods.isAltDown())
            b->setSoloed (! b->isSoloed());
        else
            b->setMuted (! b->isMuted());

        if (auto* s = scene.get())
            s->sendChangeMessage();
    }
}

void EQBandGUIGraphic::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* b = band.get();

    if (b == nullptr || ! e.mods.isLeftButtonDown() || hasMoved (e))
        return;

    auto* history = HistorySource::beginTransaction ("remove", this);
    b->removeFromScene (history);
}

void EQBandGUIGraphic::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* b = band.get();

    if (b == nullptr)
        return;

    const bool inverted = isOn (*b, &EQScenes::getInvertQWheelParameter);
    const double s = (e.mods.isAltDown() != inverted) ? -2.0 : 2.0;
    const double d = wheel.deltaY > 0.0f ? 1.0 : -1.0;
    auto& q = b->getWidthParameter();
    const double step = q.getDragStepSize (e.mods, true);
    auto* history = HistorySource::findHistory (this);

    if (history != nullptr && history->getUndoDescription() != "changeQ")
        history = HistorySource::beginTransaction ("changeQ", this);

    // As with the drag, the engine swaps the new design in itself; no EQ lock around the set.
    q.setValue ((double) (float) ((float) q.getValue() + (float) (s * d * step)), history, {}, true);

    if (e.originalComponent == this && isSelected())
        for (auto& h : selectedOthers())
            if (h != nullptr)
                h->mouseWheelMove (e.getEventRelativeTo (h), wheel);
}

//==============================================================================
void EQBandGUIGraphic::showBandMenu()
{
    auto* b = band.get();

    if (b == nullptr)
        return;

    juce::PopupMenu menu;
    menu.addItem (1, TRANS ("remove"), true, false, icon ("delete"));
    menu.addItem (2, TRANS ("duplicate"), true, false, icon ("duplicate"));
    menu.addItem (3, TRANS ("mirror"), true, false, icon ("mirrorY"));
    menu.addItem (4, TRANS ("enabled"), true, ! b->isMuted(), icon ("power"));
    menu.addSectionHeader (TRANS ("filter type"));
    b->getTypeParameter().addOptionsToMenu (menu, 100);
    menu.addSectionHeader (TRANS ("filter kind"));
    b->getLinearPhaseParameter().addOptionsToMenu (menu, 150);
    menu.addSectionHeader (TRANS ("target channel"));
    b->getChannelParameter().addOptionsToMenu (menu, 200);
    menu.addSectionHeader (TRANS ("track"));

    // What the menu acts on is taken now: the modal loop may deliver a rebuild that deletes this
    // handle, an undo that removes bands, or a registry change that shifts the instances' indices.
    const auto instances = EQInstanceList::getInstance()->getInstances();
    juce::Array<juce::WeakReference<EQScenes>> targets;
    auto* own = ownInstance (*b);
    juce::PopupMenu moveTo, copyTo;

    for (int k = instances.size(); --k >= 0;)
    {
        auto* i = instances.getUnchecked (k);
        moveTo.addItem (2000 + k, i->getName(), i != own, i == own);
        copyTo.addItem (1000 + k, i->getName(), true, i == own);
    }

    for (auto* i : instances)
        targets.add (i);

    menu.addSubMenu (TRANS ("move to"), moveTo);
    menu.addSubMenu (TRANS ("copy to"), copyTo);

    juce::Array<juce::WeakReference<EQSceneBand>> selectedBands, handleBands;

    if (auto* selection = getSelection())
        for (auto* item : *selection)
            if (auto* sb = dynamic_cast<EQSceneBand*> (item))
                selectedBands.add (sb);

    handleBands.add (b);

    for (auto& h : selectedOthers())
        handleBands.add (h->getBand());

    juce::Component::SafePointer<juce::Component> self (this), where (pane.getComponent());
    const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));

    auto* anchor = self != nullptr ? self.getComponent() : where.getComponent();

    if (result == 0 || anchor == nullptr)
        return;

    const auto surviving = [] (const juce::Array<juce::WeakReference<EQSceneBand>>& list)
    {
        juce::Array<EQSceneBand*> alive;

        for (auto& w : list)
            if (auto* x = w.get())
                alive.add (x);

        return alive;
    };

    // The items run without the EQ lock: removing, adding and setting parameters take the scene's
    // locks for their swaps only, and the designs they need are made before those.
    if (result == 1)
    {
        auto* history = HistorySource::beginTransaction ("remove", anchor);
        auto doomed = surviving (selectedBands);

        for (int k = doomed.size(); --k >= 0;)
            doomed.getUnchecked (k)->removeFromScene (history);
    }
    else if (result == 2)
    {
        auto* history = HistorySource::beginTransaction ("duplicate", anchor);
        auto copied = surviving (selectedBands);

        for (int k = copied.size(); --k >= 0;)
            copied.getUnchecked (k)->duplicate (copied.getUnchecked (k)->getOwnerList(), history);
    }
    else if (result == 3)
    {
        auto* history = HistorySource::beginTransaction ("mirror band(s)", anchor);

        for (auto* x : surviving (handleBands))
            x->getGainParameter().setValue (-x->getGainParameter().getValue(), history, {}, true);
    }
    else if (result == 4)
    {
        for (auto* x : surviving (handleBands))
            x->setMuted (! x->isMuted());
    }
    else if (result >= 1000)
    {
        const bool move = result >= 2000;
        auto* target = targets[result - (move ? 2000 : 1000)].get();

        if (target == nullptr || (move && target == own))
            return;

        auto* history = HistorySource::beginTransaction (move ? "move band" : "copy band", anchor);
        auto& targetScene = target->getScene();

        for (auto* x : surviving (handleBands))
        {
            // Made and set up aside, then moved into the list in one step.
            auto* copy = targetScene.createBand (true);
            copy->copyFrom (*x);
            copy->moveToList (&targetScene, -1, history);

            if (move)
                x->removeFromScene (history);
        }
    }
    else if (result >= 200)
    {
        auto* history = HistorySource::beginTransaction ("change channel", anchor);

        for (auto* x : surviving (handleBands))
            x->getChannelParameter().selectOptionFromMenu (result, 200, history);
    }
    else if (result >= 150)
    {
        auto* history = HistorySource::beginTransaction ("change kind", anchor);

        for (auto* x : surviving (handleBands))
            x->getLinearPhaseParameter().selectOptionFromMenu (result, 150, history);
    }
    else if (result >= 100)
    {
        auto* history = HistorySource::beginTransaction ("change type", anchor);

        for (auto* x : surviving (handleBands))
            x->getTypeParameter().selectOptionFromMenu (result, 100, history);
    }
}
