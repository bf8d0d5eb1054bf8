/*
 * Turns wheel, drag and restore requests into bounds for a content component that lies inside a
 * Zoomer. Each request becomes two zooms and two offsets, which setValues limits and copies to the
 * attached Zoomer; applyZoom then computes pixel bounds from them and checkBounds keeps those over
 * the view. Panning runs the other way: the content is moved first and its offsets are read back
 * from where it ended up. Moves of the content are announced as change messages, so that listeners
 * can follow.
 */
#include "framework/gui/layout/Zoomed.h"

void RectComp::paint (juce::Graphics& g)
{
    g.drawRect (getLocalBounds(), 1);
}

//==============================================================================
std::function<bool()> Zoomed::isPanKeyDown = []
{ return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey); };

namespace
{
// A zoom read as 0 (a missing attribute, an unset copy) would divide the next step by zero.
float sanitisedZoom (float z)
{
    return std::isfinite (z) ? juce::jmax (1.0f, z) : 1.0f;
}

float sanitisedOffset (float o)
{
    // A positive offset would leave a gap before the content's left or top edge, so it becomes 0.
    return std::isfinite (o) ? juce::jmin (0.0f, o) : 0.0f;
}
} // namespace

Zoomed::Zoomed (juce::Component* c, bool listenToContent)
    : content (c)
    , listening (listenToContent)
{
    jassert (c != nullptr);

    // The listener also hears the content's nested children, so handlers convert event positions
    // to the content's coordinates before using them.
    if (listening)
        c->addMouseListener (this, true);

    c->addComponentListener (this);
}

Zoomed::~Zoomed()
{
    // Clearing both fields keeps the Zoomer from using or deleting this object again. When the
    // Zoomer itself does the deleting, it has detached first and this block is skipped.
    if (zoomer != nullptr && zoomer->zoomed == this)
    {
        zoomer->zoomed = nullptr;
        zoomer->ownsZoomed = false;
    }

    // The content is not owned and may already be gone, in which case the safe pointer is null.
    if (auto* c = content.getComponent())
    {
        if (listening)
            c->removeMouseListener (this);

        c->removeComponentListener (this);
        c->removeChildComponent (&rubberBand);
    }
}

// The maximum starts at 0, which leaves the axis unzoomed until a value of at least 1 is set. The
// current bounds stay as they are until the next applyZoom.
void Zoomed::setMaxXZoom (float newMax)
{
    if (newMax != maxXZoom)
    {
        maxXZoom = newMax;
        sendChangeMessage();
    }
}

void Zoomed::setMaxYZoom (float newMax)
{
    if (newMax != maxYZoom)
    {
        maxYZoom = newMax;
        sendChangeMessage();
    }
}

float Zoomed::getXZoom() const { return zoomer != nullptr ? zoomer->xzoom : xzoom; }
float Zoomed::getYZoom() const { return zoomer != nullptr ? zoomer->yzoom : yzoom; }
float Zoomed::getXOffset() const { return zoomer != nullptr ? zoomer->xoff : xoff; }
float Zoomed::getYOffset() const { return zoomer != nullptr ? zoomer->yoff : yoff; }

// Both copies are written, so the own values remain usable after the Zoomer is detached.
void Zoomed::setValues (float newXZoom, float newYZoom, float newXOff, float newYOff)
{
    xzoom = sanitisedZoom (newXZoom);
    yzoom = sanitisedZoom (newYZoom);
    xoff = sanitisedOffset (newXOff);
    yoff = sanitisedOffset (newYOff);

    if (zoomer != nullptr)
    {
        zoomer->xzoom = xzoom;
        zoomer->yzoom = yzoom;
        zoomer->xoff = xoff;
        zoomer->yoff = yoff;
    }
}

// The view is the content's parent, normally the Zoomer; without a parent the size is 0, which
// callers test before dividing.
int Zoomed::getViewWidth() const
{
    auto* c = content.getComponent();
    return c != nullptr && c->getParentComponent() != nullptr ? c->getParentComponent()->getWidth() : 0;
}

