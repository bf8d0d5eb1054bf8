/*
 * Serves as both the list box for one grid column and that box's model, taking the row count and
 * the cells from a TagList held weakly.
 */
#include "modules/tagging/gui/TagListGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/tagging/TagGrit.h"

TagListGUI::TagListGUI (TagList* l)
    : juce::ListBox ("col", nullptr)
    , list (l)
{
    // Set here because the model part of this object is not yet constructed when the ListBox base
    // is.
    setModel (this);
    setOpaque (false);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setWantsKeyboardFocus (false);
    setRowHeight (DrommelLook::getInstance()->iconSize);
    changeListenerCallback (nullptr);
}

TagListGUI::~TagListGUI()
{
    // The cells go before the model they were made from.
    setModel (nullptr);
}

void TagListGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (list != nullptr)
        updateContent();
}

int TagListGUI::getNumRows()
{
    auto* l = list.get();
    return l != nullptr ? l->getRowCount() : 0;
}

juce::Component* TagListGUI::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (auto* l = list.get())
        return l->createRowComponent (row, existing);

    // JUCE hands over ownership of the old component, so it must be returned or deleted.
    delete existing;
    return nullptr;
}
