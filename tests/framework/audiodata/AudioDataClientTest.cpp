/*
 * Checks how an AudioDataClient takes a file, shares the loaded part through a ResourceManager,
 * tells its listeners, and stores and restores itself as XML. The tests write short WAV files into
 * a temporary folder, hand them to clients that use the fixture's cache, and compare the part,
 * path, digest and channel pointers that come out. A recording listener notes the order of the
 * callbacks and whether the client's lock was held during a change. The list of missing files is
 * one shared instance, so the fixture deletes it after each test.
 */
#include "framework/audiodata/AudioDataClient.h"
#include "AudioTestSupport.h"
#include "framework/audiodata/LoadFileToSound.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/model/VraktHistory.h"

#include "support/AllocationCounter.h"
#include "support/TempMakerFolders.h"
#include "support/XmlAttributes.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>
#include <optional>
#include <thread>

using namespace vrakt::test;

namespace
{
/** Records what a client tells its listeners, and whether the lock was held while it did. */
struct RecordingListener final : public AudioDataClientListener
{
    // Registers for the whole life of the listener. It must be declared after its client, so that
    // it is destroyed first and can still unregister.
    explicit RecordingListener (AudioDataClient& c)
        : client (c)
    {
        client.addListener (this);
    }
    ~RecordingListener() override { client.removeListener (this); }

    void audioDataWillChange() override { events.add ("will"); }
    void audioDataChanged (AudioDataPart* part) override
    {
        events.add (part != nullptr ? part->getFile().getFileName() : "none");

        // Held by this thread, so the audio thread cannot get in.
        bool otherThreadGotIn = false;
        // The lock is re-entrant: a try from the notifying thread would succeed whether or not the
        // lock was held. Only a second thread can tell the difference, and it gives the lock back
        // at once if it gets in.
        std::thread audioThread ([&]
                                 {
                                     if ((otherThreadGotIn = client.getLock().tryEnter()))
                                         client.getLock().exit(); });
        audioThread.join();
        // One change without the lock turns the flag false for good, so a single check at the end
        // of a test covers all the changes before it.
        lockHeld = lockHeld && ! otherThreadGotIn;
    }

    AudioDataClient& client;
    juce::StringArray events;
    bool lockHeld = true;
};

class AudioDataClientTest : public ::testing::Test
{
protected:
    AudioDataClientTest() { formats(); }
    ~AudioDataClientTest() override
    {
        // Parts nobody uses any more go before their folder does.
        cache->purge();
        SalvikFileList::deleteInstance();
    }

    juce::File wav (const juce::String& name, int channels = 2, float level = 0.5f, double rate = 44100.0)
    {
        // A repeating ramp of ten steps, the second channel one step ahead: at level 0.5 the first
        // channel runs 0, 0.05 up to 0.45. No sample is negative, and another level gives other
        // file content and so another digest.
        return writeWav (folder.getFile (name), makeBuffer (channels, 1000, [=] (int c, int i)
                                                            { return level * (float) ((i + c) % 10) / 10.0f; }),
                         rate);
    }

    static int numMissing() { return SalvikFileList::getInstance()->size(); }

    TempMakerFolders makerFolders;
    TempFolder folder;
    juce::ReferenceCountedObjectPtr<ResourceManager> cache { new ResourceManager() };
};
} // namespace

