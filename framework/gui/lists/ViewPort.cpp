/*
 * Scrolls one owned content component, with scroll positions from 0 to 1 instead of pixels. Bar
 * buttons, navigator drags and the wheel end in setScrollX or setScrollY, which save the state and
 * call layout; layout turns positions into content bounds and places the bars. When the content
 * changes size under a maxHeight, componentMovedOrResized calls fitHeight, which adapts the view's
 * height. Each navigator listens to the content as well, to renew its miniature and to hear the
 * wheel over it. Scroll positions and maxHeight are read from the UI state once, and written only
 * after that.
 */
#include "framework/gui/lists/ViewPort.h"

#include "framework/gui/layout/UIStateSource.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ParameterSlider.h"

namespace
{
bool startsOnParameterSlider (const juce::MouseEvent& e)
{
    // originalComponent is the component under the pointer, which can be a child of the slider.
    auto* c = e.originalComponent;
    return c != nullptr && (dynamic_cast<ParameterSlider*> (c) != nullptr || c->findParentComponentOfClass<ParameterSlider>() != nullptr);
}
} // namespace

//==============================================================================
ViewPortNavigator::ViewPortNavigator (ViewPort* view)
    : viewPort (view)
    , content (view != nullptr ? view->getContent() : nullptr)
{
    if (auto* c = content.getComponent())
    {
        c->addComponentListener (this);
        // With true, events of nested children arrive too, so the wheel also works over components
        // inside the content.
        c->addMouseListener (this, true);
    }

    takeSnapshot();
}

ViewPortNavigator::~ViewPortNavigator()
{
    if (auto* c = content.getComponent())
    {
        c->removeComponentListener (this);
        c->removeMouseListener (this);
    }
}

juce::Rectangle<float> ViewPortNavigator::getVisibleRect() const
{
    auto* view = viewPort.getComponent();
    auto* c = content.getComponent();

    if (view == nullptr || c == nullptr || c->getWidth() <= 0 || c->getHeight() <= 0 || view->getWidth() <= 0 || view->getHeight() <= 0)
        return {};

    // Navigator 100 high, content 400, view 200, scrolled by 80 pixels: y = 100 / 400 * 80 = 20
    // and h = 100 * 200 / 400 = 50. The products in w and h come first because an integer 200 /
    // 400 would be 0.
    const auto x = std::trunc (getWidth() / (double) c->getWidth() * std::trunc (view->getScrollPixelsX()));
    const auto y = std::trunc (getHeight() / (double) c->getHeight() * std::trunc (view->getScrollPixelsY()));
    const int w = getWidth() * view->getWidth() / c->getWidth();
    const int h = getHeight() * view->getHeight() / c->getHeight();
    return { (float) x, (float) y, (float) w, (float) h };
}

void ViewPortNavigator::mouseDown (const juce::MouseEvent& e)
{
    auto* view = viewPort.getComponent();

    if (view == nullptr)
        return;

    // Presses on the content arrive here as well and must not move the view. A press at 30 of 120
    // pixels sets the position to 0.25.
    if (e.eventComponent == this)
    {
        if (view->getOrientation() == ViewPort::horizontal)
        {
            if (getWidth() > 0)
                view->setScrollPosition (e.position.x / getWidth());
        }
        else if (getHeight() > 0)
        {
            view->setScrollPosition (e.position.y / getHeight());
        }
    }

    // Read after the jump, so that a drag goes on from the pressed place.
    dragStartY = view->getScrollY();
    dragStartX = view->getScrollX();
}

void ViewPortNavigator::mouseDrag (const juce::MouseEvent& e)
{
    auto* view = viewPort.getComponent();
    auto* c = content.getComponent();

    if (e.eventComponent != this || view == nullptr || c == nullptr || e.getDistanceFromDragStart() == 0)
        return;

    // The thumb follows the pointer: one navigator pixel is k content pixels.
    if (getHeight() != 0 && c->getHeight() != view->getHeight())
    {
        // Content 1000, view 200, navigator 100: k = 10, and 8 pixels of drag add 80 / 800 = 0.1
        // to the position at the press. The test above keeps the divisor from being 0; setScrollY
        // limits the result.
        const int k = c->getHeight() / getHeight();
        view->setScrollY (k * e.getDistanceFromDragStartY() / (double) (c->getHeight() - view->getHeight()) + dragStartY);
    }

    if (getWidth() != 0 && c->getWidth() != view->getWidth())
    {
        const int k = c->getWidth() / getWidth();
        view->setScrollX (k * e.getDistanceFromDragStartX() / (double) (c->getWidth() - view->getWidth()) + dragStartX);
    }
}

