/*
 * Loads short generated WAV files into parts and checks what a part then offers: samples between
 * zero margins, a zero-crossing search, locking, playback through a reader and export as XML. The
 * usual path is that writeWav puts a file into the test's own folder, a client loads it through
 * the test's own cache, and the checks run on the part the client then holds. The last test leaves
 * parts aside and checks the format manager, its file filter and its chooser. A test that changes
 * the registered formats has to put the standard set back at its end, because the manager outlives
 * the test.
 */
#include "AudioTestSupport.h"
#include "framework/audiodata/AudioDataOverviewImage.h"
#include "framework/audiodata/AudioDataReader.h"

#include "support/ScriptedDialogService.h"

#include <cstring>
#include <gtest/gtest.h>
#include <mutex>

using namespace vrakt::test;

namespace
{
// Channel 0 climbs from 0 to 0.99 every 100 samples and the other channel is its negative, so
// swapped channels show at once. As 512 is no multiple of 100, a misplaced second chunk shows too:
// sample 512 must be 0.12, not 0.
float ramp (int channel, int i) { return (channel == 0 ? 1.0f : -1.0f) * (float) (i % 100) / 100.0f; }

/** Reads WAV files under the extension ".counted" and logs, per reader, the length of every read. */
class CountingFormat final : public juce::AudioFormat
{
public:
    CountingFormat()
        : juce::AudioFormat ("counted", ".counted")
    {
    }

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    // Each file that opens gets the next log entry, so readers are numbered from 0 in the order
    // they were made. A stream that is not WAV gets no number.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        std::unique_ptr<juce::AudioFormatReader> wav (juce::WavAudioFormat().createReaderFor (in, deleteStreamIfOpeningFails));

        if (wav == nullptr)
            return nullptr;

        // The lock spans both the append and the size taken from it, so two readers opened at the
        // same time cannot end up with the same index.
        const std::lock_guard<std::mutex> sl (mutex);
        logs.emplace_back();
        return new Reader (std::move (wav), logs.size() - 1);
    }

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    // Returns a copy taken under the lock. An index that no reader has gives an empty list, which
    // fails a comparison instead of reading out of bounds.
    static std::vector<int> readsOf (size_t reader)
    {
        const std::lock_guard<std::mutex> sl (mutex);
        return reader < logs.size() ? logs[reader] : std::vector<int>();
    }

    static size_t numReaders()
    {
        const std::lock_guard<std::mutex> sl (mutex);
        return logs.size();
    }

    // Numbering starts again at 0 afterwards. Readers made earlier keep their old index, so none
    // of them may still be reading when this is called.
    static void reset()
    {
        const std::lock_guard<std::mutex> sl (mutex);
        logs.clear();
    }

private:
    struct Reader final : public juce::AudioFormatReader
    {
        // The base class gets a null stream because the wrapped reader already owns the real one;
        // the base would delete its stream as well.
        Reader (std::unique_ptr<juce::AudioFormatReader> wav, size_t index)
            : juce::AudioFormatReader (nullptr, "counted")
            , source (std::move (wav))
            , log (index)
        {
            // Callers take these public fields from this object, not from the wrapped one.
            // usesFloatingPointData also tells them whether the samples read are ints or floats in
            // int storage.
            sampleRate = source->sampleRate;
            bitsPerSample = source->bitsPerSample;
            lengthInSamples = source->lengthInSamples;
            numChannels = source->numChannels;
            usesFloatingPointData = source->usesFloatingPointData;
        }

        bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int numSamples) override
        {
            {
                // The lock ends before the read itself, so readers on several threads wait for
                // each other only while logging.
                const std::lock_guard<std::mutex> sl (mutex);
                logs[log].push_back (numSamples);
            }
            return source->readSamples (dest, numDest, offset, start, numSamples);
        }

