#pragma once

#include "framework/gui/dnd/HalvornDragAndDropTarget.h"
#include "framework/gui/widgets/IconButton.h"
#include "framework/gui/widgets/NamableObjectLabel.h"

class Ostrima;
class Tag;
class TagGrit;

/** One cell of the tag grid: how many current results and catalogued files carry the tag, its
    name (renamed with undo) and the button that assigns it to the selected results. A click selects
    the tag for the search; another tag dropped on it trades places with it, files dropped on it are
    catalogued with this tag alone. */
class TagListComponent final : public juce::Component,
                               public HalvornDragAndDropTarget,
                               public juce::ChangeListener,
                               public juce::Label::Listener,
                               public juce::Button::Listener
{
public:
    explicit TagListComponent (Tag* tag);
    ~TagListComponent() override;

    Tag* getTag() const { return tag.get(); }
    IconButton& getAssignButton() noexcept { return assignButton; }
    juce::Label& getCountLabel() noexcept { return countLabel; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }

    /** The most recently added dragged object that is a tag, or null. */
    static Tag* findDraggedTag (HalvornTreeItemDragAndDropComponent* drag);

    void buttonClicked (juce::Button*) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void labelTextChanged (juce::Label* label) override;

    bool acceptsDrag (HalvornTreeItemDragAndDropComponent* drag) override;
    void dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    juce::WeakReference<Tag> tag;
    TagGrit* grid;
    Ostrima* model;
    juce::SelectedItemSet<int>& selectedTags;
    juce::ChangeBroadcaster& resultCounts;
    juce::ChangeBroadcaster& selectedItems;
    IconButton assignButton;
    juce::Label countLabel;
    NamableObjectLabel nameLabel;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TagListComponent)
};
