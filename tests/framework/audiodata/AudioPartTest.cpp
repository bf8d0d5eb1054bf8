/*
 * Checks a slot that holds one sample: its rate ratio, undoable loading and clearing, saving to
 * XML and switching samples during rendering. Slots take their parts from the process-wide cache,
 * so two slots with one file share a part, and the fixture purges that cache after each test. The
 * ratio needs both a sample and an output rate; whichever comes last, the file or prepareToPlay,
 * completes it. The final test adds a render thread that reads the slot under its lock, and
 * compares memory use before and after.
 */
#include "framework/audiodata/AudioPart.h"
#include "AudioTestSupport.h"
#include "framework/audiodata/LoadFileToSound.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/model/VraktHistory.h"

#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <thread>
#include <unistd.h>

using namespace vrakt::test;

namespace
{
class AudioPartTest : public ::testing::Test
{
protected:
    AudioPartTest() { formats(); }
    ~AudioPartTest() override
    {
        // Slots use the process-wide cache: what they left there goes before its folder does.
        if (auto* cache = ResourceManager::getInstanceWithoutCreating())
            cache->purge();

        // Removes the list as well, so the next test does not inherit its state.
        SalvikFileList::deleteInstance();
    }

    // All files have 600 stereo samples and differ in rate only. A name used again overwrites the
    // earlier file.
    juce::File wav (const juce::String& name, double rate)
    {
        return writeWav (folder.getFile (name), makeBuffer (2, 600, [] (int c, int i)
                                                            { return (float) (c + i % 5) * 0.1f; }),
                         rate);
    }

    TempMakerFolders makerFolders;
    TempFolder folder;
};
} // namespace

TEST_F (AudioPartTest, TheRatioIsTheSampleRateOverTheOutputRate)
{
    struct Case
    {
        double fileRate, outputRate, ratio, semitones;
    };
    // The semitones are 12 * log2 (ratio): 0.5 gives -12, and 44100 / 48000 = 0.91875 gives about
    // -1.47.
    const Case cases[] = {
        { 48000.0, 96000.0, 0.5, -12.0 },
        { 44100.0, 44100.0, 1.0, 0.0 },
        { 96000.0, 48000.0, 2.0, 12.0 },
        { 44100.0, 48000.0, 44100.0 / 48000.0, 12.0 * std::log2 (44100.0 / 48000.0) },
    };

    for (auto& c : cases)
    {
        AudioPart slot;
        // Each round writes "s.wav" anew at another rate, so the ratio is right only if the new
        // slot reads the changed file and not a part left from the round before.
        slot.setFile (wav ("s.wav", c.fileRate), true, true);
        slot.prepareToPlay (512, c.outputRate);
        EXPECT_DOUBLE_EQ (slot.getRateRatio(), c.ratio) << c.fileRate << " at " << c.outputRate;
        EXPECT_NEAR (slot.getSemitones(), c.semitones, 1e-12) << c.fileRate << " at " << c.outputRate;
        EXPECT_EQ (slot.getBlockSize(), 512);
        EXPECT_EQ (slot.getTotalLength(), 600);
    }

    // Without a sample, or without an output rate, the sample plays as it is.
    AudioPart empty;
    EXPECT_EQ (empty.getRateRatio(), 1.0);
    EXPECT_EQ (empty.getSemitones(), 0.0);
    empty.prepareToPlay (512, 96000.0);
    EXPECT_EQ (empty.getRateRatio(), 1.0);
    EXPECT_EQ (empty.getSemitones(), 0.0);

    AudioPart unprepared;
    unprepared.setFile (wav ("u.wav", 48000.0), true, true);
    EXPECT_EQ (unprepared.getRateRatio(), 1.0);
    // An output rate of 0 counts as none: the ratio stays 1 where a division would give infinity.
    unprepared.prepareToPlay (512, 0.0);
    EXPECT_EQ (unprepared.getRateRatio(), 1.0);

    // A sample loaded after preparation gets its ratio when it arrives.
    AudioPart late;
    late.prepareToPlay (256, 96000.0);
    late.setFile (wav ("l.wav", 48000.0), true, true);
    EXPECT_DOUBLE_EQ (late.getRateRatio(), 0.5);
}

TEST_F (AudioPartTest, ClearThenUndoLoadsTheSampleAgain)
{
    const auto file = wav ("s.wav", 44100.0);
    VraktHistory history;
    AudioPart slot;

    ASSERT_TRUE (LoadFileToSound::loadUndoably (slot, file, &history));
    auto* loaded = slot.getPart();
    ASSERT_NE (loaded, nullptr);

    // An empty file clears the slot as an undoable step of its own, so a single undo leads back to
    // the load.
    ASSERT_TRUE (LoadFileToSound::loadUndoably (slot, juce::File(), &history, "clear sample"));
    EXPECT_EQ (slot.getPart(), nullptr);
    EXPECT_EQ (slot.getTotalLength(), 0);
    EXPECT_EQ (history.getUndoDescription(), "clear sample");

    ASSERT_TRUE (history.undo());
    EXPECT_EQ (slot.getPart(), loaded) << "the cleared part was still cached";
    EXPECT_EQ (slot.getFile(), file);
}