        std::unique_ptr<juce::AudioFormatReader> source;
        // An index stays valid when logs grows, whereas a reference to the entry would dangle once
        // the vector moves its elements.
        size_t log;
    };

    // Both are static so that a test can ask for the log without a pointer to the format, which
    // belongs to the manager once registered.
    static inline std::mutex mutex;
    static inline std::vector<std::vector<int>> logs;
};

// Every test gets a fresh cache, so counts of cached resources start at 0. The cache is declared
// after the folder and therefore lets go before the folder is destroyed.
class AudioDataPartTest : public ::testing::Test
{
protected:
    TempFolder folder;
    juce::ReferenceCountedObjectPtr<ResourceManager> cache { new ResourceManager() };
};
} // namespace

TEST_F (AudioDataPartTest, ReadsTheFileInChunksOf512BetweenZeroMargins)
{
    auto& manager = formats();
    manager.registerFormat (new CountingFormat(), false);
    // The logs are static and may hold entries from before; the reader numbers used below count
    // from this point.
    CountingFormat::reset();

    const auto original = makeBuffer (2, 1000, ramp);
    const auto file = writeWav (folder.getFile ("loop.counted"), original);
    {
        PartClient client (cache.get());
        client.load (file);
        auto* part = client.getPart();
        ASSERT_NE (part, nullptr) << client.lastError;

        // The first reader is the client's test; the second is the load's.
        ASSERT_GE (CountingFormat::numReaders(), 2u);
        // 1000 samples make one full chunk of 512 and a rest of 488. The last read is cut to what
        // is left and does not run past the end.
        EXPECT_EQ (CountingFormat::readsOf (1), (std::vector<int> { 512, 488 }));
        EXPECT_EQ (part->getProgress(), 1.0);
        EXPECT_EQ (part->getReadPosition(), 1000);
        EXPECT_EQ (part->getLength(), 1000.0);
        EXPECT_EQ (part->getNumChannels(), 2);
        EXPECT_EQ (part->getSampleRate(), 44100.0);

        const auto& samples = *part->getBuffer();
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (samples.getSample (c, i), original.getSample (c, i)) << c << "/" << i;

            // The margins are addressed relative to the channel pointer: i = 1 looks at index -1
            // and at index 1000, the first places outside the samples.
            for (int i = 1; i <= AudioDataPart::margin; ++i)
            {
                EXPECT_EQ (samples.getReadPointer (c)[-i], 0.0f);
                EXPECT_EQ (samples.getReadPointer (c)[999 + i], 0.0f);
            }
        }
    }

    // The client is gone by now, as its scope has ended. Clearing drops the counting format, and
    // the second call brings the usual formats back.
    manager.clearFormats();
    manager.registerFrameworkFormats();
}

TEST_F (AudioDataPartTest, TwoClientsOfOneFileShareOnePart)
{
    const auto file = writeWav (folder.getFile ("loop.wav"), makeBuffer (1, 700, ramp));
    PartClient first (cache.get()), second (cache.get());
    first.load (file);
    second.load (file);

    ASSERT_NE (first.getPart(), nullptr);
    EXPECT_EQ (second.getPart(), first.getPart());
    // The sum of both counters is 1 because the first load made the part and the second found it
    // in the cache.
    EXPECT_EQ (first.created + second.created, 1);
    EXPECT_EQ (first.getPart()->getNumClients(), 2);
    EXPECT_EQ (first.getPart()->getName(), file.getFullPathName());
}

TEST_F (AudioDataPartTest, AnEditedFileGetsANewPartAndTheStaleOneGoes)
{
    const auto file = writeWav (folder.getFile ("loop.wav"), makeBuffer (1, 500, [] (int, int)
                                                                         { return 0.25f; }));
    PartClient before (cache.get());
    before.load (file);
    // The part has no other client and no lock, so it leaves the cache here. The load after the
    // edit therefore has to read the file again.
    before.releaseResource();
    EXPECT_EQ (cache->getNumCachedResources(), 0) << "the stale part went with its last client";

    writeWav (file, makeBuffer (1, 500, [] (int, int)
                                { return 0.5f; }));
    PartClient after (cache.get());
    after.load (file);

    ASSERT_NE (after.getPart(), nullptr);
    // 0.25 and 0.5 are both exact in binary, so plain equality tells the old content from the new.
    EXPECT_EQ (after.getPart()->getBuffer()->getSample (0, 10), 0.5f);
    EXPECT_EQ (cache->getNumCachedResources(), 1);
}

