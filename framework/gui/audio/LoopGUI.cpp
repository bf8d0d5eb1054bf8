/*
 * Keeps a view for each marker and region of a loop and turns mouse gestures over them into
 * fractions of the width. Attaching a loop registers this component as its view and change
 * listener, and a change message rebuilds the views. A right-drag runs through mouseDown,
 * mouseDrag and mouseUp, which share the selection fields, and ends in selectionMade; a double
 * click goes straight to the loop.
 */
#include "framework/gui/audio/LoopGUI.h"

#include "framework/gui/look/DrommelLook.h"

LoopGUI::LoopGUI (Loop* initial)
{
    setInterceptsMouseClicks (false, true);
    setLoop (initial);
}

LoopGUI::~LoopGUI()
{
    detach();
    regionViews.clear();
    markerViews.clear();
}

void LoopGUI::detach()
{
    if (auto* old = loop.get())
    {
        old->removeChangeListener (this);

        // Another view may have taken the loop over since; its registration has to stay.
        if (old->getView() == this)
            old->setView (nullptr);
    }

    loop = nullptr;
}

void LoopGUI::setLoop (Loop* newLoop)
{
    if (newLoop == loop.get())
        return;

    detach();
    loop = newLoop;

    if (newLoop != nullptr)
    {
        newLoop->setView (this);
        newLoop->addChangeListener (this);
    }

    rebuild();
}

void LoopGUI::rebuild()
{
    regionViews.clear();
    markerViews.clear();

    if (auto* l = loop.get())
    {
        for (int i = 0; i < l->getNumMarkers(); ++i)
        {
            auto* view = markerViews.add (new MarkerGUI (l->getMarker (i)));
            addAndMakeVisible (view);
            view->addMouseListener (this, true);
        }

        for (int i = 0; i < l->getNumRegions(); ++i)
        {
            auto* view = regionViews.add (new RegionGUI (l->getRegion (i), this));
            addAndMakeVisible (view);
            view->addMouseListener (this, false);
        }
    }

    resized();
}

void LoopGUI::resized()
{
    for (int i = markerViews.size(); --i >= 0;)
        markerViews.getUnchecked (i)->updatePosition();

    for (int i = regionViews.size(); --i >= 0;)
    {
        auto* view = regionViews.getUnchecked (i);
        view->setFirst (i == 0);
        view->updatePosition();
    }
}

void LoopGUI::paintOverChildren (juce::Graphics& g)
{
    if (! selecting)
        return;

    // A drag to the left has a negative width: start 120 and width -50 draw a frame 50 wide from x
    // = 70.
    const auto x = juce::jmin (selectionStart, selectionStart + selectionWidth);
    g.setColour (DrommelLook::getInstance()->textColour);
    g.drawRect (x, 0, std::abs (selectionWidth), getHeight(), 1);
}

void LoopGUI::mouseDown (const juce::MouseEvent& e)
{
    // Events come from the wave, the markers or the regions with their own origins, so the place
    // is converted to this layer.
    if (e.mods.isRightButtonDown())
        selectionStart = e.getEventRelativeTo (this).getMouseDownX();
}

void LoopGUI::mouseDrag (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    selecting = true;
    selectionWidth = e.getDistanceFromDragStartX();
    repaint();
}

void LoopGUI::mouseUp (const juce::MouseEvent& e)
{
    if (! selecting)
        return;

    selecting = false;
    repaint();

    // Over no width a span has no fraction, and no region of the engine may get one that is not finite.
    if (selectionWidth == 0 || getWidth() <= 0 || getHeight() <= 0)
        return;

    auto startX = selectionStart, width = selectionWidth;

    if (width < 0)
    {
        startX += width;
        width = -width;
    }

    const auto w = (float) getWidth();
    // In a view 400 wide, a drag from 300 by -200 has become x 100 and width 200, so 0.25 to 0.75.
    // What was dragged past an edge is cut off.
    const auto start = juce::jmax (0.0f, (float) startX / w);
    const auto end = juce::jmin (1.0f, (float) (startX + width) / w);
    auto* l = loop.get();
    const auto regions = l != nullptr ? l->getNumRegions() : 0;
    // With three regions over a height of 90, a release at y = 50 gives 50 × 3 / 90, row 1. A
    // release outside the view can give a row that has no region.
    const auto row = (int) ((float) e.getEventRelativeTo (this).y * (float) regions / (float) getHeight());

    selectionMade (row, start, end);
}

void LoopGUI::selectionMade (int, float start, float end)
{
    if (auto* l = loop.get())
        l->notifyRegionSelected (this, start, end);
}

void LoopGUI::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* l = loop.get();

    // At a width of 1 the divisor below would be 0.
    if (l == nullptr || getWidth() <= 1)
        return;

    // The inverse of a handle's place, round (position × (width − 1)): the right edge is 1.
    const auto x = e.getEventRelativeTo (this).position.x;
    l->notifyMarkerPlaced (this, juce::jlimit (0.0, 1.0, (double) x / (double) (getWidth() - 1)));
}
