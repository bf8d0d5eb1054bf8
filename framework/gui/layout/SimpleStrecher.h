#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A stack of rows (or columns) with draggable bars between them, which shows and hides rows at
    run time and keeps their sizes and visibility in the UI state: its own "state" element holds
    one "row" child per row ("index", "size", "visible"). The element is looked up at every use, so
    a preset load that replaces the UI state is followed. */
class SimpleStrecher : public juce::Component,
                       public juce::ComponentListener
{
public:
    /** One row: its sizes in the layout manager's convention (positive: pixels, negative: a
        proportion of the container's length) and the component it owns. */
    class LayoutRow : public juce::ComponentListener
    {
    public:
        LayoutRow (SimpleStrecher& owner, juce::Component* component, bool fill, bool hideable, double minimum, double maximum, double preferred);
        ~LayoutRow() override;

        /** Minimum, maximum and preferred size all equal: the bars beside it cannot move. */
        bool isFixed() const { return minimum == maximum && maximum == size; }

        double minimum, maximum, size;
        bool fill, hideable;
        int layoutIndex = -1;
        std::unique_ptr<juce::Component> component;
        juce::Component::SafePointer<SimpleStrecher> owner;

        JUCE_DECLARE_NON_COPYABLE (LayoutRow)
    };

    SimpleStrecher (bool vertical, bool resizeSelfToRows);
    ~SimpleStrecher() override;

    /** Appends a row that owns the component, added as a visible child. */
    void addRow (juce::Component* component, bool fill, bool hideable, double minimum, double maximum, double preferred);

    void saveState();
    void restoreState();
    void layoutRows();

    int getNumRows() const { return rows.size(); }
    LayoutRow* getRow (int index) const { return rows[index]; }
    int getNumBars() const { return bars.size(); }
    juce::StretchableLayoutResizerBar* getBar (int index) const { return bars[index]; }
    bool isRestored() const { return restored; }

    void parentHierarchyChanged() override;
    void resized() override;
    void componentMovedOrResized (juce::Component&, bool, bool) override {}
    void componentVisibilityChanged (juce::Component& c) override;

private:
    class Bar;

    int getLength() const { return vertical ? getHeight() : getWidth(); }
    void setLength (int length);

    juce::Array<juce::Component*> components;
    juce::OwnedArray<LayoutRow> rows;
    juce::OwnedArray<juce::StretchableLayoutResizerBar> bars;
    bool vertical, resizeSelfToRows;
    bool restored = false, layoutPending = false, restoring = false;
    int laidOutLength = 0;
    bool fillInLayout = false;
    juce::StretchableLayoutManager layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleStrecher)
};
