#pragma once

#include "framework/gui/dnd/HalvornDragAndDropTarget.h"
#include "framework/gui/lists/AudioItemCompLight.h"
#include "framework/gui/lists/MuteButton.h"
#include "framework/model/AudioItem.h"
#include "framework/model/AudioItemList.h"

/** The row of an AudioItem: the light row with mute and solo buttons in front of the name, a drag of
    the item, a drop target with the zones "drop before" and "drop after", and the item menu
    ("remove", "duplicate", "insert new" before or after). Mute and solo of a selected row carry to
    the whole selection of the owner list.

    Subclasses (chain element rows, band rows) decide when the menu opens (showPopupMenu), add
    entries of their own (addPopupMenuItems and handlePopupMenuResult with an id base) and take
    drops their own way (isInterestedInDrag, itemsDropped). */
class AudioItemComp : public AudioItemCompLight,
                      public HalvornDragAndDropTarget
{
public:
    explicit AudioItemComp (AudioItem* item);
    ~AudioItemComp() override;

    AudioItem* getAudioItem() const { return audioItem.get(); }
    AudioItemList* getOwnerList() const { return ownerList.get(); }
    MuteButton& getMuteButton() noexcept { return *muteButton; }
    SoloButton& getSoloButton() noexcept { return *soloButton; }
    DropZone& getDropBeforeZone() noexcept { return dropBeforeZone; }
    DropZone& getDropAfterZone() noexcept { return dropAfterZone; }

    /** Ids idBase + 1 "remove" (only for an unlocked item; disabled for the last item of a list that
        must keep one), + 4 "duplicate", then under "insert new" + 5 "before" and + 6 "after". */
    virtual void addPopupMenuItems (juce::PopupMenu& menu, int idBase);

    /** Result is the chosen id less the id base. Each is one step of the row's history; without a
        history nothing changes. */
    virtual void handlePopupMenuResult (int result);

    /** The item decides. */
    virtual bool isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag);

    /** Points the drag at the row's history, then the item takes the drop. */
    virtual void itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag);

    /** The menu of addPopupMenuItems (id base 0) through the dialog service, then its result. */
    void showPopupMenu();

    /** Whether the item may go: unlocked, removable, and not the last of a list that keeps one. */
    bool canRemoveItem() const;

    bool acceptsDrag (HalvornTreeItemDragAndDropComponent* drag) override { return isInterestedInDrag (drag); }
    void dropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override { itemsDropped (x, y, drag); }

    /** Mute and solo carried to the selection; the delete button under the menu's rules. */
    void buttonClicked (juce::Button* button) override;

    /** Drags only the row's item, with the row's history and the event's modifier keys. */
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

protected:
    /** A menu entry with the icon of that id beside its text. */
    static void addMenuItem (juce::PopupMenu& menu, int id, const juce::String& text, const juce::String& icon, bool enabled = true);

private:
    void removeItem (const juce::String& transactionName);
    void carryMuteToSelection (AudioItem& clicked);

    // The component listener list holds the item's context-editor part by plain pointer: once the
    // item is gone, the row takes it out before the next notification could reach it.
    void forgetSourceOfDeletedItem();
    void letGoOfContextListener();

    /** Hears of the item's deletion while the item is still whole (or, at the latest, while its
        context-editor part still is), so that the row lets go before anything can call it. */
    class ItemFollower final : public AudioItemClient
    {
    public:
        explicit ItemFollower (AudioItemComp& r)
            : row (r)
        {
        }

        void audioItemChanged (AudioItem*, VraktHistory*) override {}
        void audioItemDestroyed() override { row.letGoOfContextListener(); }

    private:
        AudioItemComp& row;
    };

    DropZone dropBeforeZone { "drop before", {} };
    DropZone dropAfterZone { "drop after", {} };
    juce::WeakReference<AudioItem> audioItem;
    juce::WeakReference<AudioItemList> ownerList;
    std::unique_ptr<MuteButton> muteButton;
    std::unique_ptr<SoloButton> soloButton;
    // Kept as the listener pointer itself: reaching a virtual base goes through the object, which
    // may be gone by the time the row takes it out of the list.
    juce::ComponentListener* contextListener = nullptr;
    ItemFollower follower { *this };
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioItemComp)
};
