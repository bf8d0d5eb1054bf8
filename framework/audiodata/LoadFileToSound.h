#pragma once

#include "framework/audiodata/AudioDataClient.h"

#include "framework/model/VraktHistory.h"

#include <juce_data_structures/juce_data_structures.h>

/** The undoable step that points an audio-data client at another file and loads it. */
class LoadFileToSound final : public juce::UndoableAction
{
public:
    /** The step returns to the file of the client's current part (none when it has no part). With
        a history, each load reads the file and lets go of the old part outside the render lock that
        the history's undo and redo hold, and only the switch runs under it. */
    LoadFileToSound (const juce::File& newFile, AudioDataClient* client, VraktHistory* history = nullptr);

    /** Both answer false when the client is gone or its file could not be loaded, so that a failed load
        leaves no step behind. */
    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 10; }

    /** Loads the file in a transaction of that name when there is a history, else at once. Answers
        whether the file was loaded (the empty file clears the client). */
    static bool loadUndoably (AudioDataClient& client, const juce::File& file, VraktHistory* history, const juce::String& transactionName = "load sample");

private:
    bool load (const juce::File& f);

    juce::WeakReference<AudioDataClient> client;
    juce::WeakReference<VraktHistory> history;
    const juce::File oldFile, newFile;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadFileToSound)
};
