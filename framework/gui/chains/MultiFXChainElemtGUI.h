#pragma once

#include "framework/fx/MultiFXChainElement.h"
#include "framework/gui/lists/AudioItemComp.h"
#include "framework/gui/lists/ContextModulationConnectionsListGUI.h"

/** The row of one effect-chain element in its chain's list: the mute button shows the element's
    icon, "top" and "bottom" half buttons move it up and down the chain (wrapping round), its
    modulation links are listed under the name, a drop reorders the chain, the menu adds the
    sub-chain entries, and a selected element becomes the current context editor. The row is as high
    as an icon plus its modulation list. */
class MultiFXChainElemtGUI : public AudioItemComp
{
public:
    explicit MultiFXChainElemtGUI (MultiFXChainElement* element);
    ~MultiFXChainElemtGUI() override;

    MultiFXChainElement* getElement() const { return element.get(); }
    IconButton& getMoveUpButton() noexcept { return *moveUpButton; }
    IconButton& getMoveDownButton() noexcept { return *moveDownButton; }
    ContextModulationConnectionsListGUI& getModulationList() noexcept { return *modulationList; }

    /** The move buttons, one step "move fx" each; the rest goes to the item row. */
    void buttonClicked (juce::Button* button) override;

    /** Repaints, makes a selected element that is its list's current entry the context editor, and
        fits the row's height to its modulation list. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The item row's entries at id base 1000, then 1 "group selection into subChain" and, for a
        sub-chain, 2 "un-group subChain". */
    void addPopupMenuItems (juce::PopupMenu& menu, int idBase) override;
    void handlePopupMenuResult (int result) override;

    /** A dragged element of a chain that wants it moves to this row's place (before or after it, by
        the zone); other drags go to the item row. */
    void itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

    /** The modulation list changed its height. */
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    void mouseUp (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void moveWithinChain (int step);
    void groupSelection();
    void ungroup();
    void updateHeight();

    // The label holds the element's context-editor part by plain pointer: once the element is gone,
    // the row takes it out before another press could reach it.
    void forgetListenerOfDeletedElement();

    std::unique_ptr<IconButton> moveDownButton;
    std::unique_ptr<IconButton> moveUpButton;
    juce::WeakReference<MultiFXChainElement> element;
    std::unique_ptr<ContextModulationConnectionsListGUI> modulationList;
    // Kept as the listener the label was given: turning a deleted element into its listener base would
    // read the element.
    juce::MouseListener* nameListener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFXChainElemtGUI)
};
