/*
 * Scrolls a ListComp so that its selected rows come into view, on each layout and each change
 * message of the selection.
 */
#include "framework/gui/lists/ListCompViewPort.h"

ListCompViewPort::ListCompViewPort (ListReadInterface* listToShow, int horizontal)
    : ViewPort (new ListComp (listToShow, horizontal), horizontal)
    , list (listToShow)
    , listComp (dynamic_cast<ListComp*> (getContent()))
{
    if (listToShow != nullptr)
        listToShow->getSelection().addChangeListener (this);
}

ListCompViewPort::~ListCompViewPort()
{
    if (auto* l = list.get())
        l->getSelection().removeChangeListener (this);
}

void ListCompViewPort::resized()
{
    ViewPort::resized();
    scrollToSelection();
}

void ListCompViewPort::scrollToSelection()
{
    auto* comp = listComp.get();
    auto* l = list.get();

    if (scrolling || comp == nullptr || l == nullptr)
        return;

    // setScrollPosition lays out the content, and a resize of it can lead through fitHeight and
    // resized back here.
    const juce::ScopedValueSetter<bool> guard (scrolling, true);

    const int a = comp->getExtent();
    const int b = getViewExtent();
    double position = getScrollPosition();

    // Equal extents leave nothing to scroll and would make the divisor range 0.
    if (a == b || l->getSelection().getNumSelected() == 0)
        return;

    const double range = (double) (a - b);
    const double offset = position * range;
    const auto [first, last] = comp->getSelectedRange();

    // How far the selection's end lies beyond the visible end, then its start before the visible start.
    const int over = (int) ((last - a) + (range - offset));

    // Content 500, view 200, position 0 and a selection from 240 to 280: over = -220 + 300 = 80,
    // so position becomes 80 / 300 and the view shows 80 to 280.
    if (over > 0)
        position += over / range;

    const int under = (int) (offset - first);

    if (under > 0)
        position -= under / range;

    setScrollPosition (position);
}
