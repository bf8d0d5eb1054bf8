/*
 * Turns a file picked in a property row into an undoable change on a weakly held receiver. The
 * chooser's callback filters out refused files and hands an action to HistorySource; the action
 * sets the file and reads it back to decide whether it succeeded.
 */
#include "framework/gui/widgets/FilePropertyComp.h"

#include "framework/model/HistorySource.h"

// Must be built before the new file is set, since oldFile is read from the receiver here.
UnodableFileChange::UnodableFileChange (FileReciever* r, const juce::File& file)
    : receiver (r)
    , oldFile (r != nullptr ? r->getFile() : juce::File())
    , newFile (file)
{
}

UnodableFileChange::~UnodableFileChange() = default;

bool UnodableFileChange::perform()
{
    auto* r = receiver.get();

    // A refusal keeps the receiver's file, so no step is recorded for it.
    if (r == nullptr || ! r->isFileAcceptable (newFile))
        return false;

    r->setFile (newFile);
    // After setting b.wav, a receiver reporting b.wav or no file counts as success; one still
    // reporting a.wav counts as failure.
    return holds (*r, newFile);
}

bool UnodableFileChange::holds (FileReciever& r, const juce::File& file)
{
    // A receiver that does not tell its file is taken at its word.
    const auto held = r.getFile();
    return held == juce::File() || held == file;
}

bool UnodableFileChange::undo()
{
    auto* r = receiver.get();

    if (r == nullptr)
        return false;

    // The old file is not put to isFileAcceptable; the read-back alone decides the result.
    r->setFile (oldFile);
    return holds (*r, oldFile);
}

//==============================================================================
FilePropertyComp::FilePropertyComp (const juce::String& name, FileReciever* r, bool canEditFilename, bool isDirectory, bool isForSaving, const juce::String& wildcard, const juce::String& enforcedSuffix, const juce::String& textWhenNothingSelected)
    : juce::PropertyComponent (name, rowHeight)
    , receiver (r)
{
    const auto current = r != nullptr ? r->getFile() : juce::File();
    chooser = std::make_unique<juce::FilenameComponent> (name, current, canEditFilename, isDirectory, isForSaving, wildcard, enforcedSuffix, textWhenNothingSelected);
    addAndMakeVisible (*chooser);
    chooser->setCurrentFile (current, true, juce::sendNotificationAsync);
    chooser->addListener (this);
}

FilePropertyComp::~FilePropertyComp()
{
    chooser->removeListener (this);
}

void FilePropertyComp::filenameComponentChanged (juce::FilenameComponent* changed)
{
    auto* r = receiver.get();

    if (r == nullptr || changed == nullptr)
        return;

    const auto file = changed->getCurrentFile();

    // A refused file stays shown, but nothing is recorded.
    if (! r->isFileAcceptable (file))
        return;

    // Opened after the checks, so a refused file starts no transaction. perform asks the receiver
    // again because a redo may come when its answer has changed.
    HistorySource::beginTransaction ("change file", changed);
    HistorySource::perform (new UnodableFileChange (r, file), changed);
}
