/*
 * Shows one tag with its counts, name and assign button, and lets the user select, rename, drag or
 * drop onto it. Four broadcasters feed it: the tag, the selected tags, the result counts and the
 * selected results; changeListenerCallback refreshes the parts that depend on the sender. Clicks
 * change the shared set of selected tags, whereas renaming and swapping go through HistorySource
 * as undoable changes. The tag is held weakly, so handlers check it before they act on it.
 */
#include "modules/tagging/gui/TagListComponent.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/HistorySource.h"
#include "modules/tagging/Ostrima.h"

// The tag must not be null. The grid and model pointers are read by the initialisers after them,
// so their declaration order in the class matters.
TagListComponent::TagListComponent (Tag* t)
    : HalvornDragAndDropTarget (this)
    , tag (t)
    , grid (&t->getGrid())
    , model (&t->getModel())
    , selectedTags (grid->getSelectedTags())
    , resultCounts (grid->getResultCounts())
    , selectedItems (model->getResults().getSelectedItemSet())
    , assignButton (t->getCheckState(), "assign")
    , nameLabel (t)
{
    setComponentID ("Tag");
    assignButton.setComponentID ("TagAssign");
    countLabel.setComponentID ("TagCount");
    countLabel.setJustificationType (juce::Justification::centredRight);

    setWantsKeyboardFocus (false);
    assignButton.setWantsKeyboardFocus (false);
    countLabel.setWantsKeyboardFocus (false);

    const auto& look = *DrommelLook::getInstance();
    countLabel.setColour (juce::Label::textColourId, look.textColour);
    nameLabel.setColour (juce::Label::textColourId, look.textColour);

    selectedTags.addChangeListener (this);
    resultCounts.addChangeListener (this);
    selectedItems.addChangeListener (this);
    t->addChangeListener (this);

    addAndMakeVisible (countLabel);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (assignButton);
    assignButton.addListener (this);
    nameLabel.addListener (this);
    // The labels cover much of the cell, so their mouse events are forwarded here; the assign
    // button's are not, and pressing it leaves the tag selection alone.
    nameLabel.addMouseListener (this, true);
    countLabel.addMouseListener (this, true);

    // Passing the tag as the sender fills both the icon and the counts, which a different sender
    // would do only in part.
    changeListenerCallback (t);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

TagListComponent::~TagListComponent()
{
    // These three are plain references, so the objects behind them must outlive the cell. The tag
    // may be gone already and is checked first.
    selectedTags.removeChangeListener (this);
    resultCounts.removeChangeListener (this);
    selectedItems.removeChangeListener (this);

    if (auto* t = tag.get())
        t->removeChangeListener (this);

    assignButton.removeListener (this);
    nameLabel.removeListener (this);
    nameLabel.removeMouseListener (this);
    countLabel.removeMouseListener (this);
}

Tag* TagListComponent::findDraggedTag (HalvornTreeItemDragAndDropComponent* drag)
{
    if (drag == nullptr)
        return nullptr;

    const auto objects = drag->getDraggedObjects();

    for (int i = objects.size(); --i >= 0;)
        if (auto* t = dynamic_cast<Tag*> (objects.getUnchecked (i)))
            return t;

    return nullptr;
}

void TagListComponent::buttonClicked (juce::Button* button)
{
    if (auto* t = tag.get(); t != nullptr && button == &assignButton)
        t->toggleAssignment();
}

// A change in the selected tags matches neither branch and only repaints, because the selection
// shows in the background colour alone.
void TagListComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* t = tag.get();

    if (t == nullptr)
        return;

    const bool fromTag = source == static_cast<juce::ChangeBroadcaster*> (t);

    if (fromTag || source == &selectedItems)
        assignButton.setIcon (t->getCheckState());

    if (fromTag || source == &resultCounts)
    {
        // With 3 matching results out of 12 files the label reads "3/12". At "0/12" the whole cell
        // turns half transparent but still takes clicks.
        const int found = t->getResultCount();
        const auto text = juce::String (found) + "/" + juce::String (t->getTotalCount());
        countLabel.setText (text, juce::dontSendNotification);
        countLabel.setTooltip (text);
        setAlpha (found != 0 ? 1.0f : 0.5f);
    }

    repaint();
}

