#pragma once

#include "framework/gui/widgets/IconButton.h"
#include "framework/gui/widgets/NamableObjectLabel.h"
#include "framework/model/ListItem.h"
#include "framework/model/ListReadInterface.h"

/** The row of any list item: its name in an editable label, a "delete" button, and the selection
    behaviour of clicks, shift-clicks, Ctrl-clicks and arrow keys on the selection of the item's list
    (or of a selection source set by the view that shows the row).

    A press on a row that is already selected changes the selection only on mouse-up, so that a drag
    can start from it; the clicked item always ends up as the selection's last entry, the current
    item. */
class AudioItemCompLight : public juce::Component,
                           public juce::ChangeListener,
                           public juce::Button::Listener
{
public:
    explicit AudioItemCompLight (ListItem* item);
    ~AudioItemCompLight() override;

    /** The first alive of: the selection source's selection, the item's list's, the list's the row
        was built in, and an empty set of the process. */
    juce::SelectedItemSet<ListItem*>& getSelection();

    /** Works on the source's selection from now on (a ListComp's list, an item editor's list). */
    void setSelectionSource (ListReadInterface* source);
    ListReadInterface* getSelectionSource() const { return selectionSource.get(); }

    ListItem* getItem() const { return item.get(); }
    NamableObjectLabel& getNameLabel() noexcept { return *nameLabel; }
    IconButton& getDeleteButton() noexcept { return *deleteButton; }

    /** The delete button removes the item, when it can be removed, in one step "remove " + the row's
        component name. */
    void buttonClicked (juce::Button* button) override;

    /** Takes the keyboard focus when this row's item is selected, and repaints. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The item ends up selected and last with shift or Ctrl, or alone without modifiers. */
    virtual void selectItemWithModifiers (ListItem* itemToSelect, juce::ModifierKeys modifiers);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** In a ListComp the row works on that list's selection; anywhere shown it hears its source's. */
    void parentHierarchyChanged() override;

    /** The current item at half accent, other selected items at a quarter. */
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics&) override {}

    /** Up and down (left and right in a horizontal list) walk the list, wrapping around. */
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

protected:
    /** Whether the last press landed on a parameter slider inside the row. */
    bool pressWasOnSlider() const noexcept { return pressOnSlider; }

    juce::WeakReference<ListItem> item;
    juce::WeakReference<List> list;
    juce::WeakReference<ListReadInterface> selectionSource;
    std::unique_ptr<NamableObjectLabel> nameLabel;
    std::unique_ptr<IconButton> deleteButton;
    bool deferredSelect = false;

private:
    bool pressOnSlider = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioItemCompLight)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioItemCompLight)
};