void ViewPortNavigator::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* view = viewPort.getComponent();

    // A slider turns its own value with the wheel.
    if (view == nullptr || startsOnParameterSlider (e))
        return;

    // The wheel moves by a fraction of the scroll range, not by pixels: deltaY 0.05 is a quarter
    // of it. A positive deltaY goes towards the start of a vertical view but the end of a
    // horizontal one.
    if (view->getOrientation() == ViewPort::horizontal)
        view->setScrollX (view->getScrollX() + 5.0 * wheel.deltaY);
    else
        view->setScrollY (view->getScrollY() - 5.0 * wheel.deltaY);
}

void ViewPortNavigator::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    auto& look = *DrommelLook::getInstance();

    if (snapshot.isValid())
        g.drawImage (snapshot, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    auto* view = viewPort.getComponent();
    auto* c = content.getComponent();

    if (view == nullptr || c == nullptr || c->getHeight() == 0 || view->getHeight() == 0)
        return;

    const auto visible = getVisibleRect();
    const float corner = 5.0f;

    juce::Path veil;
    veil.addRectangle (getLocalBounds().toFloat());
    veil.addRoundedRectangle (visible, corner);
    // Even-odd filling leaves a hole in the veil where the rounded rectangle overlaps it.
    veil.setUsingNonZeroWinding (false);
    g.setColour (look.veilColour);
    g.fillPath (veil);

    g.setColour (look.textColour.withAlpha (0.9f));
    g.fillRoundedRectangle (visible, corner);
    look.drawBevelledRect (g, juce::Colours::transparentWhite, visible.getX(), visible.getY(), visible.getWidth(), visible.getHeight(), 10.0f, -1.0f);
}

void ViewPortNavigator::takeSnapshot()
{
    auto* c = content.getComponent();

    if (c == nullptr || c->getWidth() <= 0 || c->getHeight() <= 0)
    {
        snapshot = {};
        return;
    }

    // Taken no larger than the navigator shows it along the longer of its sides: a long list's
    // miniature costs what the navigator draws, not what the list holds.
    const auto scale = juce::jlimit (1.0f / 64.0f, 1.0f, juce::jmax ((float) getWidth() / (float) c->getWidth(), (float) getHeight() / (float) c->getHeight()));
    // A 24 by 300 navigator for content of 200 by 6000 has the ratios 0.12 and 0.05, so the image
    // is 24 by 720. A navigator without a size yet takes the picture at full scale.
    snapshot = c->createComponentSnapshot (c->getLocalBounds(), true, getWidth() > 0 && getHeight() > 0 ? scale : 1.0f);
}

void ViewPortNavigator::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Scrolling only moves the content, so the old miniature still fits. Resizes are deferred,
    // which joins a burst of them into one snapshot.
    if (wasResized)
        triggerAsyncUpdate();
    else
        repaint();
}

void ViewPortNavigator::handleAsyncUpdate()
{
    // The bar of the other axis stays hidden: its miniature is taken once it shows.
    if (auto* bar = getParentComponent(); bar != nullptr && ! bar->isVisible())
        return;

    takeSnapshot();
    repaint();
}

//==============================================================================
ViewPortScrollbar::ViewPortScrollbar (ViewPort* view, int isHorizontal)
    : backButton (isHorizontal != 0 ? "left" : "top", {})
    , forwardButton (isHorizontal != 0 ? "right" : "bottom", {})
    , navigator (view)
    , viewPort (view)
    , horizontal (isHorizontal != 0)
{
    for (auto* b : { &backButton, &forwardButton })
    {
        b->addListener (this);
        // A held button clicks again about every 100 ms, each time through buttonClicked.
        b->setRepeatSpeed (100, 100);
        addAndMakeVisible (b);
    }

    addAndMakeVisible (navigator);
}

ViewPortScrollbar::~ViewPortScrollbar()
{
    backButton.removeListener (this);
    forwardButton.removeListener (this);
}

void ViewPortScrollbar::visibilityChanged()
{
    // Makes up for updates that handleAsyncUpdate skipped while the bar was hidden.
    if (isVisible())
        navigator.triggerAsyncUpdate();
}