int Zoomed::getViewHeight() const
{
    auto* c = content.getComponent();
    return c != nullptr && c->getParentComponent() != nullptr ? c->getParentComponent()->getHeight() : 0;
}

juce::Image* Zoomed::createOverviewImage (int, int)
{
    return nullptr;
}

void Zoomed::zoomAt (int x, int y, bool notify, float xFactor, float yFactor)
{
    auto* c = content.getComponent();

    if (c == nullptr)
        return;

    const auto oldX = sanitisedZoom (getXZoom());
    const auto oldY = sanitisedZoom (getYZoom());

    // An axis whose maximum is below 1 is not zoomed at all, rather than set to that maximum.
    const auto newZoom = [] (float old, float factor, float maximum)
    { return maximum < 1.0f ? old : juce::jmin (juce::jmax (old * factor, 1.0f), maximum); };

    const auto newX = newZoom (oldX, xFactor, getMaxXZoom());
    const auto newY = newZoom (oldY, yFactor, getMaxYZoom());

    if (newX == oldX && newY == oldY)
        return;

    // The pointer's fraction of the content, scaled back to pixels; a content of 1 px or less has
    // no span to divide by.
    const auto scaledPoint = [] (int p, int extent)
    { return extent > 1 ? juce::roundToInt ((float) p / (float) (extent - 1) * (float) extent) : p; };

    // Growing the content pushes the pointed-at pixel away by its distance from the edge times the
    // growth, so the content moves back by that much. With a content and view 400 wide at x = 0,
    // zooming from 1 to 1.5 at point 100 gives dx = -50: the point now lies at 150 in the content
    // and still at 100 in the view.
    const auto dx = -juce::roundToInt ((newX / oldX - 1.0f) * (float) scaledPoint (x, c->getWidth()));
    const auto dy = -juce::roundToInt ((newY / oldY - 1.0f) * (float) scaledPoint (y, c->getHeight()));

    const auto vw = getViewWidth(), vh = getViewHeight();
    // Offsets are stored in view units, so -50 in a view of 400 becomes -0.125. Without a view
    // size the old offset is kept.
    const auto newXOff = vw > 0 ? (float) (c->getX() + dx) / (float) vw : getXOffset();
    const auto newYOff = vh > 0 ? (float) (c->getY() + dy) / (float) vh : getYOffset();
    setValues (newX, newY, newXOff, newYOff);

    applyZoom();

    // The flag governs just the Zoomer's message; the content's change of bounds is announced by
    // componentMovedOrResized regardless.
    if (zoomer != nullptr && notify)
        zoomer->sendChangeMessage();
}

void Zoomed::applyZoom()
{
    auto* c = content.getComponent();

    if (zoomer == nullptr || c == nullptr)
        return;

    // On a fixed axis the content's own extent takes the place of the view's and no zoom is
    // applied to it.
    const auto xFixed = getMaxXZoom() < 1.0f, yFixed = getMaxYZoom() < 1.0f;
    const auto w = xFixed ? c->getWidth() : getViewWidth();
    const auto h = yFixed ? c->getHeight() : getViewHeight();

    // Before the view has been laid out the content is left alone; the stored values take effect
    // when the Zoomer is resized.
    if (w <= 0 || h <= 0)
        return;

    const auto x = (int) (getXOffset() * (float) w);
    const auto y = (int) (getYOffset() * (float) h);
    auto width = xFixed ? w : juce::roundToInt (juce::jmin (getMaxXZoom(), getXZoom()) * (float) w);
    auto height = yFixed ? h : juce::roundToInt (juce::jmin (getMaxYZoom(), getYZoom()) * (float) h);

    // The bounds pass through checkBounds before they are set. In a view 300 wide, zoom 2 and
    // offset -0.5 ask for x = -150 and width 600.
    setBoundsForComponent (c, { x, y, juce::jmax (width, w), juce::jmax (height, h) }, false, false, false, false);
}

