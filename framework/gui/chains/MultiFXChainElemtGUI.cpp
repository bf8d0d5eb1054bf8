/*
 * Shows one effect-chain element as a list row and turns clicks, menu choices and drops into moves
 * of elements between lists. The element is held weakly, so the actions fetch it afresh and check
 * for null. Edits go to the element and its lists under a history transaction. Change messages
 * come back through changeListenerCallback(), which picks the context editor and refits the
 * height; a resized modulation list joins that path at updateHeight().
 */
#include "framework/gui/chains/MultiFXChainElemtGUI.h"

#include "framework/fx/MultiFXChain.h"
#include "framework/fx/MultiFXChainElemtentManager.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"
#include "framework/model/VraktHistory.h"

#include <algorithm>

namespace
{
// Keeps the item row's menu ids apart from the ones below: its entry 3 becomes idBase + 1003, and
// handlePopupMenuResult() takes the 1000 off again. An id above 1000 in MenuIds would be sent to
// the item row.
constexpr int baseIdOffset = 1000;

enum MenuIds
{
    groupId = 1,
    ungroupId = 2
};

/** The inner chain of an element made by a sub-chain factory, or null for any other element. */
MultiFXChain* getInnerChain (MultiFXChainElement* e)
{
    if (e == nullptr || dynamic_cast<MultiFXSubChain::Factory*> (e->getFactory()) == nullptr)
        return nullptr;

    return e->getNestedChains().getFirst();
}
} // namespace

MultiFXChainElemtGUI::MultiFXChainElemtGUI (MultiFXChainElement* elementToShow)
    : AudioItemComp (elementToShow)
    , element (elementToShow)
{
    moveDownButton = std::make_unique<IconButton> ("bottom", juce::String());
    moveUpButton = std::make_unique<IconButton> ("top", juce::String());

    for (auto* b : { moveDownButton.get(), moveUpButton.get() })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    if (elementToShow != nullptr)
    {
        // A press on the name makes the element the one being edited.
        nameListener = elementToShow;
        nameLabel->addMouseListener (nameListener, false);
        getMuteButton().setIcon (elementToShow->getIconName());
    }

    // Must exist before the callback at the end, as updateHeight() reads its height without a null
    // check.
    modulationList = std::make_unique<ContextModulationConnectionsListGUI> (elementToShow);
    addAndMakeVisible (*modulationList);
    modulationList->addComponentListener (this);

    // The item row already follows the element's change messages.
    changeListenerCallback (elementToShow);
}

MultiFXChainElemtGUI::~MultiFXChainElemtGUI()
{
    // The label belongs to the base class and is still alive here. Removal only compares pointers,
    // so it works even after the element was deleted.
    if (nameListener != nullptr)
        nameLabel->removeMouseListener (nameListener);

    modulationList->removeComponentListener (this);
    modulationList.reset();
    moveUpButton->removeListener (this);
    moveDownButton->removeListener (this);
    moveUpButton.reset();
    moveDownButton.reset();
}

//==============================================================================
void MultiFXChainElemtGUI::buttonClicked (juce::Button* button)
{
    if (button == moveUpButton.get())
        moveWithinChain (-1);
    else if (button == moveDownButton.get())
        moveWithinChain (1);
    else
        AudioItemComp::buttonClicked (button);
}

void MultiFXChainElemtGUI::moveWithinChain (int step)
{
    auto* e = element.get();
    auto* chain = e != nullptr ? e->getOwnerChain() : nullptr;

    // An element outside any chain has nowhere to go.
    if (chain == nullptr || chain->size() == 0)
        return;

    const int n = chain->size();
    const int i = e->getIndexInList();
    auto* history = HistorySource::beginTransaction ("move fx", this);
    // Adding n keeps the left side of % from going negative: with n = 4, row 0 going up gives (0 +
    // 4 - 1) % 4 = 3, and row 3 going down gives 8 % 4 = 0.
    e->moveToList (chain, (i + n + step) % n, history);
}

// A weak reference turns null without telling anyone, so the row checks on change messages, on
// resizing and when its parents or visibility change. With nameListener cleared, later calls do
// nothing.
void MultiFXChainElemtGUI::forgetListenerOfDeletedElement()
{
    if (nameListener != nullptr && element.get() == nullptr)
    {
        nameLabel->removeMouseListener (nameListener);
        nameListener = nullptr;
    }
}