void ViewPortScrollbar::resized()
{
    const int b = DrommelLook::getInstance()->iconSize;

    if (horizontal)
    {
        backButton.setBounds (0, 0, b, b);
        navigator.setBounds (b, 0, getWidth() - 2 * b, b);
        forwardButton.setBounds (getWidth() - b, 0, b, b);
    }
    else
    {
        backButton.setBounds (0, 0, b, b);
        navigator.setBounds (0, b, b, getHeight() - 2 * b);
        forwardButton.setBounds (0, navigator.getBottom(), b, b);
    }
}

void ViewPortScrollbar::buttonClicked (juce::Button* button)
{
    auto* view = viewPort.getComponent();
    auto* c = view != nullptr ? view->getContent() : nullptr;

    if (c == nullptr || (button != &backButton && button != &forwardButton))
        return;

    const int extent = horizontal ? c->getWidth() : c->getHeight();

    if (extent <= 0)
        return;

    // 20 pixels as a share of the content: at 1000 pixels the step is 0.02, which moves a 200
    // pixel view by 0.02 * 800 = 16.
    const double step = (button == &backButton ? -20.0 : 20.0) / extent;

    if (horizontal)
        view->setScrollX (view->getScrollX() + step);
    else
        view->setScrollY (view->getScrollY() + step);
}

//==============================================================================
ViewPort::ViewPort (juce::Component* contentToShow, int viewOrientation)
    : orientation (viewOrientation == horizontal ? horizontal : vertical)
    , edgeResizer (this, this, juce::ResizableEdgeComponent::bottomEdge)
    , content (contentToShow)
{
    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        content->addComponentListener (this);
        // The content hears the view's own mouse events, so a click on the area it leaves free
        // reaches it too.
        addMouseListener (content.get(), false);
    }

    // Made after the content is set: each navigator fetches it in its constructor.
    verticalBar = std::make_unique<ViewPortScrollbar> (this, 0);
    horizontalBar = std::make_unique<ViewPortScrollbar> (this, 1);
    addAndMakeVisible (*verticalBar);
    addAndMakeVisible (*horizontalBar);

    addChildComponent (edgeResizer);
    edgeResizer.addComponentListener (this);

    triggerAsyncUpdate();
}

ViewPort::~ViewPort()
{
    edgeResizer.removeComponentListener (this);

    // The bars listen to the content, so they go first.
    verticalBar.reset();
    horizontalBar.reset();

    if (content != nullptr)
    {
        content->removeComponentListener (this);
        removeMouseListener (content.get());
    }

    content.reset();
}

int ViewPort::getViewExtent() const
{
    return orientation == horizontal ? getWidth() : getHeight();
}

double ViewPort::getScrollPixelsX() const
{
    return content != nullptr ? juce::jmax (0, content->getWidth() - getWidth()) * scrollX : 0.0;
}

double ViewPort::getScrollPixelsY() const
{
    return content != nullptr ? juce::jmax (0, content->getHeight() - getHeight()) * scrollY : 0.0;
}

void ViewPort::setScrollX (double position)
{
    position = juce::jlimit (0.0, 1.0, position);

    if (position == scrollX)
        return;

    scrollX = position;
    saveState();
    layout();
}

void ViewPort::setScrollY (double position)
{
    position = juce::jlimit (0.0, 1.0, position);

    if (position == scrollY)
        return;

    scrollY = position;
    saveState();
    layout();
}

void ViewPort::setScrollPosition (double position)
{
    if (orientation == horizontal)
        setScrollX (position);
    else
        setScrollY (position);
}

void ViewPort::setMaxHeight (int newMaxHeight)
{
    newMaxHeight = juce::jmax (0, newMaxHeight);

    if (newMaxHeight == maxHeight)
        return;

    maxHeight = newMaxHeight;
    saveState();
    fitHeight();
}

