/*
 * Keeps a filter text and matches item names against it, sending a change message only when the
 * text really differs.
 */
#include "framework/model/TextEditorListItemFilter.h"

#include "framework/model/ListItem.h"
#include "framework/model/NamedObject.h"

TextEditorListItemFilter::TextEditorListItemFilter (std::function<juce::String (ListItem*)> getter)
    : nameOf (std::move (getter))
{
}

TextEditorListItemFilter::~TextEditorListItemFilter() = default;

void TextEditorListItemFilter::setFilterText (const juce::String& text)
{
    if (text == filterText)
        return;

    filterText = text;
    sendChangeMessage();
}

bool TextEditorListItemFilter::accepts (ListItem* item)
{
    if (filterText.isEmpty())
        return true;

    // An empty text has already let everything through, null included; with a text set, null
    // fails.
    if (item == nullptr)
        return false;

    juce::String name;

    // Without a getter, an item that is no NamedObject keeps an empty name and so fails.
    if (nameOf)
        name = nameOf (item);
    else if (auto* named = dynamic_cast<NamedObject*> (item))
        name = named->getName();

    return name.containsIgnoreCase (filterText);
}