//==============================================================================
void MultiFXChainElemtGUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    forgetListenerOfDeletedElement();

    // With several rows selected only the last entry of the selection attaches, so they do not
    // compete for the editor: of three, the one at index 2.
    if (auto* e = element.get(); e != nullptr && e->isSelected())
        if (auto* parent = e->getParentList())
            if (auto& selection = parent->getSelection(); selection.getNumSelected() > 0 && selection.getSelectedItem (selection.getNumSelected() - 1) == e)
                e->attachToNearestManager (this);

    updateHeight();
    AudioItemComp::changeListenerCallback (source);
}

void MultiFXChainElemtGUI::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    if (modulationList != nullptr && &component == modulationList.get())
        updateHeight();
    else
        AudioItemComp::componentMovedOrResized (component, wasMoved, wasResized);
}

void MultiFXChainElemtGUI::updateHeight()
{
    const int target = DrommelLook::getInstance()->iconSize + modulationList->getHeight();

    // setSize() calls resized() only when the size changes, so an equal height needs the direct
    // call. The callbacks this may set off through the modulation list end once its bounds stay
    // the same.
    if (getHeight() == target)
        resized();
    else
        setSize (getWidth(), target);
}

//==============================================================================
void MultiFXChainElemtGUI::addPopupMenuItems (juce::PopupMenu& menu, int idBase)
{
    AudioItemComp::addPopupMenuItems (menu, idBase + baseIdOffset);

    auto* e = element.get();

    if (e == nullptr)
        return;

    if (e->getParentList() != nullptr)
        addMenuItem (menu, idBase + groupId, "group selection into subChain", "subChain");

    if (getInnerChain (e) != nullptr)
        addMenuItem (menu, idBase + ungroupId, "un-group subChain", "clear2");
}

void MultiFXChainElemtGUI::handlePopupMenuResult (int result)
{
    if (result > baseIdOffset)
        AudioItemComp::handlePopupMenuResult (result - baseIdOffset);
    else if (result == groupId)
        groupSelection();
    else if (result == ungroupId)
        ungroup();
}

// This row only gives the place; the selected entries are what moves. In A B C D, with the menu on
// C and B and D selected, the sub-chain S goes in at 2 (A B S C D) and then takes B and D, leaving
// A S C.
void MultiFXChainElemtGUI::groupSelection()
{
    auto* e = element.get();
    auto* parent = e != nullptr ? e->getParentList() : nullptr;

    if (parent == nullptr)
        return;

    auto* history = HistorySource::beginTransaction ("group selection into subChain", this);
    auto* factory = MultiFXChainElemtentManager::getInstance()->findSubChainFactory();

    if (factory == nullptr)
        return;

    // The smart pointer owns the product until it is known to have an inner chain, so the early
    // return below deletes it.
    auto made = factory->createProduct (nullptr);
    auto* subChain = dynamic_cast<MultiFXChainElement*> (made.get());
    auto* inner = getInnerChain (subChain);

    if (inner == nullptr)
        return;

    made.release();
    subChain->moveToList (parent, e->getIndexInList(), history);

    // Copied before anything moves, as taking entries out of the list may change the selection
    // being walked.
    juce::Array<ListItem*> selected;
    auto& selection = parent->getSelection();

    for (int k = 0; k < selection.getNumSelected(); ++k)
        selected.add (selection.getSelectedItem (k));

    // Entries may have been selected in another order than they stand in: D picked before B is
    // still moved as B, then D.
    std::stable_sort (selected.begin(), selected.end(), [] (const ListItem* a, const ListItem* b)
                      { return ListItem::compareListPositions (a, b) < 0; });

    // The new sub-chain is skipped in case it is selected too, as it cannot go into its own inner
    // chain.
    for (auto* entry : selected)
        if (auto* chainElement = dynamic_cast<MultiFXChainElement*> (entry); chainElement != nullptr && chainElement != subChain)
            chainElement->moveToList (inner, -1, history);
}

