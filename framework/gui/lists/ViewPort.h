#pragma once

#include "framework/gui/widgets/IconButton.h"

class ViewPort;

/** The miniature of a view's whole content with the visible part as a bright thumb: a click puts
    the thumb there, a drag moves it, the wheel scrolls. It listens to the content (and everything
    in it) for moves, resizes and wheels. The miniature is taken anew, once per message-loop turn,
    when the content is resized or its rows change; a scroll only moves the thumb over it. */
class ViewPortNavigator : public juce::Component,
                          public juce::ComponentListener,
                          public juce::AsyncUpdater
{
public:
    explicit ViewPortNavigator (ViewPort* view);
    ~ViewPortNavigator() override;

    /** The visible part in the navigator's coordinates; empty without a sized content and view. */
    juce::Rectangle<float> getVisibleRect() const;

    const juce::Image& getSnapshot() const noexcept { return snapshot; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged (juce::Component&) override { triggerAsyncUpdate(); }

    /** Takes the snapshot and repaints. */
    void handleAsyncUpdate() override;

private:
    void takeSnapshot();

    juce::Component::SafePointer<ViewPort> viewPort;
    juce::Component::SafePointer<juce::Component> content;
    juce::Image snapshot;
    double dragStartY = 0.0, dragStartX = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewPortNavigator)
};

/** A view's scroll bar: an arrow at each end, repeating while held, and the navigator between them. */
class ViewPortScrollbar : public juce::Component,
                          public juce::Button::Listener
{
public:
    ViewPortScrollbar (ViewPort* view, int horizontal);
    ~ViewPortScrollbar() override;

    IconButton& getBackButton() noexcept { return backButton; }
    IconButton& getForwardButton() noexcept { return forwardButton; }
    ViewPortNavigator& getNavigator() noexcept { return navigator; }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void visibilityChanged() override;

    /** One step of 20 pixels of the content, back or forward. */
    void buttonClicked (juce::Button* button) override;

private:
    IconButton backButton;
    IconButton forwardButton;
    ViewPortNavigator navigator;
    juce::Component::SafePointer<ViewPort> viewPort;
    bool horizontal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewPortScrollbar)
};

/** Shows one owned content and scrolls it along one axis by a position from 0 to 1, with a bar at its
    side only while the content is longer than the view. Vertical views can fit their own height to
    the content up to a maximum. With a component ID and a UI-state source above, the positions and
    the maximum height are kept in the UI state. */
class ViewPort : public juce::Component,
                 public juce::ComponentListener,
                 public juce::AsyncUpdater,
                 public juce::ComponentBoundsConstrainer
{
public:
    enum Orientation
    {
        vertical = 0,
        horizontal = 1
    };

    /** Takes ownership of the content. */
    ViewPort (juce::Component* content, int orientation);
    ~ViewPort() override;

    juce::Component* getContent() const noexcept { return content.get(); }
    int getOrientation() const noexcept { return orientation; }
    double getScrollX() const noexcept { return scrollX; }
    double getScrollY() const noexcept { return scrollY; }

    /** Along the view's own axis. */
    double getScrollPosition() const noexcept { return orientation == horizontal ? scrollX : scrollY; }

    /** Its own width when horizontal, its own height when vertical. */
    int getViewExtent() const;

    double getScrollPixelsX() const;
    double getScrollPixelsY() const;

    /** Clamped to 0..1; a change is saved and laid out at once, an equal value does nothing. */
    void setScrollX (double position);
    void setScrollY (double position);
    void setScrollPosition (double position);

    /** 0 leaves the height to the parent; above 0 a vertical view takes the content's height up to it. */
    int getMaxHeight() const noexcept { return maxHeight; }
    void setMaxHeight (int newMaxHeight);

    /** Hidden until an owner that wants a user-resizable view shows it. */
    juce::ResizableEdgeComponent& getEdgeResizer() noexcept { return edgeResizer; }
    ViewPortScrollbar& getVerticalBar() noexcept { return *verticalBar; }
    ViewPortScrollbar& getHorizontalBar() noexcept { return *horizontalBar; }

    void parentHierarchyChanged() override;
    void resized() override;
    void resizeEnd() override;
    void resizeStart() override;
    void handleAsyncUpdate() override { layout(); }
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

private:
    void layout();
    void fitHeight();
    bool canKeepState() const;
    void saveState();
    void restoreState();

    double scrollY = 0.0, scrollX = 0.0;
    int orientation;
    int maxHeight = 0;
    bool resizing = false;
    bool stateRestored = false;
    juce::ResizableEdgeComponent edgeResizer;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<ViewPortScrollbar> verticalBar;
    std::unique_ptr<ViewPortScrollbar> horizontalBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewPort)
};
