/*
 * Shows the state of one preset list and turns clicks, drags and drops into calls on it. Change
 * messages from the list and from the history end in changeListenerCallback, which refreshes the
 * buttons and lays the bar out again. List and history are held weakly and may go first, so
 * methods fetch the list afresh and mostly return when it is null. Most buttons arrive through
 * buttonClicked, while the snapshot button is served by mouseUp, where the modifiers are known.
 * Loads that can be undone first start a transaction in the history.
 */
#include "framework/gui/frame/PresetListGUI.h"

#include "framework/frame/PresetListBase.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/model/DialogService.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"
#include "framework/model/IconProvider.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/Translate.h"
#include "framework/model/VraktHistory.h"

namespace
{
// Snapshot rows take the menu ids from 1 up, so this one stays distinct while there are fewer than
// 10000 snapshots.
constexpr int clearSnapshotsId = 10000;

juce::String tooltipFor (const char* key)
{
    return Translate::getInstance()->getText ("PresetList", key);
}
} // namespace

PresetListGUI::PresetListGUI (PresetListBase* list, PresetListListener* extra)
    : HalvornDragAndDropTarget (this)
    , extraListener (extra)
    , snapshotList (std::make_unique<SnapshotListGUI> (list))
    , presetList (list)
{
    setComponentID ("PresetListGUI");

    const struct
    {
        juce::Component& component;
        const char* id;
        const char* key;
    } ids[] = {
        { nextButton, "PresetNext", "next" },
        { previousButton, "PresetPrev", "prev" },
        { loadButton, "PresetLoad", "load" },
        { saveButton, "PresetSave", "save" },
        { presetNameButton, "PresetBrowser", "choose" },
        { snapshotButton, "SnapShotButton", "snapshot" },
    };

    for (const auto& entry : ids)
    {
        entry.component.setComponentID (entry.id);

        // The table holds plain component references, and the tooltip interface is a separate base
        // class, hence the cast.
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&entry.component))
            client->setTooltip (tooltipFor (entry.key));
    }

    // Without a list the bar is still built, but nothing is registered and the refresh at the end
    // returns at once.
    if (list != nullptr)
    {
        if (extraListener != nullptr)
            list->addListener (extraListener);

        list->addChangeListener (this);
    }

    addAndMakeVisible (*snapshotList);
    // Size changes of the strip come back through componentMovedOrResized.
    snapshotList->addComponentListener (this);

    // The snapshot button is left out on purpose: buttonClicked is not told about right clicks, so
    // mouseUp handles that button.
    juce::Button* const clickable[] = { &loadButton, &saveButton, &nextButton, &previousButton, &presetNameButton };
    addAndMakeVisible (snapshotButton);

    for (auto* button : clickable)
        addAndMakeVisible (button);

    for (auto* button : clickable)
        button->addListener (this);

    // Mouse events on these two buttons would otherwise stay with them; listening lets a drag of
    // the list start on either.
    presetNameButton.addMouseListener (this, true);
    snapshotButton.addMouseListener (this, true);

    changeListenerCallback (nullptr);
}

PresetListGUI::~PresetListGUI()
{
    // Only the history that parentHierarchyChanged attached to is left here, and only if it still
    // exists.
    if (auto* h = history.get())
        h->removeChangeListener (this);

    if (auto* list = presetList.get())
    {
        list->removeChangeListener (this);

        if (extraListener != nullptr)
            list->removeListener (extraListener);
    }

    presetNameButton.removeMouseListener (this);
    snapshotButton.removeMouseListener (this);
    snapshotList->removeComponentListener (this);
}

PresetListBase* PresetListGUI::getPresetList() const
{
    return presetList.get();
}

// Searches anew at each call. The history member is something else: it remembers which history
// this bar listens to.
VraktHistory* PresetListGUI::getHistory() const
{
    return HistorySource::findHistory (const_cast<PresetListGUI*> (this));
}

//==============================================================================
void PresetListGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* list = presetList.get();

    // Once the list is gone the bar keeps showing what it showed last.
    if (list == nullptr)
        return;

    nextButton.setActive (list->hasNext());
    previousButton.setActive (list->hasPrevious());

    presetNameButton.setButtonText (list->getCurrentPresetName());
    // The name is drawn at half strength while the current state differs from the last file.
    presetNameButton.setAlpha (list->stateMatchesLastFile() ? 1.0f : 0.5f);

    const auto canMakePresets = list->getEffectivePresetSource() != nullptr;
    saveButton.setVisible (canMakePresets);
    snapshotButton.setVisible (canMakePresets);

    // Showing or hiding the buttons changes the room left for the name, and setVisible alone does
    // not trigger a layout of the bar.
    resized();
}