void TagListComponent::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void TagListComponent::mouseUp (const juce::MouseEvent& e)
{
    auto* t = tag.get();

    // Selection waits for the release, so that a press which turns into a drag does not change the
    // search.
    if (t == nullptr || e.mouseWasDraggedSinceMouseDown() || dragStarted)
        return;

    const int id = t->getId();
    const auto mods = e.mods;

    // With a modifier key, or the right or middle button, a click toggles this tag and leaves the
    // others as they are.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isCommandDown() || mods.isRightButtonDown() || mods.isMiddleButtonDown())
    {
        if (selectedTags.isSelected (id))
            selectedTags.deselect (id);
        else
            selectedTags.addToSelection (id);

        return;
    }

    if (! mods.isLeftButtonDown())
        return;

    if (selectedTags.isSelected (id))
    {
        // With tags 2, 5 and 9 selected, a plain click on 5 leaves just 5. The loop runs from the
        // end because each deselect shortens the list. Clicking the only selected tag again
        // changes nothing.
        for (int i = selectedTags.getNumSelected(); --i >= 0;)
            if (const int other = selectedTags.getSelectedItem (i); other != id)
                selectedTags.deselect (other);
    }
    else
    {
        selectedTags.selectOnly (id);
    }
}

void TagListComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto* t = tag.get();

    if (t == nullptr || dragStarted || e.getDistanceFromDragStart() == 0 || ! e.mods.isLeftButtonDown())
        return;

    // Set before the drag starts, so further movement starts no second one and mouseUp does not
    // treat the release as a click.
    dragStarted = true;
    auto* drag = HalvornTreeItemDragAndDropComponent::getClearedInstance();
    drag->addDraggedObject (t);
    drag->setDragModifiers (e.mods);
    drag->startDrag (this);
}

void TagListComponent::labelTextChanged (juce::Label* label)
{
    auto* t = tag.get();

    if (t == nullptr || label != &nameLabel)
        return;

    HistorySource::beginTransaction ("rename tag", this);
    // The edit is made on a copy, and the action receives the tag and the copy, so the tag is
    // renamed through the undo history.
    Tag copy (*t);
    copy.setNameIfChanged (nameLabel.getText());
    HistorySource::perform (new Tag::UndoableChange (*t, copy), this);
}

bool TagListComponent::acceptsDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    if (drag == nullptr)
        return false;

    if (drag->getDraggedTaggedItemSource() != nullptr)
        return true;

    auto* dragged = findDraggedTag (drag);
    // The cell's own tag is refused, since swapping a tag with itself has no meaning.
    return dragged != nullptr && dragged != tag.get();
}

// Handles two kinds of drop: a dragged item is catalogued with this tag, and another tag swaps
// contents with this one. The item is tested first and ends the method, even if no tagged item
// could be created from it.
void TagListComponent::dropped (int, int, HalvornTreeItemDragAndDropComponent* drag)
{
    auto* t = tag.get();

    if (t == nullptr || drag == nullptr)
        return;

    if (auto* source = drag->getDraggedTaggedItemSource())
    {
        if (auto item = source->createTaggedItem())
        {
            juce::Array<int> ids;
            ids.add (t->getId());
            t->getModel().addOrRefreshFile (item->getName(), item->getTypeText(), item->getContentText(), ids);
        }

        return;
    }

    auto* other = findDraggedTag (drag);

    // Checks again what acceptsDrag checked, and also leaves the tags alone when the drag carries
    // an audio item.
    if (drag->getDraggedAudioItem() != nullptr || other == nullptr || other == t)
        return;

    // The first change overwrites this tag, so its old contents are saved for the second. If this
    // is "drums" and the other is "bass", this becomes "bass" and the other gets "drums" from the
    // saved copy. Both belong to one transaction and are undone together.
    const Tag former (*t);
    HistorySource::beginTransaction ("flip tags", this);
    HistorySource::perform (new Tag::UndoableChange (*t, *other), this);
    HistorySource::perform (new Tag::UndoableChange (*other, former), this);
}

void TagListComponent::filesDropped (const juce::StringArray& files, int, int)
{
    if (auto* t = tag.get())
    {
        juce::Array<int> ids;
        ids.add (t->getId());
        t->getModel().addFiles (files, ids);
    }
}

void TagListComponent::resized()
{
    const int r = DrommelLook::getInstance()->iconSize, w = getWidth(), h = r;
    countLabel.setBounds (0, 0, 3 * r, h);
    assignButton.setBounds (w - r, 0, r, h);
    // With icons of 20 and a width of 200, the count takes 60, the button starts at 180 and the
    // name fills the 120 between them.
    nameLabel.setBounds (3 * r, 0, juce::jmax (0, w - 4 * r), h);
}

void TagListComponent::paint (juce::Graphics& g)
{
    const auto& look = *DrommelLook::getInstance();
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (auto* t = tag.get())
    {
        g.fillAll (look.darkColour);

        if (selectedTags.isSelected (t->getId()))
            look.fillRoundedRect (g, look.accentColour, 0.0f, 0.0f, w, h, 0.0f);
        else
            look.fillBaseRoundedRect (g, 0.0f, 0.0f, w, h, 0.0f);

        // Drawn after the background, which would otherwise cover the drop zones.
        paintDropZones (g);
    }

    look.drawBevelledRect (g, look.baseColour, 0.0f, 0.0f, w, h, 10.0f, 0.0f);
}
