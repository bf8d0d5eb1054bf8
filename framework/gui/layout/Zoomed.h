#pragma once

#include "framework/model/ClassMessageBroadcaster.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Zoomer;

/** The frame drawn during a control-drag of a zoomed content. */
class RectComp : public juce::Component
{
public:
    RectComp() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override;
};

/** Zooms and pans a content component inside its view (a Zoomer). Zooms are the content's size in
    multiples of the view's size (at least 1), offsets its position in units of the view's size (0 or
    below). A maximum below 1 leaves that axis alone: the content keeps its own extent there. While a
    Zoomer is attached, its copy of the four values is the one that counts. */
class Zoomed : public juce::MouseListener,
               public juce::ComponentListener,
               public juce::ChangeBroadcaster,
               public juce::ChangeListener,
               public ClassMessageBroadcaster,
               public juce::ComponentBoundsConstrainer
{
public:
    Zoomed (juce::Component* content, bool listenToContent);
    ~Zoomed() override;

    void setMaxXZoom (float newMax);
    void setMaxYZoom (float newMax);
    void setZoomer (Zoomer* z) { zoomer = z; }
    Zoomer* getZoomer() const { return zoomer; }
    juce::Component* getContent() const { return content.getComponent(); }

    float getXZoom() const;
    float getYZoom() const;
    float getXOffset() const;
    float getYOffset() const;

    /** Zooms by the factors around the content point (x, y), which stays under the pointer. */
    void zoomAt (int x, int y, bool notify, float xFactor, float yFactor);

    /** Gives the content the bounds the four values ask for (nothing without a Zoomer). */
    void applyZoom();
    void resetZoom();

    /** A new element with "xzoom", "yzoom", "xoff", "yoff"; owned by the caller. */
    juce::XmlElement* createXml (const juce::String& tagName) const;
    void restoreFromXml (const juce::XmlElement& xml);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    virtual float getMaxYZoom() const { return maxYZoom; }
    virtual float getMaxXZoom() const { return maxXZoom; }
    virtual int getViewWidth() const;
    virtual int getViewHeight() const;
    virtual bool isAspectLocked() const { return false; }
    /** A picture of the whole content for the overview strip, owned by the caller; none here. */
    virtual juce::Image* createOverviewImage (int width, int height);

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;

    /** Whether the space key is held, which pans like the middle button; replaceable for tests. */
    static std::function<bool()> isPanKeyDown;

private:
    void setValues (float newXZoom, float newYZoom, float newXOff, float newYOff);
    void panStep (const juce::MouseEvent& e);

    float xoff = 0.0f, yoff = 0.0f;
    float xzoom = 1.0f, yzoom = 1.0f;
    int rubberStartX = 0, rubberStartY = 0;
    RectComp rubberBand;
    juce::ComponentDragger dragger;
    juce::Component::SafePointer<juce::Component> content;
    Zoomer* zoomer = nullptr;
    float maxXZoom = 0.0f, maxYZoom = 0.0f;
    bool listening;

    friend class Zoomer;

    JUCE_DECLARE_NON_COPYABLE (Zoomed)
};

/** The view a zoomed content lies in; holds the values that count while a Zoomed is attached. */
class Zoomer : public juce::Component,
               public ClassMessageBroadcaster,
               public juce::ChangeListener,
               public juce::ChangeBroadcaster
{
public:
    Zoomer() = default;
    ~Zoomer() override;

    /** Shows z's content in place of the current one; the current Zoomed is deleted when owned. */
    void setZoomed (Zoomed* z, bool takeOwnership);
    Zoomed* getZoomed() const { return zoomed; }

    float getXOffset() const { return xoff; }
    float getYOffset() const { return yoff; }
    float getXZoom() const { return xzoom; }
    float getYZoom() const { return yzoom; }
    void setXOffset (float v) { xoff = v; }
    void setYOffset (float v) { yoff = v; }
    /** Zooms below 1 are raised to 1. */
    void setXZoom (float v) { xzoom = juce::jmax (1.0f, v); }
    void setYZoom (float v) { yzoom = juce::jmax (1.0f, v); }

    void zoomAt (int x, int y, float xFactor, float yFactor);
    void applyZoomIfSized();

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

private:
    void detach();

    float xoff = 0.0f, yoff = 0.0f;
    float yzoom = 1.0f, xzoom = 1.0f;
    Zoomed* zoomed = nullptr;
    bool ownsZoomed = false;

    friend class Zoomed;

    JUCE_DECLARE_NON_COPYABLE (Zoomer)
};