void PresetListGUI::resized()
{
    // Sizing the strip below calls componentMovedOrResized, which calls this method again; the
    // flag stops that recursion.
    if (layingOut)
        return;

    const juce::ScopedValueSetter<bool> placing (layingOut, true);
    const auto w = getWidth();
    const auto h = getHeight();

    // The strip's buttons are as wide as it is high: it takes the height first, then tells its width.
    if (snapshotList->getHeight() != h)
        snapshotList->setSize (snapshotList->getWidth(), h);

    const auto stripWidth = w > narrowWidth ? snapshotList->getContentExtent() : 0;
    const auto withSave = saveButton.isVisible();
    // Five square buttons with save and snapshot, three without. With a width of 400, a height of
    // 28 and a strip of 56, the name gets 400 - 56 - 140 = 204: it runs from 56 to 260, save
    // starts at 288, the strip at 316 and the snapshot button at 372, ending at 400.
    const auto nameWidth = w - stripWidth - h * (withSave ? 5 : 3);

    auto x = 0;
    const auto place = [&] (juce::Component& c, int width)
    {
        c.setBounds (x, 0, width, h);
        x += width;
    };

    place (loadButton, h);
    place (previousButton, h);
    // Clamped because a negative width would move x back and put the next button over the earlier
    // ones.
    place (presetNameButton, juce::jmax (0, nameWidth));
    place (nextButton, h);

    snapshotList->setVisible (withSave);

    if (withSave)
    {
        place (saveButton, h);
        place (*snapshotList, stripWidth);
        place (snapshotButton, h);
    }
}

void PresetListGUI::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // Moves alone are ignored, as only the strip's size affects the other widths.
    if (&component == snapshotList.get() && wasResized)
        resized();
}

void PresetListGUI::paint (juce::Graphics& g)
{
    const auto* look = DrommelLook::getInstance();
    const auto area = getLocalBounds().toFloat();
    look->fillRoundedRect (g, look->baseColour, area.getX(), area.getY(), area.getWidth(), area.getHeight(), -1.0f);
}

// Children are painted over whatever paint draws, so the drop zones have to come after them.
void PresetListGUI::paintOverChildren (juce::Graphics& g)
{
    paintDropZones (g);
}

// The bar has no parent yet in the constructor, so the history is looked for here, at each change
// of the hierarchy until one is found. While that one exists, it is kept even if the bar moves
// under another parent.
void PresetListGUI::parentHierarchyChanged()
{
    if (history != nullptr)
        return;

    if (auto* found = getHistory())
    {
        history = found;
        found->addChangeListener (this);
    }
}

//==============================================================================
void PresetListGUI::buttonClicked (juce::Button* button)
{
    auto* list = presetList.get();

    if (list == nullptr)
        return;

    auto* h = getHistory();

    if (button == &loadButton)
    {
        loadFile();
    }
    else if (button == &saveButton)
    {
        list->savePresetAs();
    }
    else if (button == &nextButton || button == &previousButton)
    {
        // No wrap-around: at either end, or away from the listed files, nothing is loaded.
        if (h != nullptr)
            h->startTransaction ("change preset");

        if (button == &nextButton)
            list->loadNext (h);
        else
            list->loadPrevious (h);
    }
    else if (button == &presetNameButton && ! dragStarted)
    {
        // (A drag that started on the name ends over it: that release is no click.)
        // Without a history the picked preset comes back to be applied here, unrecorded.
        if (auto picked = list->showMenu (h, &presetNameButton))
            list->applyPreset (std::move (picked), nullptr, 1);
    }
}

void PresetListGUI::loadFile()
{
    // Not checked for null here: buttonClicked, the caller, has done so.
    auto* list = presetList.get();

    DialogService::FileRequest request;
    request.kind = DialogService::FileRequest::Kind::openFile;
    request.title = "open preset";
    request.initialFile = list->getUserFolder();

    const auto chosen = DialogService::getCurrent().chooseFile (request);

    // Leaving before startTransaction means that a dialog closed without a file does not touch the
    // history.
    if (chosen == juce::File())
        return;

    // Any file can be chosen: the change checks its type, refuses another with an alert and holds
    // the render lock only for the swap.
    auto change = std::make_unique<PresetListBase::UndoablePresetChange> (*list, chosen.getFullPathName());

    auto* h = getHistory();

    if (h != nullptr)
        h->startTransaction ("change preset");

    // release gives the change away to the history. In the other branch the change runs once,
    // unrecorded, and is deleted when this method ends.
    if (h != nullptr && list->isUndoable())
        h->perform (change.release());
    else
        change->perform();
}

