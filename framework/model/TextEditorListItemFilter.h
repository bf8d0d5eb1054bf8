#pragma once

#include "framework/model/ListItemFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A name filter fed by a text editor: the editor's text becomes the filter text, and an item passes
    while that text is empty or the item's name contains it, whatever the case. */
class TextEditorListItemFilter : public ListItemFilter, public juce::TextEditor::Listener
{
public:
    /** Without a name getter the item's name is matched. */
    explicit TextEditorListItemFilter (std::function<juce::String (ListItem*)> nameOf = {});
    ~TextEditorListItemFilter() override;

    void textEditorTextChanged (juce::TextEditor& editor) override { setFilterText (editor.getText()); }

    /** Stores the text and, when it differs, broadcasts the change. */
    void setFilterText (const juce::String& text);
    const juce::String& getFilterText() const noexcept { return filterText; }

    bool accepts (ListItem* item) override;

private:
    std::function<juce::String (ListItem*)> nameOf;
    juce::String filterText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorListItemFilter)
};