TEST_F (AudioDataPartTest, AClientThatOnlyNeedsTheOverviewKeepsNoSamples)
{
    const auto file = writeWav (folder.getFile ("loop.wav"), makeBuffer (2, 900, ramp));
    // The false makes this a client that does without samples. Length, progress and overview image
    // are still there after the load, while whatever needs the samples answers with null or -1.
    PartClient client (cache.get(), false);
    client.load (file);
    auto* part = client.getPart();

    ASSERT_NE (part, nullptr);
    EXPECT_EQ (part->getBuffer(), nullptr);
    EXPECT_EQ (part->getLength(), 900.0);
    EXPECT_EQ (part->getProgress(), 1.0);
    ASSERT_NE (part->getOverviewImage(), nullptr);
    EXPECT_EQ (part->snapPosition (100.0), -1.0) << "nothing crosses without samples";
    EXPECT_EQ (part->createXml(), nullptr);
}

// Each bad file is tried in three ways: opened directly, loaded by a client that already holds a
// good part, and loaded by a part made outside the cache.
TEST_F (AudioDataPartTest, BadFilesFailClearlyAndLeaveTheClientsPartAlone)
{
    const auto good = writeWav (folder.getFile ("good.wav"), makeBuffer (2, 1000, ramp));
    juce::MemoryBlock goodBytes;
    good.loadFileAsData (goodBytes);

    const auto withBytes = [this] (const juce::String& name, juce::MemoryBlock bytes)
    {
        const auto file = folder.getFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };
    // Offset of the first byte after a chunk's four-letter id.
    const auto chunkBody = [] (const juce::MemoryBlock& bytes, const char* id)
    {
        // The search starts after the 12 bytes of "RIFF", size and "WAVE" and moves byte by byte.
        // The result is the place of the chunk's size field: an id found at 36 gives 40. Without a
        // match it is -1.
        for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
            if (std::memcmp (static_cast<const char*> (bytes.getData()) + i, id, 4) == 0)
                return (int) i + 4;

        return -1;
    };
    // Works on its own copy, so the source bytes stay as they were. The size is copied as it lies
    // in memory, which matches WAV on a little-endian machine.
    const auto patchedSize = [&] (juce::MemoryBlock bytes, juce::uint32 size)
    {
        bytes.copyFrom (&size, chunkBody (bytes, "data"), 4);
        return bytes;
    };

    // The first half still contains the header, whose sizes go on describing all 1000 samples.
    juce::MemoryBlock truncated (goodBytes.getData(), goodBytes.getSize() / 2);
    // Keeps the length of the good file but only its bytes up to the end of the "fmt " chunk's
    // size field. The format fields and everything behind them are zero, so there is no data chunk
    // to find.
    juce::MemoryBlock brokenHeader (goodBytes);
    brokenHeader.fillWith (0);
    brokenHeader.copyFrom (goodBytes.getData(), 0, (size_t) chunkBody (goodBytes, "fmt ") + 4);

    // In 8-bit mono one byte is one sample, so a data size of 0xfffffff0 claims 4294967280
    // samples, above 2^31. With eight bytes per frame the same size would claim just 536870910 and
    // miss the case.
    auto eightBit = writeWav (folder.getFile ("eight.wav"), makeBuffer (1, 100, ramp), 44100.0, 8);
    juce::MemoryBlock eightBitBytes;
    eightBit.loadFileAsData (eightBitBytes);

    struct Case
    {
        juce::String what;
        juce::File file;
        juce::String reason;
    };
    const Case cases[] = {
        { "truncated WAV", withBytes ("truncated.wav", truncated), "shorter than its header" },
        { "header claims more samples", withBytes ("claims.wav", patchedSize (goodBytes, 16000)), "shorter than its header" },
        { "broken header", withBytes ("broken.wav", brokenHeader), "not a readable audio file" },
        { "text named .wav", withBytes ("notes.wav", juce::MemoryBlock ("just some words, no audio", 25)), "not a readable audio file" },
        { "text file", withBytes ("notes.txt", juce::MemoryBlock ("just some words", 15)), "not a readable audio file" },
        { "no samples", writeWav (folder.getFile ("empty.wav"), juce::AudioSampleBuffer (2, 0)), "holds no samples" },
        { "2^31 samples or more", withBytes ("huge.wav", patchedSize (eightBitBytes, 0xfffffff0u)), "too long" },
        { "missing file", folder.getFile ("gone.wav"), "file not found" },
    };

    PartClient client (cache.get());
    client.load (good);
    auto* loaded = client.getPart();
    ASSERT_NE (loaded, nullptr);

    for (auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ (formats().openCheckedReader (c.file, error), nullptr) << c.what;
        EXPECT_TRUE (error.isNotEmpty()) << c.what;
        EXPECT_TRUE (error.contains (c.reason)) << c.what << ": " << error;

        client.load (c.file);
        // Comparing with the first pointer shows that a failed load neither empties the client nor
        // replaces its part; the cache count shows that it leaves no entry behind.
        EXPECT_EQ (client.getPart(), loaded) << c.what;
        EXPECT_TRUE (client.lastError.isNotEmpty()) << c.what;
        EXPECT_EQ (cache->getNumCachedResources(), 1) << c.what;

        // A part made on such a file anyway ends its load at once, holding nothing.
        AudioDataPart part (c.file);
        part.load();
        // Progress reaches 1.0 on failure too, so whoever waits for it does not hang. It does not
        // mean success: that is told by the buffer and the load error.
        EXPECT_EQ (part.getProgress(), 1.0) << c.what;
        EXPECT_EQ (part.getBuffer(), nullptr) << c.what;
        EXPECT_TRUE (part.getLoadError().isNotEmpty()) << c.what;
    }
}