//==============================================================================
void PresetListGUI::mouseUp (const juce::MouseEvent& e)
{
    // A button runs its own mouseUp, and with it the click, before its mouse listeners are told.
    // So buttonClicked still sees the flag of a drag that is only cleared here.
    const auto wasDrag = dragStarted;
    dragStarted = false;

    if (e.eventComponent != &snapshotButton || wasDrag || presetList == nullptr)
        return;

    if (! e.mouseWasClicked())
        return;

    if (! e.mods.isRightButtonDown() && ! e.mods.isCtrlDown())
        presetList->takeSnapshot();
    else
        showSnapshotMenu();
}

void PresetListGUI::showSnapshotMenu()
{
    auto* list = presetList.get();
    const auto altWhenShown = ModifierKeysSource::getCurrent().isAltDown();

    juce::PopupMenu menu;

    // The highest index goes on top: three snapshots give rows 3, 2, 1 with the same ids, and row
    // 3 stands for index 2. Ids start at 1 because 0 is the result of a dismissed menu.
    for (int i = list->getNumSnapshots(); --i >= 0;)
    {
        const auto* snapshot = list->getSnapshot (i);
        juce::PopupMenu::Item item (juce::String (i + 1) + ". " + snapshot->getStringAttribute ("time"));
        item.itemID = i + 1;
        // Compared row by row and not by index, so more than one row can be ticked.
        item.isTicked = list->getCurrentPreset() != nullptr && snapshot->isEqualTo (*list->getCurrentPreset());
        item.image = IconProvider::createIconFor (altWhenShown ? "delete" : "snapshot", false);
        menu.addItem (std::move (item));
    }

    menu.addSeparator();
    menu.addItem (clearSnapshotsId, "clear");

    const auto chosen = DialogService::getCurrent().showMenu (menu, juce::PopupMenu::Options().withTargetComponent (&snapshotButton));

    // The list may have gone while the menu was open.
    list = presetList.get();

    if (list == nullptr || chosen <= 0)
        return;

    if (chosen == clearSnapshotsId)
    {
        list->clearSnapshots();
        return;
    }

    const auto index = chosen - 1;

    // The list may also have shrunk while the menu was open.
    if (! juce::isPositiveAndBelow (index, list->getNumSnapshots()))
        return;

    // Alt is read again at this point: the state when the menu opened chose only the icons, and
    // the state now decides between removing and loading.
    if (ModifierKeysSource::getCurrent().isAltDown())
    {
        list->removeSnapshot (index);
        return;
    }

    auto* h = HistorySource::beginTransaction ("load snapshot", this);
    list->loadSnapshot (index, h);
}

void PresetListGUI::mouseDrag (const juce::MouseEvent& e)
{
    auto* list = presetList.get();

    // One drag per press: once started, further movement is ignored until mouseUp clears the flag.
    // If startDrag returns false, the next movement tries again.
    if (dragStarted || list == nullptr || ! e.mouseWasDraggedSinceMouseDown())
        return;

    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    // A bar that receives the drop records the load in this history, not in its own.
    drag->setSourceHistory (getHistory());
    drag->addDraggedObject (list);
    drag->setDragModifiers (e.mods);
    dragStarted = drag->startDrag (this);
}

//==============================================================================
bool PresetListGUI::acceptsDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    auto* list = presetList.get();
    return list != nullptr && drag != nullptr && drag->containsTaggedItemOfType (list->getType());
}

void PresetListGUI::dropped (int, int, HalvornTreeItemDragAndDropComponent* drag)
{
    // The position is ignored: the whole bar is a single target.
    auto* list = presetList.get();

    if (list == nullptr || drag == nullptr)
        return;

    const auto path = drag->getTextOfType (list->getType());

    // The path comes from the drag: only an absolute one names a file, and the list checks its type.
    if (! juce::File::isAbsolutePath (path))
        return;

    auto* h = drag->getSourceHistory();

    if (h != nullptr)
        h->startTransaction ("load preset");

    list->applyPresetFile (juce::File (path), h, 1);
}
