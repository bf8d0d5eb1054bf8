/*
 * Shows one marker as a handle and turns drags on it into fractions of the parent's width. A drag
 * writes only to the marker; the marker's change message then puts the handle in its place through
 * changeListenerCallback. mouseDown keeps the old position, from which mouseDrag measures and
 * mouseUp builds the undo step. The marker is held weakly, so the methods check that it still
 * exists.
 */
#include "framework/gui/audio/MarkerGUI.h"

#include "framework/audiodata/CopyableUndoableAction.h"
#include "framework/audiodata/Loop.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"

MarkerGUI::MarkerGUI (Marker* m, int offset)
    : lineOffset (offset)
    , marker (m)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    setRepaintsOnMouseActivity (true);

    if (m != nullptr)
    {
        m->addChangeListener (this);
        setVisible (m->isMarkerVisible());
        setComponentID (m->getName());
    }
}

MarkerGUI::~MarkerGUI()
{
    if (auto* m = marker.get())
        m->removeChangeListener (this);
}

void MarkerGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* m = marker.get();

    if (m == nullptr)
        return;

    setVisible (m->isMarkerVisible());
    updatePosition();
    setComponentID (m->getName());
}

void MarkerGUI::updatePosition()
{
    auto* m = marker.get();
    auto* parent = getParentComponent();

    if (m == nullptr || parent == nullptr)
        return;

    // In a parent 400 wide, position 0.75 rounds 299.25 to 299; with a line offset of 9 the handle
    // starts at 290 and its line still stands at 299. Width − 1 puts position 1 on the last
    // visible column.
    const auto x = juce::roundToInt ((float) (m->getPosition() * (parent->getWidth() - 1))) - lineOffset;
    setBounds (x, getY(), handleWidth, parent->getHeight());
}

void MarkerGUI::paint (juce::Graphics& g)
{
    auto* m = marker.get();

    if (m == nullptr)
        return;

    auto& look = *DrommelLook::getInstance();
    const auto w = getWidth(), h = getHeight();

    if (isMouseButtonDown())
        g.fillAll (look.accentColour.withAlpha (0.05f));

    g.setColour (look.accentColour);
    g.drawVerticalLine (lineOffset, 0.0f, (float) h);
    g.fillRect (0, h - w, w, w);

    // A name that needs a font under 9 px to fit the handle is left to the hover help.
    const juce::Font least (9.0f);

    // Of the handle's 10 pixels, 6 are left for the name.
    if (least.getStringWidthFloat (m->getName()) <= (float) (w - 4))
    {
        g.setColour (look.textColour);
        look.drawTextInBox (g, m->getName(), juce::Rectangle<int> (0, h - 10, w, 10).toFloat(), juce::Justification::centred, 0.0f, 9.0f);
    }
}

void MarkerGUI::mouseDown (const juce::MouseEvent&)
{
    toFront (false);

    if (auto* m = marker.get())
        positionAtMouseDown = (float) m->getPosition();
}

void MarkerGUI::mouseDrag (const juce::MouseEvent& e)
{
    auto* m = marker.get();
    auto* parent = getParentComponent();

    // Over no width there is no position to drag to, and the engine reads the needle's.
    if (m == nullptr || parent == nullptr || parent->getWidth() <= 0)
        return;

    m->setSnapToPart (e.mods.isRightButtonDown());
    // Counted from the press rather than from the last event, so rounding does not add up: 0.5
    // dragged 40 pixels to the right over 400 gives 0.6.
    m->setPosition (true, positionAtMouseDown + (float) e.getDistanceFromDragStartX() / (float) parent->getWidth());
}

void MarkerGUI::mouseUp (const juce::MouseEvent& e)
{
    // The loop's listeners and the message below may delete the marker, so this weak reference is
    // tested again after each of them.
    juce::WeakReference<Marker> m (marker);

    if (m == nullptr)
        return;

    if (auto* loop = m->getLoop())
        loop->notifyMarkerReleased (m.get(), e);

    if (m == nullptr)
        return;

    m->sendClassMessage (ClassMessageBroadcaster::gestureFinishedMessage);

    auto* history = HistorySource::findHistory (this);

    if (m == nullptr || history == nullptr || ! m->isMarkerUndoable())
        return;

    // A marker that is not undoable has announced its release but records nothing. This scratch
    // marker carries the position from before the drag.
    Marker before;
    before.setPosition (true, positionAtMouseDown);
    history->startTransaction ("marker change");
    history->perform (new CopyableUndoableAction<Marker> (*m, before, *m));
}
