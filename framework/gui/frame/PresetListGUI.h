#pragma once

#include "framework/gui/dnd/HalvornDragAndDropTarget.h"
#include "framework/gui/frame/SnapshotListGUI.h"
#include "framework/gui/widgets/IconButton.h"

class PresetListBase;
class PresetListListener;
class VraktHistory;

/** The preset bar of one preset list: load, previous, the current preset's name (which opens the
    preset menu), next, save, the snapshot strip and the snapshot button, in one row. A preset file
    of the list's type can be dropped on it, and the list itself dragged away from it. */
class PresetListGUI : public juce::Component,
                      public juce::Button::Listener,
                      public juce::ChangeListener,
                      public HalvornDragAndDropTarget
{
public:
    /** The snapshot strip gets no room at this width or below. */
    static constexpr int narrowWidth = 220;

    /** A non-null extra listener joins the list's listeners for the bar's lifetime. */
    PresetListGUI (PresetListBase* list, PresetListListener* extraListener);
    ~PresetListGUI() override;

    /** The list shown, or null once it is gone. */
    PresetListBase* getPresetList() const;

    IconButton& getLoadButton() noexcept { return loadButton; }
    IconButton& getPreviousButton() noexcept { return previousButton; }
    IconButton& getNextButton() noexcept { return nextButton; }
    IconButton& getSaveButton() noexcept { return saveButton; }
    IconButton& getSnapshotButton() noexcept { return snapshotButton; }
    juce::TextButton& getPresetNameButton() noexcept { return presetNameButton; }
    SnapshotListGUI& getSnapshotList() noexcept { return *snapshotList; }

    //==============================================================================
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The refresh: enablement, name, alpha and which buttons show follow the list. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Wanted when a dragged tagged item has the list's type. */
    bool acceptsDrag (HalvornTreeItemDragAndDropComponent* drag) override;

    /** Loads the last dragged preset file of the list's type, checked, as "load preset". */
    void dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

    /** The bar lays itself out again when the snapshot strip changes its size. */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

private:
    VraktHistory* getHistory() const;
    void loadFile();
    void showSnapshotMenu();

    PresetListListener* extraListener;
    std::unique_ptr<SnapshotListGUI> snapshotList;
    IconButton snapshotButton { "snapshot", {} };
    IconButton loadButton { "load", {} };
    IconButton saveButton { "save", {} };
    IconButton nextButton { "right", {} };
    IconButton previousButton { "left", {} };
    juce::TextButton presetNameButton;
    juce::WeakReference<PresetListBase> presetList;
    juce::WeakReference<VraktHistory> history;
    bool dragStarted = false;
    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetListGUI)
};