TEST_F (AudioDataPartTest, SnapFindsTheNearestZeroCrossingOfEveryChannel)
{
    const float signal[] = { 0.5f, 0.4f, -0.3f, 0.2f, 0.3f, 0.6f, 0.7f, 0.8f, -0.1f, 0.3f };
    const auto file = writeWav (folder.getFile ("snap.wav"), makeBuffer (1, 10, [&] (int, int i)
                                                                         { return signal[i]; }));
    PartClient client (cache.get());
    client.load (file);
    auto* part = client.getPart();
    ASSERT_NE (part, nullptr);

    // Crossings (pairs s[k-1], s[k] that change sign) at 2, 3, 8 and 9; index 10 tests the last pair.
    const std::pair<double, double> cases[] = {
        { 3.0, 2.0 }, // a crossing whose previous index crosses too: the previous one wins the tie
        { 6.0, 3.0 }, // equally far both ways: backward
        { 7.0, 8.0 }, // nearer forward
        { 5.7, 3.0 }, // the position is truncated first
        { 0.0, 2.0 }, // nothing behind the start
        { 12.0, 10.0 } // past the end only backward counts
    };

    // The distances fit a search that at step d looks at position - 1 - d behind and position + d
    // ahead. From 6, step 2 reaches 3 and 8 together and backward wins; from 7, step 1 reaches 8
    // while 3 is still two steps off.
    for (auto& [position, expected] : cases)
        EXPECT_EQ (part->snapPosition (position), expected) << position;

    const auto dc = writeWav (folder.getFile ("dc.wav"), makeBuffer (1, 10, [] (int, int)
                                                                     { return 0.5f; }));
    // The left channel has crossings, the right one has none. A position counts only if all
    // channels cross there, so the answer is -1 as for the constant file.
    const auto oneSideCrosses = writeWav (folder.getFile ("stereo.wav"), makeBuffer (2, 10, [&] (int c, int i)
                                                                                     { return c == 0 ? signal[i] : 0.5f; }));

    for (auto& noCrossing : { dc, oneSideCrosses })
    {
        PartClient other (cache.get());
        other.load (noCrossing);
        ASSERT_NE (other.getPart(), nullptr);
        EXPECT_EQ (other.getPart()->snapPosition (5.0), -1.0) << noCrossing.getFileName();
    }
}

