/*
 * Keeps the band handles in step with the band reader and turns mouse gestures on the free area
 * into selections, new bands or a cleared selection. Each change message throws the handles away
 * and builds them anew. Presses reach the pane through the add-band area that fills it, so
 * positions are converted to the pane's coordinates. The lasso calls back into the pane for the
 * bands it covers and for the selection it edits.
 */
#include "modules/eq/gui/EQBandGraphDotPane.h"

#include "framework/fx/EQBandParameters.h"
#include "framework/model/HistorySource.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

EQBandGraphDotPane::EQBandGraphDotPane (EQScene* s, EQScenes* i)
    : scene (s)
    , instance (i != nullptr ? i : (s != nullptr ? s->getOwner() : nullptr))
{
    addArea = std::make_unique<EQAddAreaPane> (s, instance.get());
    addAndMakeVisible (*addArea);
    // The area covers the pane and receives the presses, so without this listener the mouse
    // methods below would not see them. The flag includes the area's nested children.
    addArea->addMouseListener (this, true);

    addChildComponent (lasso);
    // The lasso is drawn over the add-band area and must not take the mouse from it.
    lasso.setInterceptsMouseClicks (false, false);

    if (s != nullptr)
        s->addChangeListener (this);

    if (auto* r = getReader())
        r->addChangeListener (this);

    changeListenerCallback (nullptr);
}

EQBandGraphDotPane::~EQBandGraphDotPane()
{
    if (auto* s = scene.get())
        s->removeChangeListener (this);

    if (auto* r = getReader())
        r->removeChangeListener (this);

    if (addArea != nullptr)
        addArea->removeMouseListener (this);

    // Handles and area are destroyed here, while the pane's other members still exist.
    handles.clear();
    addArea.reset();
}

ListReadInterface* EQBandGraphDotPane::getReader() const
{
    if (auto* i = instance.get())
        if (auto* children = i->getChildren())
            return &children->getBandReader();

    return nullptr;
}

EQBandGUIGraphic* EQBandGraphDotPane::findHandle (const EQSceneBand* band) const
{
    for (auto* h : handles)
        if (h->getBand() == band)
            return h;

    return nullptr;
}

void EQBandGraphDotPane::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Every handle is deleted on any change, so a plain handle pointer must not be kept across a
    // change message.
    handles.clear();

    if (auto* r = getReader())
        for (int k = r->size(); --k >= 0;)
            if (auto* b = dynamic_cast<EQSceneBand*> (r->getItem (k)))
            {
                auto* h = new EQBandGUIGraphic (b, this, instance.get());
                addAndMakeVisible (h);
                h->changeListenerCallback (nullptr);
                handles.add (h);
            }

    repaint();
}

void EQBandGraphDotPane::resized()
{
    addArea->setBounds (getLocalBounds());
}

void EQBandGraphDotPane::findLassoItemsInArea (juce::Array<ListItem*>& results, const juce::Rectangle<int>& area)
{
    for (int k = handles.size(); --k >= 0;)
    {
        auto* h = handles.getUnchecked (k);
        // Only a 4 by 4 square at the middle has to lie inside the lasso. A 20 by 20 handle at
        // (100, 50) is tested with the square at (108, 58).
        const juce::Rectangle<int> centre (h->getX() + (h->getWidth() - 4) / 2, h->getY() + (h->getHeight() - 4) / 2, 4, 4);

        if (auto* b = h->getBand(); b != nullptr && area.contains (centre))
            results.add (b);
    }
}

juce::SelectedItemSet<ListItem*>& EQBandGraphDotPane::getLassoSelection()
{
    if (auto* r = getReader())
        return r->getSelection();

    // A reference has to be returned even without a reader; this set then stands in and selects
    // nothing on the graph.
    return spareSelection;
}

void EQBandGraphDotPane::mouseDown (const juce::MouseEvent& e)
{
    lasso.beginLasso (e.getEventRelativeTo (this), this);
    lassoing = true;
}

void EQBandGraphDotPane::mouseDrag (const juce::MouseEvent& e)
{
    if (lassoing)
        lasso.dragLasso (e.getEventRelativeTo (this));
}

void EQBandGraphDotPane::mouseUp (const juce::MouseEvent& e)
{
    const auto me = e.getEventRelativeTo (this);
    // This measures the distance at release, so a drag that returns to its starting point also
    // counts as a click.
    const bool still = me.getDistanceFromDragStart() == 0;

    if (lassoing)
    {
        lasso.endLasso();
        lassoing = false;
    }

    if (! still)
        return;

    if (me.mods.isCtrlDown() || me.mods.isPopupMenu())
    {
        const int type = BandTypeParameter::chooseTypeFromMenu();
        // The instance is read after the menu has returned, so one that was deleted while it was
        // open is seen as null. A negative type adds no band.
        auto* i = instance.get();

        if (type < 0 || i == nullptr || getWidth() <= 0 || getHeight() <= 0)
            return;

        // The scale of this pane's instance converts the position, but the band goes to the
        // focused instance.
        auto* focused = i->getChildren() != nullptr ? i->getChildren()->getFocusedInstance() : i;

        if (focused == nullptr)
            return;

        // Positions are shares of the pane: a click at 150 of 600 pixels gives 0.25.
        const double x = (double) me.x / (double) getWidth();
        double frequency = 0.0, gain = 0.0;
        i->getScene().positionToFrequencyAndGain (x, (double) me.y / (double) getHeight(), frequency, gain);
        focused->getScene().addBand (HistorySource::findHistory (this), type, x, gain);
        return;
    }

    // Shift and Command keep the selection, as they keep the starting selection of a lasso, so a
    // Shift double click on the add-band area adds its band to what was selected.
    if (! me.mods.isShiftDown() && ! me.mods.isCommandDown())
        getLassoSelection().deselectAll();

    if (auto* i = instance.get())
        i->getFennoxSettings().getAnalyserSettings().requestCurveReset();
}