void ViewPort::layout()
{
    if (content == nullptr)
        return;

    auto& look = *DrommelLook::getInstance();
    const int w = getWidth(), h = getHeight();
    const int r = edgeResizer.isVisible() ? look.margin : 0;

    verticalBar->setVisible (orientation == vertical);
    horizontalBar->setVisible (! verticalBar->isVisible());

    const int contentW = content->getWidth(), contentH = content->getHeight();
    // A bar takes room only while the content overflows; otherwise its thickness is 0.
    const int barW = h - r < contentH ? look.iconSize : 0;
    const int barH = w < contentW ? look.iconSize : 0;

    const int x = -(int) std::trunc (juce::jmax (0, contentW - w) * scrollX);
    const int y = -(int) std::trunc (juce::jmax (0, contentH - h) * scrollY);

    // The content keeps its extent along the scroll axis and gets the view's other extent less the
    // bar: with w 200 and a 24 pixel bar it is 176 wide. The bars below are placed by its new
    // edges, so this comes first.
    if (orientation == horizontal)
        content->setBounds (x, y, contentW, h - barH);
    else
        content->setBounds (x, y, w - barW, contentH);

    horizontalBar->setBounds (0, content->getBottom(), w, barH);
    verticalBar->setBounds (content->getRight(), 0, barW, h - r);
    edgeResizer.setBounds (0, h - r, w, r);
}

void ViewPort::fitHeight()
{
    // Horizontal views keep the height their parent gives them.
    if (orientation != vertical || maxHeight <= 0 || content == nullptr)
    {
        triggerAsyncUpdate();
        return;
    }

    const int r = edgeResizer.isVisible() ? DrommelLook::getInstance()->margin : 0;
    // With maxHeight 300 and r = 0, content of 120 gives a 120 pixel view, and content of 500 a
    // 300 pixel view that scrolls.
    setSize (getWidth(), juce::jmin (maxHeight, content->getHeight() + r));
    // An unchanged size triggers no resized, yet the content may have changed.
    layout();
}

void ViewPort::parentHierarchyChanged()
{
    restoreState();
}

void ViewPort::resized()
{
    // A view added before it had a size restores once it has one.
    restoreState();
    layout();
}

void ViewPort::resizeStart()
{
    resizing = true;
}

void ViewPort::resizeEnd()
{
    // Cleared before fitHeight, whose setSize would otherwise be recorded as a new maxHeight.
    // Dragged to 600 over content of 400, the limit stays 600 while the view shrinks to 400.
    resizing = false;
    fitHeight();
}

void ViewPort::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // During an edge drag, resized and layout move the edgeResizer, whose listener call lands here
    // and records the height. Returning early keeps fitHeight from undoing the drag.
    if (resizing)
    {
        maxHeight = getHeight();
        saveState();

        if (maxHeight > 0)
        {
            edgeResizer.setVisible (true);
            edgeResizer.setAlwaysOnTop (true);
        }
        return;
    }

    if (&component == content.get() && wasResized)
    {
        if (maxHeight > 0)
            fitHeight();
        else
            triggerAsyncUpdate();
    }
}

bool ViewPort::canKeepState() const
{
    // Without a component ID, a size or a state source, nothing is read or written.
    return getComponentID().isNotEmpty() && getWidth() > 0 && getHeight() > 0
           && UIStateSource::findFor (const_cast<ViewPort*> (this)) != nullptr;
}

void ViewPort::saveState()
{
    if (! canKeepState())
        return;

    // Nothing is written over a stored state before it has been read.
    if (! stateRestored)
        return;

    if (auto* state = UIStateSource::getStateFor (UIStateSource::findFor (this), *this))
    {
        state->setAttribute ("scrollPositionX", scrollX);
        state->setAttribute ("scrollPositionY", scrollY);
        state->setAttribute ("maxHeight", maxHeight);
    }
}

void ViewPort::restoreState()
{
    if (stateRestored || ! canKeepState())
        return;

    auto* state = UIStateSource::getStateFor (UIStateSource::findFor (this), *this);

    if (state == nullptr)
        return;

    // A stored state may come from a file: what is not a finite number keeps the current value.
    const auto read = [state] (const char* key, double current, double low, double high)
    {
        const auto value = state->getDoubleAttribute (key, current);
        return std::isfinite (value) ? juce::jlimit (low, high, value) : current;
    };

    // Set before fitHeight, whose setSize can call resized and so restoreState again.
    stateRestored = true;
    // Assigned directly: setScrollX would save at once and write the present maxHeight over the
    // stored one, which is not read yet.
    scrollX = read ("scrollPositionX", scrollX, 0.0, 1.0);
    scrollY = read ("scrollPositionY", scrollY, 0.0, 1.0);
    // The limits keep the cast to int in range: a stored 2000000 becomes 1048576.
    maxHeight = (int) read ("maxHeight", maxHeight, 0.0, 1 << 20);

    if (maxHeight != 0)
        fitHeight();
    else
        triggerAsyncUpdate();
}
