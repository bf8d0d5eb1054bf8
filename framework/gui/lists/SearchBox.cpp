/*
 * Lays a text editor and a square clear button side by side; clicking the button empties the
 * editor with a change notification to its listeners.
 */
#include "framework/gui/lists/SearchBox.h"

#include "framework/gui/look/DrommelLook.h"

SearchBox::SearchBox()
{
    auto& look = *DrommelLook::getInstance();

    editor.setMultiLine (false);
    editor.setTextToShowWhenEmpty ("search", look.textColour.withAlpha (0.85f));
    editor.setColour (juce::TextEditor::textColourId, look.textColour);
    addAndMakeVisible (editor);

    clearButton.setComponentID ("FilterClearButton");
    clearButton.addListener (this);
    addAndMakeVisible (clearButton);
}

SearchBox::~SearchBox()
{
    clearButton.removeListener (this);
}

void SearchBox::resized()
{
    const int h = getHeight();
    // The button takes a square of the box's height: a box of 200 by 24 leaves 176 for the editor.
    editor.setBounds (0, 0, getWidth() - h, h);
    clearButton.setBounds (editor.getRight(), 0, h, h);
}

void SearchBox::buttonClicked (juce::Button* button)
{
    if (button == &clearButton)
        editor.setText ({}, true);
}
