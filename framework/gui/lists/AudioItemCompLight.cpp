/*
 * Shows a list item as a name with a delete button, and turns mouse and keyboard input into
 * changes of a selection set shared with other rows. A press either selects at once or sets
 * deferredSelect and leaves the decision to the release, so that dragging a selected row does not
 * break up the selection. The last entry of the set counts as the current item: painting marks it
 * more strongly, and releases and arrow keys move their item there. Changes of the set return
 * through changeListenerCallback, which repaints and may take the focus.
 */
#include "framework/gui/lists/AudioItemCompLight.h"

#include "framework/gui/lists/ListComp.h"
#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/widgets/ParameterSlider.h"
#include "framework/model/HistorySource.h"
#include "framework/model/List.h"
#include "framework/model/VraktHistory.h"

namespace
{
// Every selection operation has a set to work on, even for a row whose lists are gone.
juce::SelectedItemSet<ListItem*>& getEmptySelection()
{
    static juce::SelectedItemSet<ListItem*> empty;
    return empty;
}

bool isOnParameterSlider (const juce::MouseEvent& e, const juce::Component& row)
{
    // Walks up from the component that was really hit, since a press may land on a child inside
    // the slider. The row itself ends the search, so a slider further out does not count.
    for (auto* c = e.originalComponent; c != nullptr && c != &row; c = c->getParentComponent())
        if (dynamic_cast<ParameterSlider*> (c) != nullptr)
            return true;

    return false;
}
} // namespace

AudioItemCompLight::AudioItemCompLight (ListItem* itemToShow)
    : item (itemToShow)
    , list (itemToShow != nullptr ? itemToShow->getParentList() : nullptr)
{
    if (itemToShow != nullptr)
        itemToShow->addChangeListener (this);

    if (auto* l = list.get())
        l->getSelection().addChangeListener (this);

    nameLabel = std::make_unique<NamableObjectLabel> (itemToShow);
    nameLabel->setJustificationType (juce::Justification::centred);
    nameLabel->setWantsKeyboardFocus (false);
    // Presses on the label and its children reach the row's mouse handlers this way; otherwise the
    // name would swallow them and could not select the row.
    nameLabel->addMouseListener (this, true);
    addAndMakeVisible (*nameLabel);

    deleteButton = std::make_unique<IconButton> ("delete", juce::String());
    deleteButton->addListener (this);
    addAndMakeVisible (*deleteButton);

    // Arrow keys reach keyPressed only while the row has the focus, and changeListenerCallback
    // takes it only if this is set.
    setWantsKeyboardFocus (true);
}

AudioItemCompLight::~AudioItemCompLight()
{
    // Item, list and source may each have been deleted before the row, so each is asked through
    // its weak reference.
    if (auto* i = item.get())
        i->removeChangeListener (this);

    if (auto* l = list.get())
        l->getSelection().removeChangeListener (this);

    if (auto* s = selectionSource.get())
        s->getSelection().removeChangeListener (this);

    nameLabel->removeMouseListener (this);
    deleteButton->removeListener (this);
    // Weak references to the row read null from here on, before its members are destroyed.
    masterReference.clear();
}

juce::SelectedItemSet<ListItem*>& AudioItemCompLight::getSelection()
{
    // An explicit source wins, then the list the item is in now, then the list it was in at
    // construction. The item may have moved since, so the present parent goes before the
    // remembered one.
    if (auto* s = selectionSource.get())
        return s->getSelection();

    if (auto* i = item.get())
        if (auto* parent = i->getParentList())
            return parent->getSelection();

    if (auto* l = list.get())
        return l->getSelection();

    return getEmptySelection();
}

void AudioItemCompLight::setSelectionSource (ListReadInterface* source)
{
    if (source == selectionSource.get())
        return;

    // The old selection is left before the reference changes, as afterwards it could no longer be
    // reached from here.
    if (auto* previous = selectionSource.get())
        previous->getSelection().removeChangeListener (this);

    selectionSource = source;

    if (source != nullptr)
        source->getSelection().addChangeListener (this);

    // A new source sends no change of its own, so the row brings its highlight and focus up to
    // date by hand.
    changeListenerCallback (&getSelection());
}

void AudioItemCompLight::buttonClicked (juce::Button* button)
{
    if (button != deleteButton.get())
        return;

    auto* i = item.get();

    if (i == nullptr || ! i->canBeRemoved())
        return;

    auto* history = HistorySource::beginTransaction ("remove " + getName(), this);
    i->removeWithUndo (history);
}

void AudioItemCompLight::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& selection = getSelection();

    // Changes of the item itself arrive here too and only repaint; just a change of the selection
    // may move the focus. JUCE expects a component to be showing when it grabs the focus, hence
    // isShowing.
    if (getWantsKeyboardFocus() && source == &selection && isShowing())
        if (auto* i = item.get(); i != nullptr && selection.isSelected (i))
            grabKeyboardFocus();

    repaint();
}

void AudioItemCompLight::selectItemWithModifiers (ListItem* itemToSelect, juce::ModifierKeys modifiers)
{
    if (itemToSelect == nullptr)
        return;

    auto& selection = getSelection();

    // Deselected first, so that shift and Ctrl put it at the end of the selection.
    if (selection.isSelected (itemToSelect))
        selection.deselect (itemToSelect);

    selection.addToSelectionBasedOnModifiers (itemToSelect, modifiers);
}

