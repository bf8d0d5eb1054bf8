/*
 * Stacks rows along one axis with draggable bars between the visible ones, and keeps row sizes and
 * visibility in the UI state. After the addRow calls, entering a hierarchy with a state source
 * runs restoreState, which reads the stored values once and calls layoutRows. That rebuilds the
 * layout manager's items and bars and ends in resized, which places everything and saves. The
 * flags restoring, restored and layoutPending keep these steps from saving too early or rebuilding
 * more than needed.
 */
#include "framework/gui/layout/SimpleStrecher.h"

#include "framework/gui/layout/UIStateSource.h"
#include "framework/gui/look/DrommelLook.h"

/** A bar beside a fixed row: disabled, and deaf to drags that reach it all the same. */
class SimpleStrecher::Bar final : public juce::StretchableLayoutResizerBar
{
public:
    using StretchableLayoutResizerBar::StretchableLayoutResizerBar;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (isEnabled())
            StretchableLayoutResizerBar::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (isEnabled())
            StretchableLayoutResizerBar::mouseDrag (e);
    }
};

SimpleStrecher::LayoutRow::LayoutRow (SimpleStrecher& o, juce::Component* c, bool isFill, bool isHideable, double min, double max, double preferred)
    : minimum (min)
    , maximum (max)
    , size (preferred)
    , fill (isFill)
    , hideable (isHideable)
    , component (c)
    , owner (&o)
{
    component->addComponentListener (this);
}

SimpleStrecher::LayoutRow::~LayoutRow()
{
    component->removeComponentListener (this);
}

//==============================================================================
SimpleStrecher::SimpleStrecher (bool isVertical, bool resizeToRows)
    : vertical (isVertical)
    , resizeSelfToRows (resizeToRows)
{
}

SimpleStrecher::~SimpleStrecher()
{
    // Saved first, while the rows and the layout manager still hold their sizes.
    saveState();
    components.clear();
    layout.clearAllItems();
    bars.clear();
    laidOutLength = getLength();
    fillInLayout = false;

    for (auto* row : rows)
        row->component->removeComponentListener (this);

    rows.clear();
}

void SimpleStrecher::addRow (juce::Component* component, bool fill, bool hideable, double minimum, double maximum, double preferred)
{
    // The saved state knows a row by its position here, so changing the order of addRow calls
    // hands stored sizes to other rows.
    rows.add (new LayoutRow (*this, component, fill, hideable, minimum, maximum, preferred));
    addAndMakeVisible (component);
    // Registered after the component is shown, so this first show does not run the stack's
    // componentVisibilityChanged.
    component->addComponentListener (this);
}

void SimpleStrecher::setLength (int length)
{
    if (vertical)
        setSize (getWidth(), length);
    else
        setSize (length, getHeight());
}

