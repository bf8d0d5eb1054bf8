#pragma once

#include "modules/tagging/gui/TagListGUI.h"

class TagGrit;

/** The tag grid: one column view per column of the grid, rebuilt whenever the grid's columns are. */
class TagGritGUI final : public juce::Component,
                         public juce::ChangeListener
{
public:
    explicit TagGritGUI (TagGrit* grid);
    ~TagGritGUI() override;

    /** Makes the column views anew and takes the height of the grid's rows. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    const juce::OwnedArray<TagListGUI>& getColumns() const noexcept { return columns; }

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    juce::WeakReference<TagGrit> grid;
    juce::OwnedArray<TagListGUI> columns;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagGritGUI)
};
