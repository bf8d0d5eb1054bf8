/*
 * Builds WAV and AIFF files byte by byte from a claim about their header, and checks that false
 * claims are refused with a reason while a slot that already holds a sample keeps it. The same
 * builders make a file with too many channels for peak work, and a peak cache patched on disk
 * shows that the overview is rebuilt from the audio. The fixture registers the formats before a
 * test; after it, it purges the resource cache and deletes the file list, so neither carries over.
 */
#include "AudioTestSupport.h"
#include "framework/audiodata/AudioDataOverviewImage.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/AudioPart.h"
#include "framework/audiodata/SalvikFileList.h"

#include "support/CapturingLogger.h"
#include "support/TempMakerFolders.h"
#include "support/Watchdog.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
/** What a header claims; the data written is channels x bytes per sample x frames bytes of a pattern. */
struct Claim
{
    int channels = 2;
    int bits = 16;
    double rate = 44100.0;
    int frames = 1000;
    juce::int64 claimedDataBytes = -1; // -1: the bytes written
};

// Rounds the bit depth up to whole bytes and takes negative fields as zero: 2 channels of 16 bits
// and 1000 frames give 4000 bytes, 7 bits count as one byte, and no channels or no bits give no
// data.
int dataBytesOf (const Claim& c)
{
    return juce::jmax (0, c.channels) * ((juce::jmax (0, c.bits) + 7) / 8) * c.frames;
}

// The content depends on the index alone, so equal claims give equal files; the mask keeps each
// byte within 0 to 63 (0, 37, 10 and so on).
void writePattern (juce::MemoryOutputStream& out, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) ((i * 37) & 0x3f));
}

juce::MemoryBlock wavBytes (const Claim& c)
{
    const auto data = dataBytesOf (c);
    const auto blockAlign = c.channels * c.bits / 8;
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // header make 36. It counts the bytes really written, so a false data length shows in the data
    // chunk alone.
    out.writeInt (36 + data);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort (1);
    out.writeShort ((short) c.channels);
    out.writeInt ((int) (juce::uint32) c.rate);
    // The product is formed in 64 bits and cut to the 32 of the field: rate 2147483647 with frames
    // of 4 bytes gives 8589934588, stored as 4294967292.
    out.writeInt ((int) (juce::uint32) ((juce::uint64) c.rate * (juce::uint64) juce::jmax (0, blockAlign)));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) c.bits);
    out.write ("data", 4);
    out.writeInt ((int) (c.claimedDataBytes >= 0 ? c.claimedDataBytes : data));
    writePattern (out, data);
    return out.getMemoryBlock();
}

/** The 80-bit extended float AIFF stores its rate in. */
void writeExtended (juce::MemoryOutputStream& out, double value)
{
    // A value of 0 enters neither branch below, so rate 0 is written as ten zero bytes.
    juce::uint8 bytes[10] = {};

    if (std::isnan (value))
    {
        // An exponent of all ones with the top two mantissa bits set is a NaN in this format.
        bytes[0] = 0x7f;
        bytes[1] = 0xff;
        bytes[2] = 0xc0;
    }
    else if (value > 0.0)
    {
        int exponent = 0;
        // frexp gives a fraction from 0.5 up to 1, so scaling by 2^64 sets bit 63, the integer bit
        // that this format stores openly. As the format counts from 1 up to 2 instead, the
        // exponent drops by one: 44100 is 0.6729 times 2^16, so the biased exponent is 16398 and
        // the bytes begin 40 0e ac 44.
        const auto mantissa = (juce::uint64) std::ldexp (std::frexp (value, &exponent), 64);
        const auto biased = exponent - 1 + 16383;
        bytes[0] = (juce::uint8) ((biased >> 8) & 0x7f);
        bytes[1] = (juce::uint8) (biased & 0xff);

        for (int i = 0; i < 8; ++i)
            bytes[2 + i] = (juce::uint8) (mantissa >> (56 - 8 * i));
    }

    out.write (bytes, 10);
}

juce::MemoryBlock aiffBytes (const Claim& c)
{
    const auto data = dataBytesOf (c);
    const auto soundBytes = c.claimedDataBytes >= 0 ? c.claimedDataBytes : data;
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // 4 for AIFF, 26 for COMM (8 of header, 18 of content) and 16 for the SSND header with its two
    // extra fields.
    out.writeIntBigEndian (4 + 26 + 16 + data);
    out.write ("AIFF", 4);
    out.write ("COMM", 4);
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) c.channels);
    // COMM states the length in frames, so a false byte count has to be turned into frames to
    // agree with SSND: 4000000 bytes at 2 channels of 16 bits claim 1000000 frames. The divisor is
    // at least 1, for claims without channels or bits.
    out.writeIntBigEndian (c.claimedDataBytes >= 0 ? (int) (c.claimedDataBytes / juce::jmax (1, c.channels * c.bits / 8)) : c.frames);
    out.writeShortBigEndian ((short) c.bits);
    writeExtended (out, c.rate);
    out.write ("SSND", 4);
    // The chunk size includes the two 4-byte fields, offset and block size, that come before the
    // samples.
    out.writeIntBigEndian ((int) (8 + soundBytes));
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    writePattern (out, data);
    return out.getMemoryBlock();
}

