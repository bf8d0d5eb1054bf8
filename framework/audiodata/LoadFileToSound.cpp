#include "framework/audiodata/LoadFileToSound.h"

#include "framework/audiodata/AudioPart.h"
#include "framework/model/VraktHistory.h"

namespace
{
juce::File fileOfPart (const AudioDataClient* client)
{
    return client != nullptr && client->getPart() != nullptr ? client->getPart()->getFile() : juce::File();
}
} // namespace

LoadFileToSound::LoadFileToSound (const juce::File& fileToLoad, AudioDataClient* clientToLoad, VraktHistory* historyToUse)
    : client (clientToLoad)
    , history (historyToUse)
    , oldFile (fileOfPart (clientToLoad))
    , newFile (fileToLoad)
{
}

bool LoadFileToSound::load (const juce::File& f)
{
    auto* target = client.get();

    if (target == nullptr)
        return false;

    // Parts prepared aside go through the process-wide cache, which the target must share.
    if (history == nullptr || f == target->getFile() || target->getManager() != AudioPart().getManager())
        return target->setFile (f, true, false);

    // The file is read, checked, hashed and decoded by a client of its own, which leaves its part in
    // the cache; a second holder of the part in use keeps the switch from freeing it.
    std::unique_ptr<AudioPart> incoming, outgoing;
    bool loaded = true;

    VraktHistory::runOutsideRenderLock ([&]
                                        {
                                 if (f != juce::File())
                                 {
                                     incoming = std::make_unique<AudioPart>();
                                     loaded = incoming->setFile (f, true, true) && incoming->getPart() != nullptr;
                                 }

                                 if (target->getPart() != nullptr)
                                 {
                                     outgoing = std::make_unique<AudioPart>();
                                     outgoing->takeFileOf (*target);
                                     outgoing->getResource (true);
                                 } });

    bool switched = false;

    if (loaded)
    {
        if (incoming != nullptr)
        {
            target->takeFileOf (*incoming);
            target->getResource (true);
            switched = fileOfPart (target) == f;
        }
        else
        {
            switched = target->setFile (f, true, false);
        }
    }

    // The part let go of is freed here, when its last holder goes.
    VraktHistory::runOutsideRenderLock ([&]
                                        {
                                 incoming.reset();
                                 outgoing.reset(); });
    return switched;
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
    return history->perform (new LoadFileToSound (file, &target, history));
}