void SimpleStrecher::saveState()
{
    const auto id = getComponentID();
    auto* source = UIStateSource::findFor (this);

    // Without a component ID nothing is stored, and an unsized stack has no sizes worth keeping.
    if (id.isEmpty() || source == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    auto* state = UIStateSource::getStateForID (source, id);

    if (state == nullptr)
        return;

    // Hidden rows have index -1 and keep the size they last had. A fill row is stored as a
    // negative share: 300 of a length of 400 gives -0.75.
    if (getParentComponent() != nullptr && isVisible())
        for (auto* row : rows)
            if (row->layoutIndex >= 0)
                row->size = row->fill ? layout.getItemCurrentRelativeSize (row->layoutIndex)
                                      : (double) layout.getItemCurrentAbsoluteSize (row->layoutIndex);

    for (int i = rows.size(); --i >= 0;)
    {
        auto* row = rows[i];
        auto* element = state->getChildByAttribute ("index", juce::String (i));

        if (element == nullptr)
        {
            element = state->createNewChildElement ("row");
            element->setAttribute ("index", i);
        }

        element->setAttribute ("size", row->size);
        element->setAttribute ("visible", row->component->isVisible() ? 1 : 0);

        if (row->component->getComponentID().isNotEmpty())
            if (auto* own = UIStateSource::getStateFor (source, *row->component))
                own->setAttribute ("visible", row->component->isVisible() ? 1 : 0);
    }
}

void SimpleStrecher::restoreState()
{
    auto* source = UIStateSource::findFor (this);

    // Once a state has been restored, later hierarchy changes do nothing here.
    if (source == nullptr || restored)
        return;

    const auto id = getComponentID();

    if (id.isNotEmpty())
    {
        if (auto* state = UIStateSource::getStateForID (source, id))
        {
            // Shown or hidden rows would save the half-restored state over what is still to be read.
            const juce::ScopedValueSetter<bool> guard (restoring, true);

            for (auto* element : state->getChildIterator())
            {
                // An index beyond the rows yields null and is skipped below, so state saved with
                // more rows does no harm.
                const auto index = element->getIntAttribute ("index", 0);
                auto* row = rows[index];

                // A fill row's size is a share of a length that may have changed; it is not restored.
                if (row == nullptr || row->fill)
                    continue;

                // A stored size is outside input: a non-finite one is refused, a fixed row keeps its size.
                const auto stored = element->getDoubleAttribute ("size", row->size);

                if (std::isfinite (stored))
                    row->size = row->minimum == row->maximum ? row->maximum : stored;

                if (row->hideable)
                    row->component->setVisible (element->getBoolAttribute ("visible", row->component->isVisible()));
            }

            restored = true;
        }
    }

    layoutRows();
}

void SimpleStrecher::layoutRows()
{
    if (getWidth() < 1 || getHeight() < 1)
    {
        // Without a size no shares can be worked out; the flag makes the next resized try again.
        layoutPending = true;
        return;
    }

    // Emptied before the bars are deleted, because it holds plain pointers to them.
    components.clear();
    layout.clearAllItems();
    bars.clear();
    laidOutLength = getLength();
    fillInLayout = false;

    juce::Array<LayoutRow*> visibleRows;

    for (auto* row : rows)
    {
        row->layoutIndex = -1;

        if (row->component->isVisible())
            visibleRows.add (row);
    }

    const auto margin = (double) DrommelLook::getInstance()->margin;
    const auto length = (double) getLength();
    double fixedLength = 0.0;

    // Sizes in the layout's convention (negative: a share of the length), held within the row's limits.
    const auto toPixels = [length] (double v)
    { return v < 0.0 ? -v * length : v; };
    const auto sizeOf = [&toPixels] (const LayoutRow& row)
    {
        // In a length of 400, limits of -0.25 and -0.5 are 100 and 200, so a size of 250 becomes
        // 200. If the maximum falls below the minimum, the minimum wins.
        const auto low = toPixels (row.minimum);
        return juce::jlimit (low, juce::jmax (low, toPixels (row.maximum)), toPixels (row.size));
    };

    // One margin per row that is not a fill row gives exactly the number of bars when there is one
    // fill row. With length 400, margin 5 and rows of 100, fill and 50, this sums to 160 and the
    // fill row gets 240.
    for (auto* row : visibleRows)
        if (! row->fill)
            fixedLength += margin + sizeOf (*row);

    int j = 0;
    double total = 0.0;
    LayoutRow* previous = nullptr;

    for (auto* row : visibleRows)
    {
        if (previous != nullptr)
        {
            // The bar takes item number j, between the rows at j - 1 and j + 1, and stands across
            // the direction of the stack.
            auto* bar = bars.add (new Bar (&layout, j, ! vertical));

            if (row->isFixed() || previous->isFixed())
            {
                bar->setEnabled (false);
                bar->setMouseCursor (juce::MouseCursor::NormalCursor);
                bar->setInterceptsMouseClicks (false, false);
                bar->setRepaintsOnMouseActivity (false);
            }

            addAndMakeVisible (bar);
            components.add (bar);
            layout.setItemLayout (j++, margin, margin, margin);
            total += margin;
        }

        // Bars take up item numbers too, so three visible rows get 0, 2 and 4.
        row->layoutIndex = j;
        components.add (row->component.get());
        const auto d = row->fill ? length - fixedLength : sizeOf (*row);
        fillInLayout = fillInLayout || row->fill;
        layout.setItemLayout (j++, row->minimum, row->maximum, d);
        total += d;
        previous = row;
    }

    // The bars count too, so a self-sizing stack fits rows and bars without squeezing a row.
    const auto wanted = juce::roundToInt (total);

    // setLength leads to resized by itself; with an unchanged length it would not, hence the
    // direct call.
    if (resizeSelfToRows && wanted != getLength())
        setLength (wanted);
    else
        resized();
}

void SimpleStrecher::parentHierarchyChanged()
{
    restoreState();
}

void SimpleStrecher::resized()
{
    // The layout manager alone would hand a new length to the last row, fixed or not: the fill
    // row is the one that takes what the others leave, at every length.
    if (layoutPending || (restored && fillInLayout && ! resizeSelfToRows && getLength() != laidOutLength))
    {
        // Reset before layoutRows, which calls resized again; left set, the two would call each
        // other without end.
        layoutPending = false;
        layoutRows();
        return;
    }

    if (! components.isEmpty())
        layout.layOutComponents (components.getRawDataPointer(), components.size(), 0, 0, getWidth(), getHeight(), vertical, true);

    // Dragging a bar also ends in resized, so the new sizes are stored here.
    saveState();
}

void SimpleStrecher::componentVisibilityChanged (juce::Component& c)
{
    if (c.getParentComponent() != this || restoring)
        return;

    // Done before any new layout, while a row just hidden still has its layout index and its last
    // size can be read.
    saveState();

    if (! restored)
    {
        layoutRows();
        return;
    }

    LayoutRow* row = nullptr;

    for (int i = rows.size(); --i >= 0 && row == nullptr;)
        if (rows[i]->component.get() == &c)
            row = rows[i];

    if (row == nullptr)
        return;

    // Makes the resized that follows rebuild rows and bars instead of only placing the old ones.
    layoutPending = true;

    if (! resizeSelfToRows)
    {
        resized();
        return;
    }

    // With a margin of 5, hiding a row of 80 takes a length of 400 to 315, and showing it adds the
    // 85 back. This is an estimate: the layoutRows it triggers sets the exact sum.
    const auto x = row->size < 0 ? std::abs (row->size) * getLength() : row->size;
    const auto step = juce::roundToInt (DrommelLook::getInstance()->margin + x);
    const auto newLength = getLength() + (c.isVisible() ? step : -step);

    if (newLength == getLength())
        resized();
    else
        setLength (newLength);
}