class CheckedReaderTest : public ::testing::Test
{
protected:
    CheckedReaderTest() { formats(); }
    ~CheckedReaderTest() override
    {
        // Looks the cache up without creating it, so a test that never used one does not get one
        // here.
        if (auto* cache = ResourceManager::getInstanceWithoutCreating())
            cache->purge();

        SalvikFileList::deleteInstance();
    }

    juce::File withBytes (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder.getFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // Members are destroyed after the destructor's body, so both folders still exist while the
    // cache is purged.
    TempMakerFolders makerFolders;
    TempFolder folder;
};
} // namespace

TEST_F (CheckedReaderTest, HostileHeadersAreRefusedAndTheSlotKeepsItsSample)
{
    struct Case
    {
        const char* name;
        bool aiff;
        Claim claim;
        const char* reason;
    };

    // The reason is a piece of text the error must contain, so a refusal on other grounds fails
    // the test. 200 channels of 16 bits make frames of 400 bytes and are refused for their number,
    // while 3000 channels of 24 bits make 9000 bytes and are refused for their width. Just the two
    // rows on long data set the last claim field: 400 bytes are written and 4000000 claimed.
    const Case cases[] = {
        { "3000 channels of 24 bit", false, { 3000, 24, 44100.0, 4 }, "wider than its reader" },
        { "65535 channels of 8 bit", false, { 65535, 8, 44100.0, 1 }, "wider than its reader" },
        { "200 channels", false, { 200, 16, 44100.0, 100 }, "200 channels" },
        { "no channels", false, { 0, 16, 44100.0, 100 }, "not a readable" },
        { "rate 0", false, { 2, 16, 0.0, 100 }, "not a readable" },
        { "rate 2^31 - 1", false, { 2, 16, 2147483647.0, 100 }, "sample rate" },
        { "rate 1", false, { 2, 16, 1.0, 100 }, "sample rate" },
        { "0 bits", false, { 2, 0, 44100.0, 100 }, "not a readable" },
        { "7 bits", false, { 2, 7, 44100.0, 100 }, "bit depth" },
        { "data longer than the file", false, { 2, 16, 44100.0, 100, 4000000 }, "shorter than its header" },
        { "3000 channels of 24 bit", true, { 3000, 24, 44100.0, 4 }, "wider than its reader" },
        { "65535 channels of 8 bit", true, { 65535, 8, 44100.0, 1 }, "wider than its reader" },
        { "no channels", true, { 0, 16, 44100.0, 100 }, "not a readable" },
        { "rate 0", true, { 2, 16, 0.0, 100 }, "not a readable" },
        { "rate 1e12", true, { 2, 16, 1.0e12, 100 }, "not a readable" },
        { "rate NaN", true, { 2, 16, std::nan (""), 100 }, "not a readable" },
        { "rate 1e9", true, { 2, 16, 1.0e9, 100 }, "sample rate" },
        { "0 bits", true, { 2, 0, 44100.0, 100 }, "bit depth" },
        { "7 bits", true, { 1, 7, 44100.0, 100 }, "bit depth" },
        { "data longer than the file", true, { 2, 16, 44100.0, 100, 4000000 }, "shorter than its header" },
    };

    // The same writers make files that load, so each refusal is the one field's doing.
    const auto goodWav = withBytes ("good.wav", wavBytes ({}));
    const auto goodAiff = withBytes ("good.aiff", aiffBytes ({}));
    juce::String error;
    ASSERT_NE (formats().openCheckedReader (goodWav, error), nullptr) << error;
    ASSERT_NE (formats().openCheckedReader (goodAiff, error), nullptr) << error;

    AudioPart slot;
    ASSERT_TRUE (slot.setFile (goodWav, true, true));
    auto* sample = slot.getPart();
    ASSERT_NE (sample, nullptr);
    // Taken once the good sample is in, so the loop notices both an entry added by a refused file
    // and a good one pushed out.
    const auto cached = ResourceManager::getInstance()->getNumCachedResources();

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.aiff ? "AIFF " : "WAV ") + c.name;
        const auto file = withBytes (label.replaceCharacter (' ', '_') + (c.aiff ? ".aiff" : ".wav"),
                                     c.aiff ? aiffBytes (c.claim) : wavBytes (c.claim));

        EXPECT_EQ (formats().openCheckedReader (file, error), nullptr) << label;
        EXPECT_TRUE (error.contains (c.reason)) << label << ": " << error;
        EXPECT_TRUE (error.contains (file.getFullPathName())) << label << ": " << error;

        // Through the slot as the instrument loads its sample, on a thread the watchdog minds.
        CapturingLogger logger;
        // Starts as true, so a load that never assigns it fails the check below.
        bool loaded = true;
        runOnThread ("loading " + label, [&]
                     { loaded = slot.setFile (file, true, true); });

        EXPECT_FALSE (loaded) << label;
        EXPECT_TRUE (logger.contains (c.reason)) << label << ": " << logger.lines.joinIntoString ("\n");
        EXPECT_EQ (slot.getPart(), sample) << label;
        EXPECT_EQ (slot.getFile(), goodWav) << label;
        EXPECT_EQ (ResourceManager::getInstance()->getNumCachedResources(), cached) << label;

        const auto channels = slot.getChannels();
        ASSERT_NE (channels.left, nullptr) << label;
        // 1000 is the default frame count of the claim goodWav was built from.
        EXPECT_EQ (slot.getLength(), 1000.0) << label;
    }
}