void AudioItemCompLight::mouseDown (const juce::MouseEvent& e)
{
    bool self = false, children = false;
    getInterceptsMouseClicks (self, children);

    // The label passes its presses on even when the row is set to ignore clicks, so the setting is
    // checked here as well.
    if (! self)
        return;

    pressOnSlider = isOnParameterSlider (e, *this);

    if (pressOnSlider)
    {
        // Selecting waits for the release, and mouseUp skips it if the slider was dragged.
        deferredSelect = true;
        return;
    }

    auto* i = item.get();

    if (i == nullptr || i->getParentList() == nullptr)
        return;

    auto& selection = getSelection();

    if (selection.isSelected (i))
    {
        // The right button alone is the popup click: it keeps the selected set.
        deferredSelect = ! e.mods.isRightButtonDown();
    }
    else
    {
        // Plain selects this row alone, while shift or Ctrl adds it. The release has nothing left
        // to select except a shift range.
        selection.addToSelectionBasedOnModifiers (i, e.mods);
        deferredSelect = false;
    }
}

void AudioItemCompLight::mouseUp (const juce::MouseEvent& e)
{
    bool self = false, children = false;
    getInterceptsMouseClicks (self, children);

    if (! self || (pressOnSlider && e.mods.isCommandDown()))
        return;

    auto* i = item.get();
    auto* parent = i != nullptr ? i->getParentList() : nullptr;

    // A press that moved was a drag.
    if (parent == nullptr || e.getDistanceFromDragStart() != 0)
        return;

    auto& selection = getSelection();

    // The press has just appended this row, so the last two entries are the ends of the range.
    // With indices 2 and 5, items 2 to 5 are selected in list order; an index of -1 means an end
    // is missing and no range is made.
    if (! deferredSelect && selection.getNumSelected() >= 2 && e.mods.isShiftDown())
    {
        auto* before = selection.getSelectedItem (selection.getNumSelected() - 2);
        auto* latest = selection.getSelectedItem (selection.getNumSelected() - 1);
        const int a = before != nullptr ? before->getIndexInList() : -1;
        const int b = latest != nullptr ? latest->getIndexInList() : -1;

        if (a >= 0 && b >= 0)
            for (int k = juce::jmin (a, b); k <= juce::jmax (a, b); ++k)
                selectItemWithModifiers (parent->getItem (k), e.mods);
    }

    if (deferredSelect)
        selection.addToSelectionBasedOnModifiers (i, e.mods);

    // Makes the clicked row current. After a shift range from 5 up to 2 the loop leaves 5 last, so
    // 2 is moved to the end.
    if (selection.isSelected (i) && selection.getSelectedItem (selection.getNumSelected() - 1) != i)
    {
        selection.deselect (i);
        selection.addToSelection (i);
    }
}

void AudioItemCompLight::parentHierarchyChanged()
{
    if (auto* listComp = dynamic_cast<ListComp*> (getParentComponent()))
        setSelectionSource (listComp->getList());

    // The row works on its source's selection wherever it is shown (an item editor shows it outside
    // any list view), so it hears that selection until it is taken out.
    if (auto* s = selectionSource.get())
    {
        // This can run repeatedly under the same source; JUCE keeps a listener once however often
        // it is added.
        if (getParentComponent() != nullptr)
            s->getSelection().addChangeListener (this);
        else
            s->getSelection().removeChangeListener (this);
    }
}

void AudioItemCompLight::paint (juce::Graphics& g)
{
    auto* i = item.get();
    auto& selection = getSelection();

    if (i == nullptr || ! selection.isSelected (i))
        return;

    // The selected check above guarantees at least one entry, so the last index is valid.
    const bool current = selection.getSelectedItem (selection.getNumSelected() - 1) == i;
    g.setColour (DrommelLook::getInstance()->accentColour.withAlpha (current ? 0.5f : 0.25f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
}

bool AudioItemCompLight::keyPressed (const juce::KeyPress& key)
{
    auto* listComp = dynamic_cast<ListComp*> (getParentComponent());
    auto* i = item.get();

    if (listComp == nullptr || i == nullptr)
        return false;

    auto& selection = getSelection();

    if (selection.getNumSelected() == 0 || selection.getSelectedItem (selection.getNumSelected() - 1) == nullptr)
        return false;

    const bool horizontal = listComp->getOrientation() == ContentSizedComponent::horizontal;
    const int previousKey = horizontal ? juce::KeyPress::leftKey : juce::KeyPress::upKey;
    const int nextKey = horizontal ? juce::KeyPress::rightKey : juce::KeyPress::downKey;
    const int code = key.getKeyCode();

    // Returning false lets JUCE offer the key to the parent components.
    if (code != previousKey && code != nextKey)
        return false;

    ListItem* neighbour = nullptr;

    if (auto* source = selectionSource.get())
    {
        const int n = source->size();
        const int index = source->indexOf (i);

        if (n <= 0 || index < 0)
            return false;

        // Wraps at both ends: with 5 items, previous from index 0 gives (0 + 5 - 1) % 5 = 4, and
        // next from 4 gives 0. Adding n first keeps the left side from going negative.
        neighbour = source->getItem (code == previousKey ? (index + n - 1) % n : (index + 1) % n);
    }
    else
    {
        // Without a source the item's own neighbours are used, and a null one ends the method
        // below.
        neighbour = code == previousKey ? i->getPreviousItem() : i->getNextItem();
    }

    if (neighbour == nullptr)
        return false;

    selectItemWithModifiers (neighbour, key.getModifiers());
    return true;
}

void AudioItemCompLight::resized()
{
    const int w = getWidth(), h = getHeight();
    // The name takes what the square button leaves: at 200 by 20 it is 180 wide and delete starts
    // at 180.
    nameLabel->setBounds (0, 0, w - h, h);
    deleteButton->setBounds (nameLabel->getRight(), 0, h, h);
}
