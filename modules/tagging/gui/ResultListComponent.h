#pragma once

#include "framework/gui/widgets/IconButton.h"

class Results;
class TaggedItem;

/** One row of the result list: the file type's icon (a click previews the file), the file's name
    (renamed by a double click, one undoable step) and a button that deletes this row's file. */
class ResultListComponent final : public juce::Component,
                                  public juce::Label::Listener,
                                  public juce::Button::Listener
{
public:
    /** Binds itself to the row of the item's results that shows the item; without a row given it
        looks the item up among the results once. */
    explicit ResultListComponent (TaggedItem* item, int row = -1);
    ~ResultListComponent() override;

    /** Points the row at the item of that row of the results and shows it; a selected row takes the
        keyboard focus, so the delete and arrow keys reach it. */
    void bindToRow (int row);

    /** Shows the name the search's rows brought; for an item without them, reads it with a budget
        of a few ms (another program may hold the file), keeping the text shown last otherwise. */
    void reloadName();

    static constexpr int nameReadBudgetMs = 3;

    TaggedItem* getItem() const { return item.get(); }
    IconButton& getTypeIcon() noexcept { return typeIcon; }
    juce::Label& getNameLabel() noexcept { return nameLabel; }
    IconButton& getDeleteButton() noexcept { return deleteButton; }
    const juce::String& getCachedName() const noexcept { return cachedName; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress& key) override;
    void labelTextChanged (juce::Label* label) override;
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    /** The row this component is bound to, while the results still hold its item there. */
    int findRowOfItem() const;
    int searchRowOfItem() const;
    bool isInSelectedRow() const;

    IconButton typeIcon { "star", "type" };
    juce::Label nameLabel { "name" };
    IconButton deleteButton { "delete", "delete" };
    juce::String cachedName;
    int cachedId = 0;
    juce::WeakReference<Results> results;
    juce::WeakReference<TaggedItem> item;
    bool dragStarted = false;
    int boundRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResultListComponent)
};
