/*
 * Shows a region as a bar that can be dragged, with two marker handles beside it in the loop view.
 * Region changes arrive in changeListenerCallback, which places the view and its handles and
 * follows the region's enabled state. A press stores the start, a drag moves the region from
 * there, and the release records both states for undo. The handles are owned here although the
 * loop view is their parent, so they go when this view goes.
 */
#include "framework/gui/audio/RegionGUI.h"

#include "framework/audiodata/CopyableUndoableAction.h"
#include "framework/audiodata/Loop.h"
#include "framework/gui/audio/LoopGUI.h"
#include "framework/gui/help/DocTool.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"

RegionGUI::RegionGUI (Region* r, LoopGUI* view)
    : region (r)
    , loopView (view)
{
    setEnabled (r == nullptr || r->isEnabled());

    if (r != nullptr)
    {
        r->addChangeListener (this);
        setComponentID (r->getName());
        startHandle = std::make_unique<RegionStartMarkerGUI> (&r->getStartMarker());
        endHandle = std::make_unique<RegionEndMarkerGUI> (&r->getEndMarker());
    }
    else
    {
        // Handles without a marker stand in, so that the other methods and the getters can
        // dereference both pointers unchecked.
        startHandle = std::make_unique<MarkerGUI> (nullptr);
        endHandle = std::make_unique<MarkerGUI> (nullptr);
    }

    for (auto* handle : { startHandle.get(), endHandle.get() })
    {
        if (view != nullptr)
            view->addChildComponent (handle, -1);

        // Replaces the visibility each handle took from its marker: a disabled region shows
        // neither.
        handle->setVisible (isEnabled());
        // Keeps the handles within reach when a pressed region view comes to the front.
        handle->setAlwaysOnTop (true);
    }

    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::LeftEdgeResizeCursor);
    setRepaintsOnMouseActivity (true);
    toBack();
}

RegionGUI::~RegionGUI()
{
    if (auto* r = region.get())
        r->removeChangeListener (this);
}

void RegionGUI::updatePosition()
{
    auto* r = region.get();
    auto* parent = getParentComponent();

    if (r != nullptr && parent != nullptr)
    {
        const auto w = (float) parent->getWidth();
        // Start 0.25 and length 0.5 in a parent 400 wide give x = 100 and a width of 200. The
        // factor is the full width here, while the handles use width − 1.
        setBounds (juce::roundToInt (r->getStart() * w), getY(), juce::roundToInt (r->getLength() * w), parent->getHeight());
    }

    startHandle->updatePosition();
    endHandle->updatePosition();
}

void RegionGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updatePosition();

    if (auto* r = region.get())
    {
        setComponentID (r->getName());
        setEnabled (r->isEnabled());
        startHandle->setVisible (r->isEnabled());
        endHandle->setVisible (r->isEnabled());
    }
}

bool RegionGUI::hitTest (int, int y)
{
    // Presses outside the bar pass through to what lies beneath, so the wave stays clickable under
    // a region.
    return isFirst ? y < barHeight : y > getHeight() - barHeight;
}

void RegionGUI::paint (juce::Graphics& g)
{
    auto* r = region.get();

    if (r == nullptr)
        return;

    auto& look = *DrommelLook::getInstance();
    const auto barY = getBarY();

    if (isMouseButtonDown() && isEnabled())
    {
        g.setColour (juce::Colours::black.withAlpha (0.05f));
        g.fillAll();
    }
    else if (flash > 0.0f)
    {
        g.setColour (look.accentColour.withAlpha (flash));
        g.fillAll();
    }

    g.setColour (isEnabled() ? look.accentColour : look.accentColour.withAlpha (0.5f));
    g.fillRect (0, barY, getWidth(), barHeight);

    // The handles cover both ends of the bar: of 100 pixels, 80 remain for the title, and at 20 or
    // less it is left out.
    const auto labelWidth = getWidth() - startHandle->getWidth() - endHandle->getWidth();

    if (labelWidth > 0)
    {
        // Black on the accent blue: white there stands out only about 3:1. The look's font for the
        // bar would be 8 px; 9 still fits it.
        g.setColour (look.blackColour);
        g.setFont (look.getFontForHeight ((float) barHeight).withHeight (9.0f));
        // Its help title reads as words ("Playback region"); the name is an identifier.
        const auto title = DocTool::getInstance()->getHelpTitle (r->getName());
        g.drawText (title.isNotEmpty() ? title : r->getName(), startHandle->getWidth(), barY, labelWidth, barHeight, juce::Justification::centred, true);
    }

    if (auto* loop = r->getLoop())
    {
        if (auto* listener = loop->getFirstListener())
        {
            g.setColour (look.accentColour);
            // The origin of g is this view's corner, whereas getBounds is in the loop view's
            // coordinates.
            listener->paintRegion (r, g, getBounds());
        }
    }
}

void RegionGUI::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    grabKeyboardFocus();
    toFront (false);

    if (auto* r = region.get())
        startAtMouseDown = r->getStart();
}

void RegionGUI::mouseDrag (const juce::MouseEvent& e)
{
    auto* r = region.get();
    auto* parent = getParentComponent();

    // Left button only: the loop view listens to this one and makes a right-drag its span
    // selection.
    if (r == nullptr || ! isEnabled() || ! e.mods.isLeftButtonDown() || parent == nullptr || parent->getWidth() <= 0)
        return;

    r->moveStartTo (startAtMouseDown + (float) e.getDistanceFromDragStartX() / (float) parent->getWidth());
}

void RegionGUI::mouseUp (const juce::MouseEvent& e)
{
    // The message below may delete the region, so this weak reference is tested again after it.
    juce::WeakReference<Region> r (region);

    if (r == nullptr)
        return;

    if (e.getDistanceFromDragStartX() != 0)
        r->sendClassMessage (ClassMessageBroadcaster::gestureFinishedMessage);

    auto* history = HistorySource::findHistory (this);

    if (r == nullptr || ! isEnabled() || history == nullptr)
        return;

    // The copy keeps the name too: an undo applies the copy's name along with its span.
    Region before;
    before.setName (r->getName());
    before.setStart (false, startAtMouseDown);
    // Dragging the bar does not resize the span, so the current length is also the old one.
    before.setLength (false, r->getLength());
    history->startTransaction ("region change");
    history->perform (new CopyableUndoableAction<Region> (*r, before, *r));
}