void MultiFXChainElemtGUI::ungroup()
{
    auto* e = element.get();
    auto* inner = getInnerChain (e);
    auto* parent = e != nullptr ? e->getParentList() : nullptr;

    if (inner == nullptr || parent == nullptr)
        return;

    auto* history = HistorySource::beginTransaction ("un-group subChain", this);
    const int i = e->getIndexInList();

    // Going backwards keeps the lower indices valid while elements leave, and inserting each at
    // the same i restores their order: X Y Z with i = 2 goes in as Z, Y, X and ends at 2, 3 and 4.
    for (int k = inner->size(); --k >= 0;)
        if (auto* inside = inner->getItem (k))
            inside->moveToList (parent, i, history);

    // The sub-chain goes last, once its contents are out, and in the same transaction as their
    // moves.
    e->removeWithUndo (history);
}

//==============================================================================
void MultiFXChainElemtGUI::itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag)
{
    auto* own = element.get();
    auto* dragged = MultiFXChainElement::getFirstDraggedElement (drag);
    auto* chain = own != nullptr ? own->getOwnerChain() : nullptr;

    if (dragged != nullptr && dragged != own && chain != nullptr && chain->isInterestedInDrag (drag))
    {
        auto* targetList = own->getParentList();

        if (targetList == nullptr)
            return;

        const bool sameList = dragged->getParentList() == targetList;
        const int c = dragged->getIndexInList();
        // Becomes the place counted without the dragged element. In A B C D E, B (1) dropped
        // before D (3) gives 2, so A C B D E; in the after zone it gives 3.
        int d = own->getIndexInList();

        // The dragged element's removal shifts the rows after it up by one.
        if (sameList && c < d)
            --d;

        if (getHoveredZone() == &getDropAfterZone())
            ++d;

        // From another list the element adds one place: after the last row is the end.
        const int last = sameList ? targetList->size() - 1 : targetList->size();
        const int target = d < 0 ? 0 : std::min (d, last);

        // Checked before the transaction begins, so a drop that changes nothing starts none: B (1)
        // dropped before C (2) gives 1 again.
        if (sameList && c == target)
            return;

        HistorySource::beginTransaction ("move item", this);
        dragged->moveToList (targetList, target, drag->getSourceHistory());
        return;
    }

    if (AudioItemComp::isInterestedInDrag (drag))
        AudioItemComp::itemsDropped (x, y, drag);
}

//==============================================================================
void MultiFXChainElemtGUI::mouseUp (const juce::MouseEvent& e)
{
    AudioItemComp::mouseUp (e);

    // Ctrl-click keeps its selection meaning here: the menu is the right button's alone.
    if (e.getDistanceFromDragStart() == 0 && e.mods.isRightButtonDown())
        showPopupMenu();
}

void MultiFXChainElemtGUI::parentHierarchyChanged()
{
    forgetListenerOfDeletedElement();
    AudioItemComp::parentHierarchyChanged();
}

void MultiFXChainElemtGUI::visibilityChanged()
{
    forgetListenerOfDeletedElement();
    AudioItemComp::visibilityChanged();
}

void MultiFXChainElemtGUI::paint (juce::Graphics& g)
{
    const auto& look = *DrommelLook::getInstance();
    g.fillAll (look.accentColour.withAlpha (0.5f));
    AudioItemComp::paint (g);
    g.setColour (look.accentColour);
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 5.0f, 1.0f);
}

void MultiFXChainElemtGUI::resized()
{
    // The item row sets the drop zones (and forgets a gone item's editor link); the rest is ours.
    AudioItemComp::resized();
    forgetListenerOfDeletedElement();

    const int w = getWidth();
    const int s = DrommelLook::getInstance()->iconSize;

    getMuteButton().setBounds (0, 0, s, s);
    getSoloButton().setBounds ({});
    moveUpButton->setBounds (w - 2 * s, 0, s, s / 2);
    const int u = moveUpButton->getHeight();
    // Takes the pixel lost by halving an odd icon size: s = 25 gives 12 above and 13 below.
    moveDownButton->setBounds (w - 2 * s, u, s, s - u);
    deleteButton->setBounds (w - s, 0, s, s);
    nameLabel->setBounds (s, 0, w - 3 * s, s);

    // The list keeps its own height here; the row follows it in updateHeight(), not the other way
    // round.
    if (modulationList != nullptr)
        modulationList->setBounds (s, s, w - 3 * s, modulationList->getHeight());
}