// Walks one client through two loads, two undos and two redos. Each step must bring back the part
// as well as the path, and every change must reach the listener with the lock held.
TEST_F (AudioDataClientTest, LoadUndoAndRedoFollowTheFiles)
{
    const auto a = wav ("a.wav"), b = wav ("b.wav", 1);
    AudioDataClient client (false, cache.get());
    RecordingListener listener (client);
    VraktHistory history;

    const auto partFile = [&client]
    { return client.getPart() != nullptr ? client.getPart()->getFile().getFileName() : juce::String ("none"); };

    ASSERT_TRUE (LoadFileToSound::loadUndoably (client, a, &history));
    EXPECT_EQ (partFile(), "a.wav");
    EXPECT_EQ (history.getUndoDescription(), "load sample");
    EXPECT_EQ (client.getMD5(), juce::MD5 (a).toHexString());
    EXPECT_EQ (client.getSampleRate(), 44100.0);
    EXPECT_EQ (client.getNumChannels(), 2);
    EXPECT_EQ (client.getLength(), 1000.0);
    // One load is exactly one pair of calls: the warning while the old part is still in place,
    // then the change with the new part.
    EXPECT_EQ (listener.events, juce::StringArray ({ "will", "a.wav" }));
    EXPECT_TRUE (listener.lockHeld);

    ASSERT_TRUE (LoadFileToSound::loadUndoably (client, b, &history));
    EXPECT_EQ (partFile(), "b.wav");

    EXPECT_TRUE (history.undo());
    EXPECT_EQ (partFile(), "a.wav");
    EXPECT_EQ (client.getFile(), a);

    // The first load came from no part: undoing it clears the client.
    EXPECT_TRUE (history.undo());
    EXPECT_EQ (partFile(), "none");
    EXPECT_EQ (client.getFile(), juce::File());
    EXPECT_EQ (client.getChannels().left, nullptr);

    EXPECT_TRUE (history.redo());
    EXPECT_EQ (partFile(), "a.wav");
    EXPECT_TRUE (history.redo());
    EXPECT_EQ (partFile(), "b.wav");
    EXPECT_FALSE (history.canRedo());
    // The flag is sticky, so this second look covers the undo and redo steps as well as the loads.
    EXPECT_TRUE (listener.lockHeld);
}

// Setting the path a client already holds must be answered from memory. The file is rewritten in
// between at half the level, so hashing it again would give another digest and loading it again
// would reach the listener.
TEST_F (AudioDataClientTest, TheSameFileAgainDoesNoWork)
{
    const auto a = wav ("a.wav");
    AudioDataClient client (false, cache.get());
    ASSERT_TRUE (client.setFile (a, true, true));
    const auto digest = client.getMD5();
    auto* part = client.getPart();

    // Changed on disk: a second look at the file would show a new digest.
    wav ("a.wav", 2, 0.25f);
    // Attached only after the first load, so any event at all comes from the second call.
    RecordingListener listener (client);

    EXPECT_TRUE (client.setFile (a, true, true));
    EXPECT_EQ (client.getMD5(), digest);
    EXPECT_EQ (client.getPart(), part);
    EXPECT_TRUE (listener.events.isEmpty());
}

// Two clients given the same cache and the same file must end up with one part between them: the
// part counts two clients, the cache one resource.
TEST_F (AudioDataClientTest, ClientsOfOneFileShareOnePart)
{
    const auto a = wav ("a.wav");
    AudioDataClient first (false, cache.get()), second (false, cache.get());
    first.setFile (a, true, true);
    second.setFile (a, true, true);

    ASSERT_NE (first.getPart(), nullptr);
    EXPECT_EQ (second.getPart(), first.getPart());
    EXPECT_EQ (first.getPart()->getNumClients(), 2);
    EXPECT_EQ (cache->getNumCachedResources(), 1);
}