TEST_F (AudioDataPartTest, UnlockingIsRefusedOnceTheFileIsGone)
{
    const auto file = writeWav (folder.getFile ("loop.wav"), makeBuffer (1, 100, ramp));
    PartClient client (cache.get());
    client.load (file);
    auto* part = client.getPart();
    ASSERT_NE (part, nullptr);

    part->setLocked (true);
    part->setLocked (false);
    EXPECT_FALSE (part->isLocked());

    // While the file is missing the part stays locked, and a locked part survives a purge. Samples
    // that could not be read again thus stay in memory.
    part->setLocked (true);
    file.deleteFile();
    part->setLocked (false);
    EXPECT_TRUE (part->isLocked());

    // From here the lock alone keeps the part in the cache, and with it the raw pointer used
    // below. After the last purge that pointer must not be used.
    client.releaseResource();
    cache->purge();
    EXPECT_EQ (cache->getNumCachedResources(), 1) << "a locked part survives purge";

    writeWav (file, makeBuffer (1, 100, ramp));
    part->setLocked (false);
    cache->purge();
    EXPECT_EQ (cache->getNumCachedResources(), 0);
}

TEST_F (AudioDataPartTest, ReaderPlaysThePartAndSilenceAroundIt)
{
    // Sample i has the value i + 1, so no sample is 0 and each value tells its position. Values up
    // to 300 come back unclipped because the file stores floats.
    const auto file = writeWav (folder.getFile ("mono.wav"), makeBuffer (1, 300, [] (int, int i)
                                                                         { return (float) (i + 1); }));
    PartClient client (cache.get());
    client.load (file);
    ASSERT_NE (client.getPart(), nullptr);

    AudioDataReader reader (*client.getPart());
    EXPECT_EQ (reader.getTotalLength(), 300);

    juce::AudioSampleBuffer block (2, 128);
    struct Step
    {
        juce::int64 from;
        int firstSound, lastSound; // block indices holding samples, -1 when silent
    };
    // From -100, block index 100 meets sample 0, so 100 to 127 hold 1 to 28. From 250 there are 50
    // samples left, which fill 0 to 49 with 251 to 300. 400 lies past the end.
    const Step steps[] = { { -100, 100, 127 }, { 250, 0, 49 }, { 400, -1, -1 } };

    for (auto& step : steps)
    {
        reader.setNextReadPosition (step.from);
        block.clear();
        // A leftover value that has to vanish: the reader must overwrite the block, also where it
        // is silent, and not add to it.
        block.setSample (0, 0, 99.0f);
        reader.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        // The position moves on by the whole block even where nothing sounded, before the start as
        // well as past the end.
        EXPECT_EQ (reader.getNextReadPosition(), step.from + 128);

        for (int i = 0; i < 128; ++i)
        {
            const bool sounds = i >= step.firstSound && i <= step.lastSound && step.firstSound >= 0;
            const float expected = sounds ? (float) (step.from + i + 1) : 0.0f;
            ASSERT_EQ (block.getSample (0, i), expected) << step.from << "/" << i;
            ASSERT_EQ (block.getSample (1, i), expected) << "a mono part plays on both sides";
        }
    }
}

