#pragma once

#include "framework/model/FileReciever.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Sets a file receiver's file and back, holding the receiver weakly: once it is gone, undo and redo
    do nothing and report failure; so does a file the receiver refuses or does not take. */
class UnodableFileChange final : public juce::UndoableAction
{
public:
    /** The receiver's file of this moment is what undo returns to. */
    UnodableFileChange (FileReciever* receiver, const juce::File& newFile);
    ~UnodableFileChange() override;

    bool perform() override;
    bool undo() override;

private:
    static bool holds (FileReciever& receiver, const juce::File& file);

    juce::WeakReference<FileReciever> receiver;
    juce::File oldFile;
    juce::File newFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnodableFileChange)
};

/** A property row that chooses a receiver's file: a file the receiver accepts becomes one undoable
    step "change file"; a refused one changes nothing. */
class FilePropertyComp : public juce::PropertyComponent,
                         public juce::FilenameComponentListener
{
public:
    static constexpr int rowHeight = 25;

    FilePropertyComp (const juce::String& name, FileReciever* receiver, bool canEditFilename, bool isDirectory, bool isForSaving, const juce::String& wildcard, const juce::String& enforcedSuffix, const juce::String& textWhenNothingSelected);
    ~FilePropertyComp() override;

    juce::FilenameComponent& getChooser() noexcept { return *chooser; }

    void refresh() override {}
    void filenameComponentChanged (juce::FilenameComponent* changed) override;

private:
    std::unique_ptr<juce::FilenameComponent> chooser;
    juce::WeakReference<FileReciever> receiver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilePropertyComp)
};
