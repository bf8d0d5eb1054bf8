#pragma once

#include "framework/gui/layout/ContentSizedComponent.h"
#include "framework/model/ListItemFilter.h"
#include "framework/model/ListReadInterface.h"

/** The rows of a list's items, stacked in list order along one axis: one row per item that passes
    every filter, each made by its item. A change message of the list or a filter rebuilds all rows,
    unless the shown items and their places are unchanged. A click beside the rows clears the
    selection; a double click on an editable list adds an item.

    The list is held weakly, yet every operation but the destructor reads it: the owner deletes the
    view before the list. Filters are not owned and must outlive the view or be removed first. */
class ListComp : public ContentSizedComponent,
                 public juce::ChangeListener
{
public:
    /** orientation 1 stacks the rows left to right, 0 top to bottom. */
    ListComp (ListReadInterface* list, int orientation);
    ~ListComp() override;

    void addFilter (ListItemFilter* filter);
    void removeFilter (ListItemFilter* filter);

    /** The span along the axis, in pixels, from the start of the first selected row to the end of
        the last; (0, 1) while a filter hides items. */
    std::pair<float, float> getSelectedRange();

    /** Null once the list is gone. */
    ListReadInterface* getList() const { return list.get(); }

    /** Per list index: the item shown at the last refresh, or null where a filter refused it. */
    juce::Array<ListItem*> getShownItems() const;

    /** The row whose item is that, or null. */
    juce::Component* getRowFor (const ListItem* item) const;

    /** Reads the list and the filters and rebuilds the rows when the shown set changed. */
    void refresh();

    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { refresh(); }

private:
    juce::Array<ListItemFilter*> filters;
    std::vector<juce::WeakReference<ListItem>> shownItems;
    juce::WeakReference<ListReadInterface> list;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ListComp)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListComp)
};