TEST_F (AudioDataPartTest, WavedataHoldsTheSamplesAsAWavFile)
{
    const auto original = makeBuffer (2, 3000, ramp);
    const auto file = writeWav (folder.getFile ("loop.wav"), original);
    PartClient client (cache.get());
    client.load (file);
    auto* part = client.getPart();
    ASSERT_NE (part, nullptr);

    const auto xml = part->createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "wavedata");
    ASSERT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getAttributeName (0), "uid");
    EXPECT_EQ (xml->getStringAttribute ("uid"), part->getId().toString());
    EXPECT_EQ (xml->getStringAttribute ("uid").length(), 32);
    EXPECT_EQ (xml->getStringAttribute ("name"), file.getFullPathName());

    const auto text = xml->getAllSubText();
    juce::MemoryBlock wav;
    // This is JUCE's own text form, a decimal byte count, a dot and then the data, so an ordinary
    // Base64 decoder would not take it. The next check compares that count with the decoded size.
    ASSERT_TRUE (wav.fromBase64Encoding (text));
    EXPECT_EQ (text.upToFirstOccurrenceOf (".", false, false), juce::String ((int) wav.getSize()));

    // The stream does not copy the bytes (false), so wav has to outlive the reader, which the
    // order of declaration ensures.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::MemoryInputStream (wav, false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 3000);
    EXPECT_EQ (reader->numChannels, 2u);
    juce::AudioSampleBuffer decoded (2, 3000);
    reader->read (&decoded, 0, 3000, 0, true, true);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (decoded.getSample (c, i), original.getSample (c, i));
}

TEST (AudioFormatManagerExTest, WildcardsFiltersAndTheChooserFollowTheRegisteredFormats)
{
    auto& manager = formats();
    TempFolder folder;
    const auto wav = writeWav (folder.getFile ("a.wav"), makeBuffer (1, 10, ramp));
    const auto text = folder.getFile ("b.txt");
    text.replaceWithText ("words");

    EXPECT_TRUE (manager.canHandleFile (wav));
    // Nothing creates this path in the test: the extension decides, not the content.
    EXPECT_TRUE (manager.canHandleFile (juce::File ("/x/y.flac")));
    EXPECT_FALSE (manager.canHandleFile (text));
    EXPECT_EQ (manager.filterAudioFiles ({ text.getFullPathName(), wav.getFullPathName(), "/x/y.ogg" }),
               juce::StringArray (wav.getFullPathName(), "/x/y.ogg"));

    {
        // The answers are used up in order, one per question. The third call finds none left,
        // which counts as cancelling.
        ScriptedDialogService dialogs;
        dialogs.fileAnswers.push_back ({ wav });
        dialogs.fileAnswers.push_back ({ text });
        EXPECT_EQ (manager.chooseAudioFile(), wav);
        EXPECT_EQ (manager.chooseAudioFile(), juce::File()) << "not audio";
        EXPECT_EQ (manager.chooseAudioFile(), juce::File()) << "cancelled";
        ASSERT_EQ (dialogs.questions.size(), 3u);
        EXPECT_EQ (dialogs.questions[0].title, "open audio file");
        EXPECT_EQ (dialogs.questions[0].message, manager.getWildcards());
    }

    EXPECT_EQ (manager.getKnownFormat (0)->getFormatName(), juce::WavAudioFormat().getFormatName());
    EXPECT_EQ (manager.getDefaultFormat(), manager.getKnownFormat (0));
    EXPECT_EQ (manager.getNumKnownFormats(), 4) << "WAV, AIFF, FLAC, Ogg Vorbis; no platform decoder here";

    manager.clearFormats();
    manager.registerFormat (new juce::WavAudioFormat(), true);
    // Each extension is followed by a semicolon, the last one included.
    EXPECT_EQ (manager.getWildcards(), "*.wav;*.bwf;");
    manager.clearFormats();
    manager.registerFrameworkFormats();
}