// The pointers handed to the audio thread must match the buffer of the current part after every
// change of file, and fetching and reading them must not allocate.
TEST_F (AudioDataClientTest, ChannelPointersFollowTheLayoutAndReadWithoutAllocating)
{
    const auto stereo = wav ("stereo.wav", 2), mono = wav ("mono.wav", 1);
    AudioDataClient client (false, cache.get());

    client.setFile (stereo, true, true);
    // A copy of the pointers taken at this moment. It does not follow a later setFile, which is
    // why it is fetched again after the mono file is set.
    auto channels = client.getChannels();
    auto* buffer = client.getPart()->getBuffer();
    EXPECT_EQ (channels.left, buffer->getReadPointer (0));
    EXPECT_EQ (channels.right, buffer->getReadPointer (1));
    EXPECT_EQ (channels.length, 1000);

    client.setFile (mono, true, true);
    channels = client.getChannels();
    EXPECT_EQ (channels.left, client.getPart()->getBuffer()->getReadPointer (0));
    // A mono file gives the same pointer twice, so a reader can sum left and right without asking
    // for the channel count.
    EXPECT_EQ (channels.right, channels.left);

    float sum = 0.0f;
    {
        // Counts only inside this scope; the setup above and the second client below may allocate.
        const ScopedAllocationCounter allocations;

        for (int block = 0; block < 100; ++block)
        {
            // A try instead of a wait, because an audio callback must not block. Nothing changes
            // the client here, so each of the hundred tries has to succeed.
            const juce::ScopedTryLock sl (client.getLock());
            ASSERT_TRUE (sl.isLocked());
            const auto c = client.getChannels();

            // Starts at a negative index and ends past the length: the part has to keep readable
            // samples for the margin on both sides of the audio.
            for (int i = -AudioDataPart::margin; i < c.length + AudioDataPart::margin; ++i)
                sum += c.left[i] + c.right[i];
        }

        EXPECT_EQ (allocations.getCount(), 0u);
    }
    // The ramp holds no negative values, so a positive sum shows that real samples were read and
    // not just silence.
    EXPECT_GT (sum, 0.0f);

    // A client that needs only the overview has no samples to point at.
    AudioDataClient overviewOnly (true, cache.get());
    overviewOnly.setFile (wav ("other.wav"), true, true);
    ASSERT_NE (overviewOnly.getPart(), nullptr);
    EXPECT_EQ (overviewOnly.getChannels().left, nullptr);
    EXPECT_EQ (overviewOnly.getChannels().length, 0);
}

// Releasing has to clear the client's pointers and tell the listeners before the samples are
// freed; otherwise the audio thread could read freed memory.
TEST_F (AudioDataClientTest, PointersGoWithThePartBeforeItsSamplesDo)
{
    const auto a = wav ("a.wav");
    auto client = std::make_unique<AudioDataClient> (false, cache.get());
    RecordingListener listener (*client);
    client->setFile (a, true, true);

    client->releaseResource();
    EXPECT_EQ (client->getChannels().left, nullptr);
    // The release is announced like a load, with its own warning and change, and passes a null
    // part.
    EXPECT_EQ (listener.events, juce::StringArray ({ "will", "a.wav", "will", "none" }));

    // A released part that nobody else uses is freed, once the client no longer points into it;
    // asking again reads the file afresh, and purging a part in use keeps it.
    EXPECT_EQ (cache->getNumCachedResources(), 0);
    client->getResource (true);
    auto* part = client->getPart();
    ASSERT_NE (part, nullptr);
    cache->purge();
    EXPECT_EQ (client->getPart(), part);
}

