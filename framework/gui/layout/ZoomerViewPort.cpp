/*
 * Shows a zoomed content below an overview strip, where a box marks the visible part. Information
 * flows both ways: updateFromZoom places the box from the content's bounds, and applyToZoom turns
 * the box back into zooms and offsets for the Zoomer. The content's resulting move makes the
 * Zoomed send a change message, on which ZoomerViewPort places the box anew and refreshes the
 * picture. The strip holds a reference to the Zoomer and has to be destroyed before it.
 */
#include "framework/gui/layout/ZoomerViewPort.h"

#include "framework/gui/look/DrommelLook.h"

ZoomerNavigatorRect::ZoomerNavigatorRect (ZoomerNavigator& n, Zoomer& z)
    : navigator (n)
    , zoomer (z)
{
    border.setBorderThickness ({});
    addAndMakeVisible (border);
    // Drags on the border arrive in this class's handlers as well, with the border as their event
    // component.
    border.addMouseListener (this, true);
    setBufferedToImage (true);
}

ZoomerNavigatorRect::~ZoomerNavigatorRect()
{
    border.removeMouseListener (this);
}

void ZoomerNavigatorRect::updateFromZoom()
{
    auto* zoomed = zoomer.getZoomed();
    auto* content = zoomed != nullptr ? zoomed->getContent() : nullptr;

    if (content == nullptr || content->getWidth() <= 0 || content->getHeight() <= 0)
    {
        // With no content there is nothing to mark; the strip is repainted because its shading
        // depends on the box being visible.
        setVisible (false);
        navigator.repaint();
        return;
    }

    const auto sw = (float) navigator.getWidth(), sh = (float) navigator.getHeight();
    const auto cw = (float) content->getWidth(), ch = (float) content->getHeight();
    setVisible (true);
    // The box is to the strip what the view is to the content. For a strip of 200, a view of 300
    // and a content 600 wide at x = -150, the box starts at 50 and is 100 wide.
    setBounds (juce::roundToInt (-(float) content->getX() / cw * sw),
               juce::roundToInt (-(float) content->getY() / ch * sh),
               juce::roundToInt ((float) zoomed->getViewWidth() / cw * sw),
               juce::roundToInt ((float) zoomed->getViewHeight() / ch * sh));
    repaint();
    navigator.repaint();
}

void ZoomerNavigatorRect::applyToZoom()
{
    auto* zoomed = zoomer.getZoomed();

    if (zoomed == nullptr || getWidth() <= 0 || getHeight() <= 0 || zoomed->getViewWidth() <= 0 || zoomed->getViewHeight() <= 0)
        return;

    const auto sw = (float) navigator.getWidth(), sh = (float) navigator.getHeight();
    // The inverse of updateFromZoom: a box 100 wide in a strip of 200 gives zoom 2, capped by the
    // maximum. The second factor is 1 while the view is the Zoomer itself.
    const auto xzoom = juce::jmin (zoomed->getMaxXZoom(), sw / (float) getWidth()) * ((float) zoomer.getWidth() / (float) zoomed->getViewWidth());
    const auto yzoom = juce::jmin (zoomed->getMaxYZoom(), sh / (float) getHeight()) * ((float) zoomer.getHeight() / (float) zoomed->getViewHeight());

    zoomer.setXZoom (xzoom);
    zoomer.setYZoom (yzoom);
    // Box position 50 in a strip of 200 at zoom 2 gives offset -0.5. An axis with maximum 0 yields
    // zoom 0 here and is treated as 1.
    zoomer.setXOffset (-(xzoom != 0.0f ? xzoom : 1.0f) * (float) getX() / sw);
    zoomer.setYOffset (-(yzoom != 0.0f ? yzoom : 1.0f) * (float) getY() / sh);
    zoomer.applyZoomIfSized();
    navigator.repaint();
}

