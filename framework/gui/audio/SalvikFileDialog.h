#pragma once

#include "framework/audiodata/SalvikFileList.h"

class LayoutSlotProvider;

/** The relocation list as the rows of a list box: one SalvikFileComponent per missing file. */
class SalvikFileListBoxModel final : public juce::ListBoxModel
{
public:
    explicit SalvikFileListBoxModel (SalvikFileList* list);

    int getNumRows() override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}

    /** A row for the entry now at that place; a row of another entry, or of a deleted one, goes. */
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;

private:
    juce::WeakReference<SalvikFileList> list;
};

/** The dialog that relocates missing files: their rows, the folders to search, and "search",
    "include subfolders", "ok" and "cancel". */
class SalvikFileDialog : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ChangeListener
{
public:
    explicit SalvikFileDialog (SalvikFileList& list);
    ~SalvikFileDialog() override;

    /** Shows a new dialog on the process's list modally in the provider, unless there is no
        provider, nothing is missing or the list's dialog is up already. */
    static void showDialog (LayoutSlotProvider* provider);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The list changed: rows for the entries it holds now. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    juce::ListBox& getListBox() noexcept { return listBox; }
    juce::Label& getHeading() noexcept { return *heading; }
    juce::FileSearchPathListComponent& getSearchPathEditor() noexcept { return searchPathEditor; }
    juce::TextButton& getSearchButton() noexcept { return searchButton; }
    juce::ToggleButton& getSubfoldersButton() noexcept { return subfoldersButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }

private:
    /** The folders as edited go back to the list. */
    void takeSearchFolders();
    void updateHeading();
    void close();

    juce::WeakReference<SalvikFileList> list;
    SalvikFileListBoxModel model;
    juce::ListBox listBox { "missing files", &model };
    juce::Label* heading = nullptr; // the list box's header, owned by it
    juce::FileSearchPathListComponent searchPathEditor;
    juce::TextButton searchButton { "search" };
    juce::ToggleButton subfoldersButton { "include subfolders" };
    juce::TextButton okButton { "ok" };
    juce::TextButton cancelButton { "cancel" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SalvikFileDialog)
};
