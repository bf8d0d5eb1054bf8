#include "framework/audiodata/LoadFileToSound.h"

#include "framework/model/VraktHistory.h"

namespace
{
juce::File fileOfPart (const AudioDataClient* client)
{
    return client != nullptr && client->getPart() != nullptr ? client->getPart()->getFile() : juce::File();
}
} // namespace

LoadFileToSound::LoadFileToSound (const juce::File& fileToLoad, AudioDataClient* clientToLoad)
    : client (clientToLoad)
    , oldFile (fileOfPart (clientToLoad))
    , newFile (fileToLoad)
{
}

bool LoadFileToSound::load (const juce::File& f)
{
    return client != nullptr && client->setFile (f, true, false);
}

bool LoadFileToSound::perform()
{
    return load (newFile);
}

bool LoadFileToSound::undo()
{
    return load (oldFile);
}

bool LoadFileToSound::loadUndoably (AudioDataClient& target, const juce::File& file, VraktHistory* history, const juce::String& transactionName)
{
    if (history == nullptr)
        return target.setFile (file, true, false);

    history->startTransaction (transactionName);
    return history->perform (new LoadFileToSound (file, &target));
}
