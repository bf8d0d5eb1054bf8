/*
 * Arranges the search controls above the tag grid and passes their input to the model. Typing and
 * the return key write the field's text to the model's search text, and the refresh button asks
 * the results to query again. The rating filter and the two switches are given pointers to the
 * model's values at construction, so they need no handler here. The text and button handlers reach
 * the model through a weak reference and do nothing once it is gone.
 */
#include "modules/tagging/gui/SearchArea.h"

#include "framework/gui/look/DrommelLook.h"
#include "framework/gui/look/MappedImage.h"
#include "modules/tagging/Ostrima.h"

SearchArea::SearchArea (Ostrima* m)
    : model (m)
    , qualityFilter (0, &m->getGrid().getQuality())
    , unratedSwitch (0, &m->getGrid().getUnrated())
    , randomSwitch (0, &m->getRandom())
    , typeRow (m)
    , gridView (&m->getGrid())
{
    const auto& look = *DrommelLook::getInstance();
    const int r = look.iconSize;

    for (auto* child : { (juce::Component*) &gridView, (juce::Component*) &typeRow, (juce::Component*) &unratedSwitch, (juce::Component*) &qualityFilter, (juce::Component*) &randomSwitch, (juce::Component*) &searchField, (juce::Component*) &clearButton, (juce::Component*) &refreshButton })
        addAndMakeVisible (child);

    refreshButton.setComponentID ("Refresh");
    searchField.setComponentID ("SearchBox");
    clearButton.setComponentID ("ClearSearch");
    qualityFilter.setComponentID ("QualityFilter");
    unratedSwitch.setComponentID ("Unrated");
    randomSwitch.setComponentID ("Random");

    qualityFilter.setIconName ("starFilter");
    unratedSwitch.setIconName ("zero");
    randomSwitch.setIconName ("random");

    searchField.setTextToShowWhenEmpty ("<search term>", look.textColour.withAlpha (0.85f));
    searchField.setColour (juce::TextEditor::textColourId, look.textColour);
    searchField.applyColourToAllText (look.textColour);
    searchField.setFont (searchField.getFont().withHeight (juce::Font().getHeight() * 0.8f));
    // The field is filled from the model without a change message, so the text is not sent
    // straight back as a new search.
    searchField.setText (m->getSearchText().getName(), false);
    searchField.addListener (this);
    refreshButton.addListener (this);
    clearButton.addListener (this);

    qualityFilter.setClickSetsValue (true);
    MappedComponentCache::bufferToImage (*this);

    // The type row's height is known before the panel asks how wide the switches need to be.
    typeRow.setSize (0, 2 * r);
    // The height is one row of controls, two for the file types, and the grid: with icons of 20
    // and a grid of 100 that makes 160.
    setSize (typeRow.getRequiredWidth(), 3 * r + gridView.getHeight());
}

SearchArea::~SearchArea()
{
    searchField.removeListener (this);
    refreshButton.removeListener (this);
    clearButton.removeListener (this);
}

void SearchArea::searchTextChanged()
{
    if (auto* m = model.get())
        m->getSearchText().setNameIfChanged (searchField.getText());
}

void SearchArea::textEditorTextChanged (juce::TextEditor&)
{
    searchTextChanged();
}

void SearchArea::textEditorReturnKeyPressed (juce::TextEditor&)
{
    searchTextChanged();
}

void SearchArea::buttonClicked (juce::Button* button)
{
    // Clearing does send the change message, so textEditorTextChanged runs and empties the model's
    // search text as well.
    if (button == &clearButton)
        searchField.setText ({}, true);
    else if (button == &refreshButton)
        if (auto* m = model.get())
            m->getResults().requery();
}

void SearchArea::resized()
{
    const int r = DrommelLook::getInstance()->iconSize, w = getWidth();
    const int half = (w - 2 * r) / 2;

    refreshButton.setBounds (0, 0, r, r);
    // With a width of 400 and icons of 20, half is 180 and the field is 140 wide, from 20 to 160.
    // The controls after it read its right edge, so it must be placed before them.
    searchField.setBounds (refreshButton.getWidth(), 0, juce::jmax (0, half - 2 * r), r);
    clearButton.setBounds (searchField.getRight(), 0, r, r);
    unratedSwitch.setBounds (w - 2 * r, 0, r, r);
    randomSwitch.setBounds (w - r, 0, r, r);
    qualityFilter.setBounds (searchField.getRight(), 0, juce::jmax (0, unratedSwitch.getX() - searchField.getRight()), r);
    typeRow.setBounds (0, r, w, 2 * r);
    // The grid keeps its own height, which follows from its number of tag rows; only its position
    // and width are set here.
    gridView.setBounds (0, r + typeRow.getHeight(), w, gridView.getHeight());
}