TEST_F (AudioPartTest, TheAudioloopElementRestoresTheSampleAtTheNextPrepare)
{
    const auto file = wav ("s.wav", 48000.0);
    AudioPart slot;
    slot.setFile (file, true, true);

    const auto xml = slot.createXml();
    EXPECT_EQ (xml->getTagName(), AudioPart::getXmlTypeName());
    EXPECT_EQ (xml->getTagName(), "audioloop");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "audiodataclient");

    AudioPart restored;
    restored.readFromXml (*xml);
    // Reading the element brings back the file and its MD5 but no samples; prepareToPlay does the
    // loading.
    EXPECT_EQ (restored.getFile(), file);
    EXPECT_EQ (restored.getMD5(), slot.getMD5());
    EXPECT_EQ (restored.getPart(), nullptr);

    restored.prepareToPlay (512, 96000.0);
    // The first slot still holds its part, so the restored one gets the same object from the
    // cache.
    EXPECT_EQ (restored.getPart(), slot.getPart());
    EXPECT_DOUBLE_EQ (restored.getRateRatio(), 0.5);

    restored.releaseResources();
    EXPECT_EQ (restored.getPart(), nullptr);
    EXPECT_EQ (restored.getChannels().left, nullptr);
}

namespace
{
/** Resident memory of this process in bytes, after handing freed heap back to the system. */
size_t residentBytes()
{
#if defined(__GLIBC__)
    // Without this, glibc may keep freed blocks in the process, and they would still count as
    // resident.
    malloc_trim (0);
#endif
    size_t pages = 0, resident = 0;

    // The second number in statm is the resident size in pages, hence the multiplication by the
    // page size below. If the file cannot be read the result is 0.
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%zu %zu", &pages, &resident) != 2)
            resident = 0;

        std::fclose (statm);
    }

    return resident * (size_t) sysconf (_SC_PAGESIZE);
}
} // namespace

// A render thread reads the slot the way the audio thread does while the message thread switches
// the slot's sample twenty times: the switched-away parts are freed as they go, never under a
// block that still reads them (AddressSanitizer), and only the used and the locked part stay.
TEST_F (AudioPartTest, ConcurrentSwitchesWhileRenderingFreeTheOldParts)
{
    // Each sample takes about 800 kB as floats, so twenty parts left behind would add some 16 MB
    // and stand out clearly.
    constexpr int switches = 20, length = 200000;
    juce::Array<juce::File> files;

    for (int n = 0; n < switches; ++n)
        files.add (writeWav (folder.getFile ("take" + juce::String (n) + ".wav"),
                             makeBuffer (1, length, [n] (int, int i) { return (float) ((i + n) % 100) * 0.001f; }),
                             48000.0));

    AudioPart slot;
    ASSERT_TRUE (slot.setFile (files[0], true, true));
    auto* cache = slot.getManager();
    // The part of files[0] is the only one cached at this point. The lock keeps it through all
    // later switches.
    cache->getCachedResource (0)->setLocked (true);
    ASSERT_TRUE (slot.setFile (files[1], true, true));
    // Taken with two parts in memory, the locked and the used one; at the end there is only one.
    const auto afterFirstLoad = residentBytes();

    std::atomic<bool> rendering { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
                       {
        double sum = 0.0;

        while (rendering.load())
        {
            // The audio side never waits: while a switch holds the lock it skips the samples and
            // counts the block all the same.
            const juce::ScopedTryLock sl (slot.getLock());

            // The channel pointers are fetched and used under the same lock, since a switch may
            // free them afterwards. The loop starts in the front margin and steps by 97 to touch
            // memory across the whole part.
            if (sl.isLocked())
                if (const auto channels = slot.getChannels(); channels.length > 0)
                    for (int i = -AudioDataPart::margin; i < channels.length + AudioDataPart::margin; i += 97)
                        sum += channels.left[i] + channels.right[i];

            blocks.fetch_add (1);
        }

        // Using the sum keeps the reads from being optimised away. All samples are zero or
        // positive, so it cannot be negative.
        EXPECT_GE (sum, 0.0); });

    for (int n = 2; n < switches; ++n)
    {
        ASSERT_TRUE (slot.setFile (files[n], true, true));
        EXPECT_LE (cache->getNumCachedResources(), 2) << "the used part and the locked one";
    }

    ASSERT_TRUE (slot.setFile (files[0], true, true));
    EXPECT_EQ (cache->getNumCachedResources(), 1) << "back on the locked part, which is the used one";

    rendering = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);

#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
    // Sanitizers keep freed memory in quarantine, so only a plain build can see it come back.
    EXPECT_LE ((double) residentBytes(), 1.1 * (double) afterFirstLoad);
#endif

    // The slot lets go first, then the lock is lifted while the file still exists, as unlocking is
    // refused without it. After that the fixture's purge can remove the part.
    slot.setFile ({}, false, false);
    cache->getCachedResource (0)->setLocked (false);
}
