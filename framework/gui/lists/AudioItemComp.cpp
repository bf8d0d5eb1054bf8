/*
 * Turns clicks on mute, solo and delete, menu choices, drags and drops on one row into calls on
 * its audio item, with removal, duplication and insertion recorded in the history found from the
 * row. Item and owner list are held weakly, so the handlers fetch the item afresh and stop when it
 * is gone. canRemoveItem is the one rule shared by the menu entry, the menu result and the delete
 * button. The component listener taken from the item leaves through the follower, a check on
 * hierarchy, visibility or size changes, or the destructor, whichever comes first.
 */
#include "framework/gui/lists/AudioItemComp.h"

#include "framework/gui/look/SVGIcon.h"
#include "framework/model/DialogService.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"
#include "framework/model/LockSource.h"
#include "framework/model/VraktHistory.h"

namespace
{
enum MenuIds
{
    // Ids are relative to a base: with base 100, "remove" is entry 101, and the caller takes 100
    // off again before handlePopupMenuResult. Zero stays unused because a JUCE menu reports it
    // when nothing was chosen.
    removeId = 1,
    duplicateId = 4,
    insertBeforeId = 5,
    insertAfterId = 6
};
} // namespace

void AudioItemComp::addMenuItem (juce::PopupMenu& menu, int id, const juce::String& text, const juce::String& icon, bool enabled)
{
    juce::PopupMenu::Item entry (text);
    entry.itemID = id;
    entry.isEnabled = enabled;
    entry.image.reset (SVGIcon::getInstance()->createIcon (icon, false));
    menu.addItem (std::move (entry));
}

AudioItemComp::AudioItemComp (AudioItem* itemToShow)
    : AudioItemCompLight (itemToShow)
    , HalvornDragAndDropTarget (this)
    , audioItem (itemToShow)
    , ownerList (itemToShow != nullptr ? itemToShow->getOwnerList() : nullptr)
{
    // The zones have no area yet; resized gives them one.
    addDropZone (&dropBeforeZone);
    addDropZone (&dropAfterZone);

    muteButton = std::make_unique<MuteButton> (itemToShow);
    soloButton = std::make_unique<SoloButton> (itemToShow);

    for (juce::Button* b : { (juce::Button*) muteButton.get(), (juce::Button*) soloButton.get() })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }

    // Placed under an editor, the item binds itself to the context-editor manager found above.
    if (itemToShow != nullptr)
    {
        contextListener = static_cast<ContextEditorSource*> (itemToShow);
        addComponentListener (contextListener);
        itemToShow->addClient (&follower);
    }
}

AudioItemComp::~AudioItemComp()
{
    muteButton->removeListener (this);
    soloButton->removeListener (this);

    // Null here means the listener has already been taken out.
    if (contextListener != nullptr)
        removeComponentListener (contextListener);
}

// Second net behind the follower. JUCE calls a component's own parentHierarchyChanged,
// visibilityChanged and resized before it notifies the component listeners, so a check made there
// still comes before the dead pointer would be called.
void AudioItemComp::forgetSourceOfDeletedItem()
{
    if (audioItem.get() == nullptr)
        letGoOfContextListener();
}

void AudioItemComp::letGoOfContextListener()
{
    // The pointer is cleared as it is handed over, so a second call, or the destructor, finds null
    // and does nothing. It is only compared with the list's entries, which is why this works after
    // the item's end.
    if (contextListener != nullptr)
        removeComponentListener (std::exchange (contextListener, nullptr));
}

bool AudioItemComp::canRemoveItem() const
{
    auto* i = audioItem.get();

    if (i == nullptr || ! i->isUnlocked() || ! i->canBeRemoved())
        return false;

    // A list that must keep one item needs at least two: with size 1 the test is 1 < 1 and fails,
    // with size 2 it is 1 < 2 and passes. Without an owner list the item's own two answers decide.
    if (auto* owner = ownerList.get())
        return (owner->alwaysHasItem() ? 1 : 0) < owner->size();

    return true;
}

void AudioItemComp::addPopupMenuItems (juce::PopupMenu& menu, int idBase)
{
    auto* i = audioItem.get();

    if (i == nullptr)
        return;

    if (i->isUnlocked())
        addMenuItem (menu, idBase + removeId, "remove", "delete", canRemoveItem());

    addMenuItem (menu, idBase + duplicateId, "duplicate", "duplicate", true);
    menu.addSectionHeader ("insert new");
    addMenuItem (menu, idBase + insertBeforeId, "before", "top", true);
    addMenuItem (menu, idBase + insertAfterId, "after", "bottom", true);
}

void AudioItemComp::handlePopupMenuResult (int result)
{
    auto* i = audioItem.get();
    auto* history = HistorySource::findHistory (this);

    // Every entry is an undo step: without a history to hold it, nothing is done.
    if (i == nullptr || history == nullptr)
        return;

    switch (result)
    {
        case removeId:
            // The id may arrive without the entry having been enabled, so the rule is tested
            // again.
            if (canRemoveItem())
            {
                history->startTransaction ("remove " + i->getName());
                i->removeWithUndo (history);
            }
            break;

        case duplicateId:
            history->startTransaction ("duplicate " + i->getName());
            i->duplicate (ownerList.get(), history);
            break;

        case insertBeforeId:
        case insertAfterId:
        {
            auto* parent = i->getParentList();

            if (parent == nullptr)
                break;

            // Read before the append. For an item at index 2, "before" moves the new item to 2 and
            // "after" to 3.
            const int index = i->getIndexInList();
            history->startTransaction ("insert item");

            // The move is recorded with the append, so a redo puts the new item back in its place.
            if (auto* created = parent->addNewItem (history))
                created->moveToList (parent, result == insertBeforeId ? index : index + 1, history);

            break;
        }

        default:
            break;
    }
}

