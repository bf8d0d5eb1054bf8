/*
 * Declares the search panel, which holds its controls as direct members and listens to the text
 * field and two of the buttons. References returned by the getters are valid only as long as the
 * panel exists.
 */
#pragma once

#include "framework/gui/widgets/IconButton.h"
#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/tagging/gui/TagGritGUI.h"
#include "modules/tagging/gui/TypeFilterListGUI.h"

class Ostrima;

/** The top of the browser: refresh, the search field and its clear button, the rating filter, the
    "unrated" and "random" switches, the file-type switches and the tag grid. */
class SearchArea final : public juce::Component,
                         public juce::TextEditor::Listener,
                         public juce::Button::Listener
{
public:
    /* The model must not be null: its grid, rating and random values are read while the members
       are being initialised. */
    explicit SearchArea (Ostrima* model);
    ~SearchArea() override;

    TypeFilterListGUI& getTypeRow() noexcept { return typeRow; }
    TagGritGUI& getGrid() noexcept { return gridView; }
    juce::TextEditor& getSearchField() noexcept { return searchField; }
    IconButton& getRefreshButton() noexcept { return refreshButton; }
    IconButton& getClearButton() noexcept { return clearButton; }
    ToolbarSlider& getQualityFilter() noexcept { return qualityFilter; }
    ToolbarSlider& getUnratedSwitch() noexcept { return unratedSwitch; }
    ToolbarSlider& getRandomSwitch() noexcept { return randomSwitch; }

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    /* Escape and loss of focus are ignored, so the typed term stays in force. */
    void textEditorEscapeKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}
    void buttonClicked (juce::Button* button) override;

    void resized() override;

private:
    /* Shared by the typing and return key callbacks, so both hand over the text in the same way. */
    void searchTextChanged();

    juce::WeakReference<Ostrima> model;
    IconButton refreshButton { "refresh", "refresh" };
    juce::TextEditor searchField { "search" };
    IconButton clearButton { "delete", "clear" };
    ToolbarSlider qualityFilter, unratedSwitch, randomSwitch;
    TypeFilterListGUI typeRow;
    TagGritGUI gridView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchArea)
};