void Zoomed::resetZoom()
{
    setValues (1.0f, 1.0f, 0.0f, 0.0f);
    applyZoom();
}

// Used for applyZoom and for every pan step. The size is settled first because the allowed
// position depends on it.
void Zoomed::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    const auto zw = zoomer != nullptr ? zoomer->getWidth() : getViewWidth();
    const auto zh = zoomer != nullptr ? zoomer->getHeight() : getViewHeight();

    if (getMaxXZoom() >= 1.0f)
        bounds.setWidth (juce::jmax (bounds.getWidth(), getViewWidth()));

    if (getMaxYZoom() >= 1.0f)
        bounds.setHeight (juce::jmax (bounds.getHeight(), getViewHeight()));

    // A content that fits is pinned to 0. A larger one may move until its far edge meets the
    // view's: 600 in a view of 300 allows x from -300 to 0.
    bounds.setX (bounds.getWidth() <= zw ? 0 : juce::jlimit (zw - bounds.getWidth(), 0, bounds.getX()));
    bounds.setY (bounds.getHeight() <= zh ? 0 : juce::jlimit (zh - bounds.getHeight(), 0, bounds.getY()));
}

juce::XmlElement* Zoomed::createXml (const juce::String& tagName) const
{
    auto* xml = new juce::XmlElement (tagName);
    xml->setAttribute ("xzoom", (double) getXZoom());
    xml->setAttribute ("yzoom", (double) getYZoom());
    xml->setAttribute ("xoff", (double) getXOffset());
    xml->setAttribute ("yoff", (double) getYOffset());
    return xml;
}

void Zoomed::restoreFromXml (const juce::XmlElement& xml)
{
    // Missing attributes fall back to an unzoomed content at the origin, and setValues limits
    // whatever was read.
    setValues ((float) xml.getDoubleAttribute ("xzoom", 1.0),
               (float) xml.getDoubleAttribute ("yzoom", 1.0),
               (float) xml.getDoubleAttribute ("xoff", 0.0),
               (float) xml.getDoubleAttribute ("yoff", 0.0));

    if (zoomer != nullptr && zoomer->getWidth() > 0 && zoomer->getHeight() > 0)
    {
        applyZoom();
        zoomer->sendClassMessage (changedMessage);
    }
}

//==============================================================================
void Zoomed::mouseDown (const juce::MouseEvent& e)
{
    auto* c = content.getComponent();

    if (c == nullptr || ! (e.mods.isMiddleButtonDown() || isPanKeyDown()))
        return;

    if (e.mods.isCtrlDown())
    {
        const auto p = e.getEventRelativeTo (c).getPosition();
        rubberStartX = p.x;
        rubberStartY = p.y;
        rubberBand.setVisible (false);
        // Added invisible, so that the frame does not show at its old bounds; the first drag gives
        // it new ones.
        c->addChildComponent (rubberBand);
    }
    else
    {
        c->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        dragger.startDraggingComponent (c, e);
    }
}

void Zoomed::mouseDrag (const juce::MouseEvent& e)
{
    auto* c = content.getComponent();

    if (c != nullptr && zoomer != nullptr && (e.mods.isMiddleButtonDown() || isPanKeyDown()))
    {
        if (e.mods.isCtrlDown())
        {
            const auto p = e.getEventRelativeTo (c).getPosition();
            // The two points are opposite corners in either order, so dragging up or left works
            // too.
            rubberBand.setBounds (juce::Rectangle<int> (juce::Point<int> (rubberStartX, rubberStartY), p));
            rubberBand.setVisible (true);
        }
        else
        {
            panStep (e.getEventRelativeTo (c));
        }
    }

    sendChangeMessage();
}