void ZoomerNavigatorRect::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    auto* zoomed = zoomer.getZoomed();

    if (zoomed == nullptr)
        return;

    const auto sw = navigator.getWidth(), sh = navigator.getHeight();

    // The box may not get smaller than the highest zoom allows: with a maximum of 4, a strip of
    // 200 keeps it at least 50 wide.
    if (zoomed->getMaxXZoom() >= 1.0f)
        bounds.setWidth (juce::jlimit (juce::jmin (sw, (int) ((float) sw / zoomed->getMaxXZoom())), sw, bounds.getWidth()));

    if (zoomed->getMaxYZoom() >= 1.0f)
        bounds.setHeight (juce::jlimit (juce::jmin (sh, (int) ((float) sh / zoomed->getMaxYZoom())), sh, bounds.getHeight()));

    // Giving the box the strip's proportions makes both zooms equal; the width decides and the
    // height follows.
    if (zoomed->isAspectLocked() && sw > 0 && sh > 0)
        bounds.setHeight (juce::roundToInt ((float) bounds.getWidth() * (float) sh / (float) sw));

    if (bounds.getRight() > sw)
        bounds.setX (sw - bounds.getWidth());

    if (bounds.getBottom() > sh)
        bounds.setY (sh - bounds.getHeight());

    // Done last, so a box too large for the strip keeps its left and top edges inside.
    bounds.setPosition (juce::jmax (0, bounds.getX()), juce::jmax (0, bounds.getY()));
}

void ZoomerNavigatorRect::paint (juce::Graphics& g)
{
    auto& look = *DrommelLook::getInstance();
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The box lies over the picture of the content: at normal zoom it spans all of it, so it only tints.
    look.fillRoundedRect (g, look.baseColour.withAlpha (0.25f), 0.0f, 0.0f, w, h, 5.0f);
    look.drawBevelledRect (g, juce::Colours::transparentWhite, 0.0f, 0.0f, w, h, 1.0f, 5.0f);
}

void ZoomerNavigatorRect::resized()
{
    border.setBounds (getLocalBounds());
}

void ZoomerNavigatorRect::mouseDown (const juce::MouseEvent& e)
{
    // Positions are taken relative to the strip, because the box itself moves under the pointer.
    const auto p = e.getEventRelativeTo (&navigator).getPosition();
    lastX = p.x;
    lastY = p.y;

    if (e.mods.isLeftButtonDown())
        dragger.startDraggingComponent (this, e);
}

void ZoomerNavigatorRect::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown())
    {
        // On the border the border itself resizes the box, with this as its constrainer.
        if (e.eventComponent == this)
            dragger.dragComponent (this, e, this);

        applyToZoom();
    }
    else if (e.mods.isRightButtonDown())
    {
        auto* zoomed = zoomer.getZoomed();
        auto* content = zoomed != nullptr ? zoomed->getContent() : nullptr;
        const auto p = e.getEventRelativeTo (&navigator).getPosition();
        // Vertical movement zooms horizontally and horizontal movement vertically, 1% per pixel:
        // 10 pixels up give an x factor of 1.1. The last position is renewed at each event, so the
        // factors apply step by step.
        const auto xFactor = (float) (lastY - p.y) * 0.01f + 1.0f;
        const auto yFactor = (float) (lastX - p.x) * 0.01f + 1.0f;
        lastX = p.x;
        lastY = p.y;

        if (content == nullptr || navigator.getWidth() <= 0 || navigator.getHeight() <= 0)
            return;

        // The pointer's place in the strip is scaled to the content: 50 of 200 is pixel 150 of a
        // content 600 wide.
        zoomer.zoomAt ((int) ((float) content->getWidth() * (float) p.x / (float) navigator.getWidth()),
                       (int) ((float) content->getHeight() * (float) p.y / (float) navigator.getHeight()),
                       xFactor,
                       yFactor);
    }
}

