#pragma once

#include "framework/gui/lists/ListComp.h"
#include "framework/gui/lists/ViewPort.h"

/** The scroll view of a ListComp on a list; whenever the selection changes or the view is laid out
    it scrolls just far enough to show the selected rows (their start when they do not fit). */
class ListCompViewPort : public ViewPort,
                         public juce::ChangeListener
{
public:
    /** horizontal 1 lays the rows out left to right and scrolls sideways. */
    ListCompViewPort (ListReadInterface* list, int horizontal);
    ~ListCompViewPort() override;

    ListComp* getListComp() const { return listComp.get(); }

    void scrollToSelection();

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { scrollToSelection(); }

private:
    juce::WeakReference<ListReadInterface> list;
    juce::WeakReference<ListComp> listComp;
    bool scrolling = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListCompViewPort)
};