void Zoomed::panStep (const juce::MouseEvent& e)
{
    auto* c = content.getComponent();
    // Passing this as the constrainer sends the move through checkBounds, so the position read
    // back below is already limited.
    dragger.dragComponent (c, e, this);

    const auto vw = getViewWidth(), vh = getViewHeight();
    const auto oldX = getXOffset(), oldY = getYOffset();
    const auto newX = vw > 0 ? (float) c->getX() / (float) vw : oldX;
    const auto newY = vh > 0 ? (float) c->getY() / (float) vh : oldY;
    setValues (getXZoom(), getYZoom(), newX, newY);

    // Pushing against an edge leaves the offsets unchanged and sends nothing from the Zoomer.
    if (zoomer != nullptr && (getXOffset() != oldX || getYOffset() != oldY))
        zoomer->sendChangeMessage();
}

void Zoomed::mouseUp (const juce::MouseEvent&)
{
    if (auto* c = content.getComponent())
    {
        c->setMouseCursor (juce::MouseCursor::NormalCursor);
        c->removeChildComponent (&rubberBand);
    }

    rubberBand.setVisible (false);
}

void Zoomed::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* c = content.getComponent();

    if (c == nullptr)
        return;

    const auto p = e.getEventRelativeTo (c).getPosition();
    // A wheel delta of 0.1 enlarges by 1.1 and -0.1 shrinks by 0.9. A delta of 0 gives factor 1,
    // at which zoomAt returns early. Shift selects the vertical axis.
    const auto f = wheel.deltaY + 1.0f;

    if (e.mods.isShiftDown())
        zoomAt (p.x, p.y, true, 1.0f, f);
    else
        zoomAt (p.x, p.y, true, f, 1.0f);

    sendChangeMessage();
}

void Zoomed::componentMovedOrResized (juce::Component&, bool, bool)
{
    sendChangeMessage();
}

//==============================================================================
Zoomer::~Zoomer()
{
    // An owned Zoomed goes with its view; one shown on loan is only let go.
    auto* owned = ownsZoomed ? zoomed : nullptr;
    // detach clears the pointer and the ownership flag, hence the copy taken above. It has to run
    // before the delete, so that the destructor of the Zoomed finds no Zoomer to update.
    detach();
    delete owned;
}

void Zoomer::detach()
{
    if (zoomed == nullptr)
        return;

    // The content is taken out of the view but not deleted; a Zoomed does not own it.
    if (auto* c = zoomed->getContent())
        removeChildComponent (c);

    zoomed->setZoomer (nullptr);
    zoomed = nullptr;
    ownsZoomed = false;
}

void Zoomer::setZoomed (Zoomed* z, bool takeOwnership)
{
    // Passing the current Zoomed again changes nothing, its ownership included.
    if (z == zoomed)
        return;

    auto* owned = ownsZoomed ? zoomed : nullptr;
    detach();
    delete owned;

    if (z == nullptr)
    {
        sendClassMessage (changedMessage);
        return;
    }

    ownsZoomed = takeOwnership;
    zoomed = z;

    if (auto* c = z->getContent())
        addAndMakeVisible (c);

    // From here on the getters of z read this Zoomer's values, so the new content appears at the
    // zoom and position the view already has.
    z->setZoomer (this);
    z->applyZoom();
    sendClassMessage (changedMessage);
    sendChangeMessage();
}

void Zoomer::zoomAt (int x, int y, float xFactor, float yFactor)
{
    if (zoomed != nullptr)
        zoomed->zoomAt (x, y, true, xFactor, yFactor);
}

void Zoomer::applyZoomIfSized()
{
    if (zoomed != nullptr && getWidth() > 0 && getHeight() > 0)
        zoomed->applyZoom();
}

void Zoomer::resized()
{
    // Zoom and offset are relative to the view, so the content scales with it: at zoom 2 and
    // offset -0.5, widening from 300 to 400 takes the content from x = -150, width 600 to x =
    // -200, width 800.
    if (zoomed != nullptr)
        zoomed->applyZoom();

    repaint();
}
