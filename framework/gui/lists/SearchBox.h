#pragma once

#include "framework/gui/widgets/IconButton.h"

/** A one-line search field, "search" while empty, with a clear button at its right end. Filters
    follow its text as listeners of the inner editor. */
class SearchBox : public juce::Component,
                  public juce::Button::Listener
{
public:
    SearchBox();
    ~SearchBox() override;

    void addListener (juce::TextEditor::Listener* listener) { editor.addListener (listener); }
    void removeListener (juce::TextEditor::Listener* listener) { editor.removeListener (listener); }

    juce::TextEditor& getEditor() noexcept { return editor; }
    IconButton& getClearButton() noexcept { return clearButton; }
    juce::String getText() const { return editor.getText(); }

    void resized() override;

    /** The clear button empties the text and tells the listeners. */
    void buttonClicked (juce::Button* button) override;

private:
    juce::TextEditor editor;
    IconButton clearButton { "delete", {} };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchBox)
};