// A file that cannot be played must leave the sounding part alone. What happens to the path
// depends on the reason: a missing file or something that is no regular file is remembered and
// listed for relocation, while an existing file without audio is refused outright.
TEST_F (AudioDataClientTest, FilesThatCannotBePlayedAreNeitherHashedNorLoaded)
{
    const auto a = wav ("a.wav");
    const auto text = folder.getFile ("notes.wav");
    text.replaceWithText ("no audio here");
    folder.getFile ("folder.wav").createDirectory();

    struct Case
    {
        const char* what;
        juce::File file;
        // True when the client takes over the new path and joins the list of missing files,
        // although nothing was loaded.
        bool relocated;
    };
    std::vector<Case> cases {
        { "missing file", folder.getFile ("gone.wav"), true },
        { "folder", folder.getFile ("folder.wav"), true },
        { "not audio", text, false },
    };

    // Endless to read: hashing it would never return.
    if (juce::File ("/dev/zero").exists())
        cases.push_back ({ "device", juce::File ("/dev/zero"), true });

    for (auto& c : cases)
    {
        AudioDataClient client (false, cache.get());
        // Starts from a good file, so that each refusal has a part and a path to preserve.
        ASSERT_TRUE (client.setFile (a, true, true));
        auto* part = client.getPart();
        // The list is shared by the whole loop; the count below is meant per case, so earlier
        // entries have to go first.
        SalvikFileList::getInstance()->discard();

        EXPECT_FALSE (client.setFile (c.file, true, true)) << c.what;
        EXPECT_EQ (client.getPart(), part) << c.what << ": the audio is left as it was";
        EXPECT_EQ (numMissing(), c.relocated ? 1 : 0) << c.what;

        if (c.relocated)
        {
            EXPECT_EQ (client.getFile(), c.file) << c.what;
            // The digest of the old file must not stay with the new path, or it would describe
            // content the path never had.
            EXPECT_EQ (client.getMD5(), "") << c.what;
            EXPECT_EQ ((*SalvikFileList::getInstance())[0]->getOwner(), &client) << c.what;
        }
        else
        {
            EXPECT_EQ (client.getFile(), a) << c.what << ": a refused load changes nothing";
        }
    }

    // Read from a document, an unplayable file is kept (so the state keeps it) but has no digest.
    AudioDataClient fromState (false, cache.get());
    EXPECT_FALSE (fromState.setFile (text, false, false));
    EXPECT_EQ (fromState.getFile(), text);
    EXPECT_EQ (fromState.getMD5(), "");
}

// A failed load must not leave a step in the history, since undoing it would appear to do nothing.
// After one good and two failed loads there is exactly one step to undo.
TEST_F (AudioDataClientTest, LoadStepsAnswerFalseWhenNothingCouldBeLoaded)
{
    const auto a = wav ("a.wav");
    const auto text = folder.getFile ("notes.wav");
    text.replaceWithText ("no audio here");

    VraktHistory history;
    AudioDataClient client (false, cache.get());
    ASSERT_TRUE (LoadFileToSound::loadUndoably (client, a, &history));

    EXPECT_FALSE (LoadFileToSound::loadUndoably (client, text, &history));
    EXPECT_FALSE (LoadFileToSound::loadUndoably (client, folder.getFile ("gone.wav"), &history));
    EXPECT_EQ (history.getUndoDescription(), "load sample");
    EXPECT_TRUE (history.undo());
    EXPECT_FALSE (history.canUndo()) << "the failed loads left no steps";

    auto orphan = std::make_unique<AudioDataClient> (false, cache.get());
    LoadFileToSound step (a, orphan.get());
    // The step outlives its client, as one kept in a history can. Both directions have to notice
    // that the client is gone and answer false instead of touching it.
    orphan.reset();
    EXPECT_FALSE (step.perform());
    EXPECT_FALSE (step.undo());
    EXPECT_EQ (step.getSizeInUnits(), 10);
}