bool AudioItemComp::isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    auto* i = audioItem.get();
    return i != nullptr && i->isInterestedInDrag (drag);
}

void AudioItemComp::itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag)
{
    auto* i = audioItem.get();

    if (i == nullptr || drag == nullptr)
        return;

    // The item receives only the position and the drag, not this component, so the drag has to
    // carry the history to it.
    drag->setSourceHistory (HistorySource::findHistory (this));
    i->itemsDropped (x, y, drag);
}

void AudioItemComp::showPopupMenu()
{
    juce::PopupMenu menu;
    addPopupMenuItems (menu, 0);

    // The menu stays empty when the item is gone, unless a subclass adds entries of its own.
    if (menu.getNumItems() == 0)
        return;

    const int result = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));
    handlePopupMenuResult (result);
}

void AudioItemComp::removeItem (const juce::String& transactionName)
{
    auto* i = audioItem.get();

    if (i == nullptr || ! canRemoveItem())
        return;

    if (auto* history = HistorySource::beginTransaction (transactionName, this))
        i->removeWithUndo (history);
}

void AudioItemComp::carryMuteToSelection (AudioItem& clicked)
{
    auto* owner = ownerList.get();

    if (owner == nullptr)
        return;

    // The clicked item's present state is the target for the others, so a mixed selection ends up
    // uniform instead of each item being flipped. The edit scope lasts to the end of the method
    // and covers both the recorded changes and the call on the owner list.
    const bool muted = clicked.isMuted();
    const LockSource::ScopedEdit edit (LockSource::findLock (this));

    // The button's own step is open: the rest of the selection joins it, so one undo reverts all.
    if (auto* history = HistorySource::findHistory (this))
    {
        auto& selection = owner->getSelection();

        // Items already in the target state get no undo entry. With the clicked item and B muted
        // and C not, only C is recorded. Selected entries that are not audio items are passed
        // over.
        for (int k = selection.getNumSelected(); --k >= 0;)
            if (auto* other = dynamic_cast<AudioItem*> (selection.getSelectedItem (k)); other != nullptr && other->isMuted() != muted)
                history->perform (new UndoAbleMutoSoloChange (other, muted));
    }

    owner->setMutedForSelection (muted);
}

void AudioItemComp::buttonClicked (juce::Button* button)
{
    auto* i = audioItem.get();

    if (button == muteButton.get() || button == soloButton.get())
    {
        // A click on a row outside the selection must not spread to the selected rows.
        if (i == nullptr || ! getSelection().isSelected (i))
            return;

        if (button == muteButton.get())
        {
            carryMuteToSelection (*i);
        }
        else if (auto* owner = ownerList.get())
        {
            const LockSource::ScopedEdit edit (LockSource::findLock (this));
            owner->setSoloedForSelection (i->isSoloed());
        }
        return;
    }

    // Handled here and not passed on: the light row tests only canBeRemoved, which would bypass
    // the lock and the rule for the last item.
    if (button == deleteButton.get())
    {
        removeItem ("remove");
        return;
    }

    AudioItemCompLight::buttonClicked (button);
}

void AudioItemComp::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    AudioItemCompLight::mouseDown (e);
}

void AudioItemComp::mouseDrag (const juce::MouseEvent& e)
{
    auto* i = audioItem.get();

    // A press on a slider belongs to the slider. Once a drag has started, further movement must
    // not refill it; mouseDown clears the flag for the next press.
    if (i == nullptr || dragStarted || pressWasOnSlider() || e.getDistanceFromDragStart() == 0)
        return;

    // A drag carries this row's item only, not the rest of the selection.
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->setSourceHistory (HistorySource::findHistory (this));
    drag->addDraggedItem (i);
    drag->setDragModifiers (e.mods);
    // If the start fails the flag stays false, and the next movement tries again.
    dragStarted = drag->startDrag (this);
}

void AudioItemComp::parentHierarchyChanged()
{
    forgetSourceOfDeletedItem();
    AudioItemCompLight::parentHierarchyChanged();
}

void AudioItemComp::visibilityChanged()
{
    forgetSourceOfDeletedItem();
}

void AudioItemComp::paint (juce::Graphics& g)
{
    if (audioItem.get() != nullptr)
        AudioItemCompLight::paint (g);
}

void AudioItemComp::paintOverChildren (juce::Graphics& g)
{
    // Drawn after the children, so that the buttons and the label cannot cover the zone marks.
    paintDropZones (g);
}

void AudioItemComp::resized()
{
    forgetSourceOfDeletedItem();

    const int w = getWidth(), h = getHeight();
    // The lower zone takes the odd pixel: a height of 21 splits into 10 and 11, leaving no gap.
    dropBeforeZone.setArea ({ 0, 0, w, h / 2 });
    dropAfterZone.setArea ({ 0, h / 2, w, h - h / 2 });

    muteButton->setBounds (0, 0, h, h);
    soloButton->setBounds (h, 0, h, h);

    // Three squares of side h frame the name. At 200 by 20, mute starts at 0, solo at 20, the name
    // runs from 40 to 180 and delete fills the last 20.
    const int e = soloButton->getRight();
    nameLabel->setBounds (e, 0, w - h - e, h);
    deleteButton->setBounds (e + nameLabel->getWidth(), 0, h, h);
}