TEST_F (CheckedReaderTest, ADamagedPeakCacheIsRebuiltFromTheAudio)
{
    const auto samples = makeBuffer (2, 3000, [] (int c, int i)
                                     { return std::sin ((float) i * (c == 0 ? 0.03f : 0.11f)) * 0.7f; });
    const auto file = writeWav (folder.getFile ("loop.wav"), samples, 44100.0, 16);
    const auto cacheFile = AudioDataOverviewImage::getCacheFileFor (file);

    const auto overviewOf = [&] (const juce::String& what)
    {
        auto overview = std::make_unique<AudioDataOverviewImage>();
        runOnThread (what, [&]
                     {
                         overview->setSource (file, nullptr);
                         // A timeout of -1 waits without limit, so the peaks are read only after
                         // the overview's thread has ended.
                         overview->waitForThreadToExit (-1); });
        return overview;
    };

    const auto fresh = overviewOf ("the first overview");
    ASSERT_TRUE (fresh->isComplete());
    ASSERT_TRUE (cacheFile.existsAsFile());

    // The cache's header now claims 3000 channels: its frames are wider than a WAV reader can read.
    juce::MemoryBlock cache;
    ASSERT_TRUE (cacheFile.loadFileAsData (cache));
    const auto* bytes = static_cast<const char*> (cache.getData());
    const auto format = (int) (std::search (bytes, bytes + cache.getSize(), "fmt ", "fmt " + 4) - bytes);
    // The chunk's id, size and fixed fields take 24 bytes; this keeps both writes below inside the
    // block.
    ASSERT_LT (format + 24, (int) cache.getSize());
    // 3000 channels of 2 bytes each make frames of 6000 bytes, so the two patched fields agree
    // with each other.
    const juce::uint16 wide = 3000, wideAlign = 6000;
    // The fields start 8 bytes into the chunk, after its id and size: the channel count is at 8 +
    // 2 and the block align at 8 + 12.
    cache.copyFrom (&wide, format + 10, 2);
    cache.copyFrom (&wideAlign, format + 20, 2);
    ASSERT_TRUE (cacheFile.replaceWithData (cache.getData(), cache.getSize()));

    juce::String error;
    EXPECT_EQ (formats().openCheckedReaderByContent (cacheFile, error), nullptr);
    EXPECT_TRUE (error.contains ("wider")) << error;

    const auto rebuilt = overviewOf ("the overview over a damaged cache");
    ASSERT_TRUE (rebuilt->isComplete());
    ASSERT_EQ (rebuilt->getPeaks().getNumSamples(), fresh->getPeaks().getNumSamples());

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < fresh->getPeaks().getNumSamples(); ++i)
            ASSERT_EQ (rebuilt->getPeaks().getSample (c, i), fresh->getPeaks().getSample (c, i)) << c << ", " << i;

    // The file on disk must have been replaced too: the path refused above now opens, with the two
    // channels of the audio.
    const auto rewritten = formats().openCheckedReaderByContent (cacheFile, error);
    ASSERT_NE (rewritten, nullptr) << error;
    EXPECT_EQ (rewritten->numChannels, 2u);
}

TEST_F (CheckedReaderTest, AWideFileGetsNoPeakWork)
{
    const auto file = withBytes ("wide.wav", wavBytes ({ 200, 16, 44100.0, 1000 }));

    AudioDataOverviewImage overview;
    overview.setSource (file, nullptr);
    // No channels, no running thread and no cache file: the overview must turn the file down
    // before it starts work.
    EXPECT_EQ (overview.getNumChannels(), 0);
    EXPECT_FALSE (overview.isThreadRunning());
    EXPECT_FALSE (AudioDataOverviewImage::getCacheFileFor (file).exists());

    // The slot is a second way in to the same file, so the cache file is looked for again after
    // it.
    AudioPart slot;
    EXPECT_FALSE (slot.setFile (file, true, true));
    EXPECT_EQ (slot.getPart(), nullptr);
    EXPECT_FALSE (AudioDataOverviewImage::getCacheFileFor (file).exists());
}