// Reading XML only fills in the fields and loads no audio. A path takes precedence over a uid, and
// a uid is written only when the client has one.
TEST_F (AudioDataClientTest, XmlCarriesPathDigestAndUid)
{
    const auto a = wav ("a.wav");
    AudioDataClient client (false, cache.get());
    client.setFile (a, true, true);

    auto element = client.createClientXml();
    EXPECT_EQ (element->getTagName(), "audiodataclient");
    EXPECT_EQ (attributeNames (*element), juce::StringArray ({ "path", "md5" }));
    EXPECT_EQ (element->getStringAttribute ("path"), a.getFullPathName());
    EXPECT_EQ (element->getStringAttribute ("md5"), juce::MD5 (a).toHexString());

    const auto uid = juce::Uuid();
    juce::XmlElement withUid ("audiodataclient");
    withUid.setAttribute ("path", a.getFullPathName());
    withUid.setAttribute ("uid", uid.toString());
    AudioDataClient both (false, cache.get());
    both.readFromXml (withUid);
    EXPECT_EQ (both.getFile(), a);
    EXPECT_TRUE (both.getUid().isNull()) << "with a path the uid is not read";
    EXPECT_EQ (both.getPart(), nullptr) << "reading loads nothing";

    juce::XmlElement uidOnly ("audiodataclient");
    uidOnly.setAttribute ("uid", uid.toString());
    AudioDataClient byUid (false, cache.get());
    byUid.readFromXml (uidOnly);
    EXPECT_EQ (byUid.getUid(), uid);
    EXPECT_EQ (byUid.getFile(), juce::File());
    // Path and digest are written even when they are empty; only the uid is optional.
    EXPECT_EQ (attributeNames (*byUid.createClientXml()), juce::StringArray ({ "path", "md5", "uid" }));
    EXPECT_EQ (byUid.createClientXml()->getStringAttribute ("uid"), uid.toString());

    // The object form holds the same element, so it survives a round trip.
    juce::XmlElement parent ("parent");
    client.writeXmlElement (parent, 0);
    AudioDataClient restored (false, cache.get());
    restored.readXmlElement (parent, 0, nullptr);
    EXPECT_EQ (restored.getId(), client.getId());
    EXPECT_EQ (restored.getFile(), a);
    EXPECT_EQ (restored.getMD5(), client.getMD5());
    // The child's tag holds the client's tag twice, while its type attribute holds it once.
    ASSERT_NE (parent.getChildByName ("audiodataclientaudiodataclient"), nullptr);
    EXPECT_EQ (parent.getChildByName ("audiodataclientaudiodataclient")->getStringAttribute ("type"), "audiodataclient");
}

// A stored digest counts only if it is 32 hex digits in either case. With one, just a file of the
// same content is accepted as a replacement; without one, any of the playable files here will do,
// but a folder never.
TEST_F (AudioDataClientTest, OnlyThirtyTwoHexDigitsAreADigestToRelocateBy)
{
    const auto content = wav ("a.wav");
    const auto other = wav ("b.wav", 2, 0.1f);
    const auto digest = juce::MD5 (content).toHexString();
    // The folder "moved" is never created, so the path in the XML leads nowhere.
    const auto missing = folder.getFile ("moved/a.wav");

    struct Case
    {
        const char* what;
        std::optional<juce::String> stored; // none: no "md5" attribute
        bool known, acceptsContent, acceptsOther;
    };
    // Each bad digest fails for one reason: the z string has the right length but no hex digits,
    // and the short one is hex but has 31 digits.
    const Case cases[] = {
        { "digest", digest, true, true, false },
        { "upper-case digest", digest.toUpperCase(), true, true, false },
        { "no attribute", std::nullopt, false, true, true },
        { "empty", juce::String(), false, true, true },
        { "not hex", juce::String::repeatedString ("z", 32), false, true, true },
        { "too short", digest.substring (1), false, true, true },
    };

    for (auto& c : cases)
    {
        juce::XmlElement element ("audiodataclient");
        element.setAttribute ("path", missing.getFullPathName());

        if (c.stored)
            element.setAttribute ("md5", *c.stored);

        AudioDataClient client (false, cache.get());
        client.readFromXml (element);
        EXPECT_EQ (client.isMD5Known(), c.known) << c.what;
        EXPECT_EQ (client.isFileAcceptable (content), c.acceptsContent) << c.what;
        EXPECT_EQ (client.isFileAcceptable (other), c.acceptsOther) << c.what;
        // Holds for the cases without a digest too: knowing nothing about the content does not
        // make a folder acceptable.
        EXPECT_FALSE (client.isFileAcceptable (folder.getFolder())) << c.what;
    }

    // Pointed at another file, the client forgets the old digest with it.
    AudioDataClient client (false, cache.get());
    client.setFile (content, true, true);
    // This path does not exist, so no new digest can replace the old one. Were the old one kept,
    // it would still turn down the other file below.
    client.setFile (folder.getFile ("elsewhere/a.wav"), true, true);
    EXPECT_FALSE (client.isMD5Known());
    EXPECT_TRUE (client.isFileAcceptable (other));
}
