#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TagList;

/** One column of the tag grid: a list box of the column's tag cells, as many rows as the grid has. */
class TagListGUI final : public juce::ListBox,
                         public juce::ChangeListener,
                         public juce::ListBoxModel
{
public:
    explicit TagListGUI (TagList* list);
    ~TagListGUI() override;

    /** Fills the column again. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;

    void paint (juce::Graphics&) override {}
    void paintOverChildren (juce::Graphics&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}

private:
    juce::WeakReference<TagList> list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagListGUI)
};