void ZoomerNavigatorRect::mouseMove (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void ZoomerNavigatorRect::mouseDoubleClick (const juce::MouseEvent&)
{
    if (auto* zoomed = zoomer.getZoomed())
        zoomed->resetZoom();

    // Places the box at once instead of waiting for the change message, which JUCE delivers
    // asynchronously.
    updateFromZoom();
}

//==============================================================================
ZoomerNavigator::ZoomerNavigator (Zoomer& z)
    : zoomer (z)
    , rect (*this, z)
{
    addAndMakeVisible (rect);
    zoomer.addChangeListener (this);
}

ZoomerNavigator::~ZoomerNavigator()
{
    zoomer.removeChangeListener (this);
}

void ZoomerNavigator::refreshImage()
{
    image.reset();

    // The returned picture is owned here; a null result leaves the strip without one.
    if (auto* zoomed = zoomer.getZoomed())
        if (getWidth() > 0 && getHeight() > 0)
            image.reset (zoomed->createOverviewImage (getWidth(), getHeight()));

    repaint();
}

void ZoomerNavigator::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || zoomer.getZoomed() == nullptr)
        return;

    // The box is centred on the click but passes through its checkBounds, so a click near an end
    // stops it at the strip's edge.
    rect.setBoundsForComponent (&rect, rect.getBounds().withCentre (e.getPosition()), false, false, false, false);
    rect.applyToZoom();
}

void ZoomerNavigator::resized()
{
    rect.updateFromZoom();
}

void ZoomerNavigator::paint (juce::Graphics& g)
{
    if (image != nullptr)
        g.drawImage (*image, getLocalBounds().toFloat());

    if (! rect.isVisible())
        return;

    const auto r = rect.getBounds();
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The four areas around the box do not overlap, since translucent black painted twice would be
    // darker there: left and right take the full height, top and bottom just the box's width.
    g.fillRect (0, 0, r.getX(), getHeight());
    g.fillRect (r.getX(), 0, r.getWidth(), r.getY());
    g.fillRect (r.getX(), r.getBottom(), r.getWidth(), getHeight() - r.getBottom());
    g.fillRect (r.getRight(), 0, getWidth() - r.getRight(), getHeight());
}

//==============================================================================
ZoomerViewPort::ZoomerViewPort()
    : navigator (std::make_unique<ZoomerNavigator> (zoomer))
{
    addAndMakeVisible (zoomer);
    addAndMakeVisible (*navigator);
    changeListenerCallback (nullptr);
}

ZoomerViewPort::~ZoomerViewPort()
{
    // The strip goes first, as it deregisters from the Zoomer; the later steps can then no longer
    // reach it.
    navigator.reset();

    // A loaned controller may have gone before the view; the Zoomer then no longer shows it.
    if (zoomed != nullptr && zoomer.getZoomed() == zoomed)
        zoomed->removeChangeListener (this);

    zoomed = nullptr;
    zoomer.setZoomed (nullptr, false);
}

void ZoomerViewPort::setZoomed (Zoomed* z, bool takeOwnership)
{
    // The listener is removed before the Zoomer switches over, because that may delete the old
    // Zoomed.
    if (zoomed != nullptr && zoomer.getZoomed() == zoomed)
        zoomed->removeChangeListener (this);

    zoomed = z;

    if (zoomed != nullptr)
        zoomed->addChangeListener (this);

    zoomer.setZoomed (z, takeOwnership);
    changeListenerCallback (nullptr);
}

void ZoomerViewPort::resized()
{
    const auto s = DrommelLook::getInstance()->iconSize;
    navigator->setBounds (0, 0, getWidth(), s);
    zoomer.setBounds (0, s, getWidth(), getHeight() - s);
    // Setting the bounds above has already resized the content, so the box is computed from its
    // new size.
    changeListenerCallback (nullptr);
}

void ZoomerViewPort::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Null once the destructor has released the strip.
    if (navigator == nullptr)
        return;

    auto& rect = navigator->getRect();
    rect.updateFromZoom();
    navigator->refreshImage();

    auto* shown = zoomer.getZoomed();
    // An axis that cannot be zoomed beyond 1 gets no border to grab, so the box cannot be
    // stretched along it.
    const auto vertical = shown != nullptr && shown->getMaxYZoom() > 1.0f ? 5 : 0;
    const auto horizontal = shown != nullptr && shown->getMaxXZoom() > 1.0f ? 5 : 0;
    rect.getBorder().setBorderThickness ({ vertical, horizontal, vertical, horizontal });
}
