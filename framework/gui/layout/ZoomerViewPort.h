#pragma once

#include "framework/gui/layout/Zoomed.h"

class ZoomerNavigator;

/** The navigator's box: marks the visible part of the content; dragged, resized on the axes that
    zoom, right-dragged to zoom, double-clicked to reset. */
class ZoomerNavigatorRect : public juce::ComponentBoundsConstrainer,
                            public juce::Component
{
public:
    ZoomerNavigatorRect (ZoomerNavigator& navigator, Zoomer& zoomer);
    ~ZoomerNavigatorRect() override;

    /** Takes the bounds of the visible part of the content; hidden without a content. */
    void updateFromZoom();

    /** Sets the zoom from the box's bounds within the strip. */
    void applyToZoom();

    juce::ResizableBorderComponent& getBorder() { return border; }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    int lastY = 0, lastX = 0;
    ZoomerNavigator& navigator;
    Zoomer& zoomer;
    juce::ResizableBorderComponent border { this, this };
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE (ZoomerNavigatorRect)
};

/** The overview strip over a Zoomer: everything outside the box is darkened. */
class ZoomerNavigator : public juce::ChangeListener,
                        public juce::ChangeBroadcaster,
                        public juce::Component
{
public:
    explicit ZoomerNavigator (Zoomer& zoomer);
    ~ZoomerNavigator() override;

    /** Asks the content for a new overview picture of the strip's size. */
    void refreshImage();

    ZoomerNavigatorRect& getRect() { return rect; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}

private:
    std::unique_ptr<juce::Image> image;
    Zoomer& zoomer;
    ZoomerNavigatorRect rect;

    JUCE_DECLARE_NON_COPYABLE (ZoomerNavigator)
};

/** A Zoomer under a navigator strip one icon high. */
class ZoomerViewPort : public juce::Component,
                       public juce::ChangeListener,
                       public juce::ComponentListener
{
public:
    ZoomerViewPort();
    ~ZoomerViewPort() override;

    void setZoomed (Zoomed* z, bool takeOwnership);

    Zoomer& getZoomer() { return zoomer; }
    ZoomerNavigator& getNavigator() { return *navigator; }

    void resized() override;

    /** Renews the box, the overview and the box's borders. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    Zoomer zoomer;
    std::unique_ptr<ZoomerNavigator> navigator;
    Zoomed* zoomed = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ZoomerViewPort)
};
