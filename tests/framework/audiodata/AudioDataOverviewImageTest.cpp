/*
 * Checks AudioDataOverviewImage, which reduces audio to a minimum and a maximum per block of 256
 * samples on its own thread, keeps them in a cache file beside the audio and draws them. The tests
 * set a source, wait for the thread to end and only then read the peaks, comparing them with
 * values worked out independently. To learn whether a cache was used, they plant one whose peaks
 * are all 0.5, a value the test wave does not give in the place that is looked at. The drawing
 * tests render into small images and probe single pixels.
 */
#include "framework/audiodata/AudioDataOverviewImage.h"
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

using namespace vrakt::test;

namespace
{
// The channels differ in frequency and in level, 0.9 against 0.4, so swapped or doubled channels
// show up in the peaks.
float wave (int channel, int i) { return std::sin ((float) i * (channel == 0 ? 0.05f : 0.13f)) * (channel == 0 ? 0.9f : 0.4f); }

// Waits up to two minutes, given in milliseconds, and answers false if the thread is still running
// then.
bool finishes (AudioDataOverviewImage& overview) { return overview.waitForThreadToExit (120000); }

/** The minimum and maximum of each block of 256 samples, worked out here. */
std::vector<std::pair<float, float>> referencePeaks (const juce::AudioSampleBuffer& samples, int channel)
{
    std::vector<std::pair<float, float>> peaks;

    for (int start = 0; start < samples.getNumSamples(); start += 256)
    {
        const auto* first = samples.getReadPointer (channel, start);
        // The last block may be short: 1000 samples give blocks at 0, 256, 512 and 768, the last
        // with 232 samples. Without the limit the search would run past the buffer.
        const auto [lo, hi] = std::minmax_element (first, first + std::min (256, samples.getNumSamples() - start));
        peaks.emplace_back (*lo, *hi);
    }

    return peaks;
}

// The default tolerance of 0 asks for identical floats. Sources or caches that went through 16
// bits need a small allowance.
void expectPeaks (const AudioDataOverviewImage& overview, const juce::AudioSampleBuffer& samples, int channel, float tolerance = 0.0f)
{
    const auto expected = referencePeaks (samples, channel);
    // Stops here on a wrong count, because the loop would otherwise read peaks that do not exist.
    ASSERT_EQ (overview.getNumFrames(), (int) expected.size());

    for (size_t k = 0; k < expected.size(); ++k)
    {
        // Frame k takes two neighbouring samples of the peak buffer: the minimum at 2k and the
        // maximum at 2k + 1.
        ASSERT_NEAR (overview.getPeaks().getSample (channel, (int) (2 * k)), expected[k].first, tolerance) << k;
        ASSERT_NEAR (overview.getPeaks().getSample (channel, (int) (2 * k + 1)), expected[k].second, tolerance) << k;
    }
}

juce::File writeAiff (const juce::File& file, const juce::AudioSampleBuffer& samples)
{
    // An output stream on an existing file starts at its end, so old content would stay in front
    // of the new.
    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::AiffAudioFormat().createWriterFor (stream.get(), 44100.0, (unsigned int) samples.getNumChannels(), 16, {}, 0));

    if (writer != nullptr)
    {
        // The writer owns the stream once it has been created, so the unique_ptr has to let go or
        // the stream would be deleted twice. Without a writer the unique_ptr still deletes it.
        stream.release();
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }

    return file;
}

/** The first row from the top with a pixel brighter than the background, or the height. */
int topmostLitRow (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.1f)
                return y;

    return image.getHeight();
}

std::unique_ptr<juce::AudioFormatReader> openCache (const juce::File& file)
{
    // The reader takes over the released stream; the true has the stream deleted if the data
    // cannot be opened, so it has an owner either way.
    return std::unique_ptr<juce::AudioFormatReader> (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
}

/** A cache of 0.5 in every peak, dated some seconds after the audio file (before it when negative). */
void plantCache (const juce::File& cache, int frames, const juce::File& audio, double secondsAfterAudio = 10.0)
{
    // Two samples per frame, so 4 frames become a file of 8 samples, in the 16 bits that real
    // caches have.
    writeWav (cache, makeBuffer (2, 2 * frames, [] (int, int) { return 0.5f; }), 44100.0, 16);
    // The time is set outright because two files written one after the other can carry the same
    // time, which would leave open which is older.
    cache.setLastModificationTime (audio.getLastModificationTime() + juce::RelativeTime::seconds (secondsAfterAudio));
}

// Sample 3 of channel 1 is the maximum of its second frame. The test wave stays within 0.4 on that
// channel, so 0.5 can only come from a planted cache. Needs a stereo source of at least two
// frames.
bool showsPlantedCache (const AudioDataOverviewImage& overview) { return std::abs (overview.getPeaks().getSample (1, 3) - 0.5f) < 1.0e-4f; }

/** The overview of the file, its thread finished. */
std::unique_ptr<AudioDataOverviewImage> finishedOverview (const juce::File& file)
{
    auto overview = std::make_unique<AudioDataOverviewImage>();
    overview->setSource (file, nullptr);
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE (finishes (*overview));
    EXPECT_TRUE (overview->isComplete()) << file.getFullPathName();
    return overview;
}

class OverviewTest : public ::testing::Test
{
protected:
    void SetUp() override { formats(); }

    TempFolder folder;
};
} // namespace

// 1000 samples make 4 blocks, hence 8 peak values per channel, in memory and in the cache file
// alike.
TEST_F (OverviewTest, ThousandSamplesGiveFourFramesAndACacheBeside)
{
    const auto samples = makeBuffer (2, 1000, wave);
    const auto file = writeWav (folder.getFile ("loop.wav"), samples);

    AudioDataOverviewImage overview;
    overview.setSource (file, nullptr);
    ASSERT_TRUE (finishes (overview));

    EXPECT_TRUE (overview.isComplete());
    EXPECT_EQ (overview.getNumChannels(), 2);
    EXPECT_EQ (overview.getPeaks().getNumSamples(), 8);
    EXPECT_EQ (overview.getNumSamplesConsumed(), 1000);
    expectPeaks (overview, samples, 0);
    expectPeaks (overview, samples, 1);

    const auto cacheFile = folder.getFile ("loop.wav.wpk");
    EXPECT_EQ (overview.getCacheFile(), cacheFile);
    auto cache = openCache (cacheFile);
    ASSERT_NE (cache, nullptr);
    EXPECT_EQ (cache->lengthInSamples, 8);
    EXPECT_EQ (cache->numChannels, 2u);
    EXPECT_EQ (cache->bitsPerSample, 16u);

    juce::AudioSampleBuffer stored (2, 8);
    cache->read (&stored, 0, 8, 0, true, true);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR (stored.getSample (c, i), overview.getPeaks().getSample (c, i), 1.0f / 32768.0f);

    EXPECT_EQ (folder.getFolder().getNumberOfChildFiles (juce::File::findFiles), 2) << "no temporary file is left";
}

// 3000 samples make 12 frames, the last from 184 samples. The result must be the same whether they
// are read from a file or taken from a buffer.
TEST_F (OverviewTest, MonoPeaksFillTheOneChannel)
{
    const auto samples = makeBuffer (1, 3000, wave);
    AudioDataOverviewImage overview;
    overview.setSource (writeWav (folder.getFile ("mono.wav"), samples), nullptr);
    ASSERT_TRUE (finishes (overview));

    EXPECT_EQ (overview.getNumChannels(), 1);
    expectPeaks (overview, samples, 0);

    AudioDataOverviewImage fromMemory;
    auto copy = samples;
    fromMemory.setSource ({}, &copy);
    // The thread has to be done with the buffer before the test ends, because copy is declared
    // after the overview and is destroyed first.
    ASSERT_TRUE (finishes (fromMemory));
    EXPECT_TRUE (fromMemory.isComplete());
    expectPeaks (fromMemory, samples, 0);
}

// Two conditions must both hold before a cache is trusted: the number of frames the audio calls
// for, and a date no earlier than the audio's. If either fails, the peaks are worked out from the
// audio again.
TEST_F (OverviewTest, TheCacheIsUsedOnlyWhenItsLengthFitsAndItIsNotOlderThanTheAudio)
{
    const auto samples = makeBuffer (2, 1000, wave);
    const auto file = writeWav (folder.getFile ("loop.wav"), samples);
    const auto cacheFile = folder.getFile ("loop.wav.wpk");

    struct Case
    {
        const char* what;
        int cacheFrames;
        bool olderThanAudio, used;
    };
    const Case cases[] = {
        { "matching cache", 4, false, true },
        { "cache of another length", 3, false, false },
        { "cache older than the audio", 4, true, false },
    };

    for (auto& c : cases)
    {
        // Planted anew for each case, since a rejected cache is overwritten by the run that
        // rejected it.
        plantCache (cacheFile, c.cacheFrames, file, c.olderThanAudio ? -10.0 : 10.0);
        const auto overview = finishedOverview (file);

        if (c.used)
        {
            EXPECT_TRUE (showsPlantedCache (*overview)) << c.what;
        }
        else
        {
            expectPeaks (*overview, samples, 1, 0.0f);
            // Three planted frames are 6 samples; finding 8 shows that the short cache was
            // replaced.
            EXPECT_EQ (openCache (cacheFile)->lengthInSamples, 8) << c.what << " is rewritten";
        }
    }
}

// The name is derived from the path alone, so these files need not exist. Keeping the extension
// gives loop.wav and loop.aif separate caches; if it were replaced, both would end up at loop.wpk.
TEST_F (OverviewTest, TheCacheFileIsTheWholeNameWithWpkAppended)
{
    EXPECT_EQ (AudioDataOverviewImage::getCacheFileFor (juce::File ("/samples/loop.wav")), juce::File ("/samples/loop.wav.wpk"));
    EXPECT_EQ (AudioDataOverviewImage::getCacheFileFor (juce::File ("/samples/loop.aif")), juce::File ("/samples/loop.aif.wpk"));
    EXPECT_EQ (AudioDataOverviewImage::getCacheFileFor (juce::File ("/samples/loop")), juce::File ("/samples/loop.wpk"));
    EXPECT_EQ (AudioDataOverviewImage::getCacheFileFor (juce::File ("/samples/take.2.flac")), juce::File ("/samples/take.2.flac.wpk"));
}

// Two files that differ only in extension, one loud and one quiet, must not pick up each other's
// cache. A sine period is about 126 samples, so every full block reaches both crests.
TEST_F (OverviewTest, SiblingsOfOneStemShowTheirOwnPeaks)
{
    const auto loud = makeBuffer (2, 5000, [] (int, int i) { return 0.9f * std::sin ((float) i * 0.05f); });
    const auto quiet = makeBuffer (2, 5000, [] (int, int i) { return 0.2f * std::sin ((float) i * 0.05f); });
    const auto wav = writeWav (folder.getFile ("loop.wav"), loud);
    const auto aif = writeAiff (folder.getFile ("loop.aif"), quiet);

    // Twice: the second round reads each file's cache that the first one wrote.
    for (int round = 0; round < 2; ++round)
    {
        for (auto [file, samples] : { std::pair (wav, &loud), std::pair (aif, &quiet) })
        {
            const auto overview = finishedOverview (file);
            // Two 16-bit steps are allowed, as both the AIFF file and the cache round the samples.
            expectPeaks (*overview, *samples, 0, 1.0f / 16384.0f);

            // Drawn: the waveform reaches as high as the file's own peak, no higher.
            const int height = 100;
            juce::Image image (juce::Image::RGB, 50, height, true);
            juce::Graphics g (image);
            overview->draw (g, 0, 0, 50, height, 0.0, 1.0, 0.0, 0);
            // Full scale is the top edge and silence the middle: a peak of 0.9 in 100 rows starts
            // at row 5, one of 0.2 at row 40.
            const float expectedTop = (1.0f - samples->getMagnitude (0, 0, samples->getNumSamples())) * 0.5f * height;
            EXPECT_NEAR ((float) topmostLitRow (image), expectedTop, 2.0f) << file.getFileName() << " round " << round;
        }
    }

    EXPECT_TRUE (folder.getFile ("loop.wav.wpk").existsAsFile());
    EXPECT_TRUE (folder.getFile ("loop.aif.wpk").existsAsFile());
    EXPECT_FALSE (folder.getFile ("loop.wpk").exists());
}

// loop.wpk does not tell which loop file it was made from, so it is used only when nothing else in
// the folder could own it. Here loop.aif and the bare loop rule it out, whereas loop.wav.txt has
// the stem loop.wav and does not.
TEST_F (OverviewTest, ACacheUnderTheFormerNameServesOnlyAFileWithoutSiblings)
{
    const auto samples = makeBuffer (2, 1000, wave);

    struct Case
    {
        const char* what;
        const char* sibling;
        bool used;
    };
    const Case cases[] = {
        { "alone", nullptr, true },
        { "beside loop.aif", "loop.aif", false },
        { "beside loop without an extension", "loop", false },
        { "beside loop.wav.txt", "loop.wav.txt", true },
    };

    for (auto& c : cases)
    {
        // A new folder for each case, because a sibling left over from the one before would change
        // the answer.
        TempFolder here;
        const auto file = writeWav (here.getFile ("loop.wav"), samples);
        const auto formerCache = here.getFile ("loop.wpk");
        plantCache (formerCache, 4, file);

        if (c.sibling != nullptr)
            here.getFile (c.sibling).replaceWithText ("another file");

        const auto overview = finishedOverview (file);
        EXPECT_EQ (showsPlantedCache (*overview), c.used) << c.what;

        if (! c.used)
            expectPeaks (*overview, samples, 1);

        EXPECT_EQ (here.getFile ("loop.wav.wpk").existsAsFile(), ! c.used) << c.what << ": a doubtful cache is rebuilt under the file's own name";
        EXPECT_EQ (openCache (formerCache)->lengthInSamples, 8) << c.what << ": the former cache is left as it was";
    }
}

// 16777217 / 256 is just over 65536, so there must be 65537 frames. A float cannot hold 16777217
// and rounds it to 16777216, which loses the last frame.
TEST_F (OverviewTest, SourcesLongerThanFloatPrecisionCountEveryFrame)
{
    // 2^24 + 1 samples: a single-precision count of frames comes out one short.
    const int length = (1 << 24) + 1;
    // The only sample of the last frame is the one at -0.75, so a missing final frame cannot go
    // unnoticed.
    auto samples = makeBuffer (1, length, [] (int, int i)
                               { return i == (1 << 24) ? -0.75f : 0.25f; });
    const int frames = (1 << 16) + 1;

    AudioDataOverviewImage fromMemory;
    fromMemory.setSource ({}, &samples);
    ASSERT_TRUE (finishes (fromMemory));
    EXPECT_EQ (fromMemory.getNumFrames(), frames);
    EXPECT_TRUE (fromMemory.isComplete());
    // 2 * frames - 2 is the minimum of the last frame, index 131072.
    EXPECT_EQ (fromMemory.getPeaks().getSample (0, 2 * frames - 2), -0.75f);

    const auto file = writeWav (folder.getFile ("long.wav"), samples, 44100.0, 8);
    AudioDataOverviewImage fromFile;
    fromFile.setSource (file, nullptr);
    ASSERT_TRUE (finishes (fromFile));
    EXPECT_EQ (fromFile.getNumFrames(), frames);
    EXPECT_TRUE (fromFile.isComplete());
    // The file is written with 8 bits, whose steps are 1/128 or about 0.008; hence the wide
    // tolerance.
    EXPECT_NEAR (fromFile.getPeaks().getSample (0, 2 * frames - 2), -0.75f, 0.01f);
    EXPECT_EQ (openCache (folder.getFile ("long.wav.wpk"))->lengthInSamples, 2 * frames);
}

// With a link in the cache's place, writing would change whatever the link points to. The overview
// must still complete from the audio, leaving both the link and its target as they were.
TEST_F (OverviewTest, TheCacheIsNeverWrittenThroughASymbolicLink)
{
    const auto file = writeWav (folder.getFile ("loop.wav"), makeBuffer (1, 1000, wave));
    const auto elsewhere = folder.getFile ("elsewhere.txt");
    elsewhere.replaceWithText ("not yours");
    // Called on the target; the argument is where the link is created.
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder.getFile ("loop.wav.wpk"), true));

    AudioDataOverviewImage overview;
    overview.setSource (file, nullptr);
    ASSERT_TRUE (finishes (overview));

    EXPECT_TRUE (overview.isComplete());
    EXPECT_EQ (elsewhere.loadFileAsString(), "not yours");
    EXPECT_TRUE (folder.getFile ("loop.wav.wpk").isSymbolicLink());
}

// Stopping must be possible in the middle of a run. The long file has 16384 frames to work
// through, so the worker is normally still busy when the next call arrives.
TEST_F (OverviewTest, ANewSourceOrTheEndStopsTheThreadCooperatively)
{
    const auto longFile = writeWav (folder.getFile ("long.wav"), makeBuffer (2, 1 << 22, wave), 44100.0, 16);
    const auto shortFile = writeWav (folder.getFile ("short.wav"), makeBuffer (2, 1000, wave));

    AudioDataOverviewImage overview;
    overview.setSource (longFile, nullptr);
    // Replaces the source without waiting. The peaks must be those of the short file alone: 4
    // frames, nothing left from the long one.
    overview.setSource (shortFile, nullptr);
    ASSERT_TRUE (finishes (overview));
    EXPECT_TRUE (overview.isComplete());
    EXPECT_EQ (overview.getNumFrames(), 4);

    {
        AudioDataOverviewImage interrupted;
        interrupted.setSource (longFile, nullptr);
        interrupted.stopWorker();
        EXPECT_FALSE (interrupted.isThreadRunning());

        // The worker may have finished before it was stopped, and then a cache is legitimate; the
        // check applies only to a run that was really cut off.
        if (! interrupted.isComplete())
        {
            EXPECT_FALSE (folder.getFile ("long.wav.wpk").exists()) << "an interrupted run writes no cache";
        }
    }
}

namespace
{
struct Render
{
    // Cleared to transparent, so a pixel that was not drawn compares equal to transparentBlack and
    // a drawn one has some alpha.
    juce::Image image { juce::Image::ARGB, 100, 40, true };

    juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }

    int countIf (const std::function<bool (juce::Colour)>& test) const
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += test (at (x, y)) ? 1 : 0;
        return n;
    }
};

// The colours expected of the filled body and of the brighter outline.
const juce::Colour base (82, 81, 80), light (164, 162, 160);
} // namespace

// Covers both ways of drawing: straight from samples in memory, and from the peaks when only a
// file is given.
TEST_F (OverviewTest, DrawsTheWaveformFromSamplesOrPeaks)
{
    // A constant 0.5 sits a quarter down: the body runs from there to the middle. A square wave of
    // +-0.5 has its outline from a quarter to three quarters down.
    struct Case
    {
        const char* what;
        int length;
        bool inMemory;
        std::function<float (int, int)> value;
        juce::Colour atQuarterToMiddle, belowMiddle;
    };
    const Case cases[] = {
        { "samples, constant", 1000, true, [] (int, int)
          { return 0.5f; },
          base,
          juce::Colours::transparentBlack },
        { "peaks, constant", 100000, false, [] (int, int)
          { return 0.5f; },
          base,
          juce::Colours::transparentBlack },
        { "samples, square", 1000, true, [] (int, int i)
          { return (i & 1) ? 0.5f : -0.5f; },
          light,
          light },
        { "peaks, square", 100000, false, [] (int, int i)
          { return (i & 1) ? 0.5f : -0.5f; },
          light,
          light },
        // Fewer than two peak values per pixel: each column still spans a minimum and its maximum.
        { "peaks, short square", 10000, false, [] (int, int i)
          { return (i & 1) ? 0.5f : -0.5f; },
          light,
          light },
    };

    for (auto& c : cases)
    {
        auto samples = makeBuffer (1, c.length, c.value);
        const auto file = writeWav (folder.getFile ("wave.wav"), samples);
        // The cases share one file name, and two of them have 100000 samples. A cache left by the
        // constant one would fit the square one in length and could pass as new enough.
        folder.getFile ("wave.wav.wpk").deleteFile();

        AudioDataOverviewImage overview;
        overview.setSource (c.inMemory ? juce::File() : file, c.inMemory ? &samples : nullptr);
        ASSERT_TRUE (finishes (overview));

        Render r;
        juce::Graphics g (r.image);
        overview.draw (g, 0, 0, 100, 40, 0.0, 1.0, 0.0, 0);

        // In 40 rows, 0.5 lies at row 10, zero at row 20 and -0.5 at row 30. Rows 15 and 25
        // therefore lie within a full swing, rows 5 and 35 outside it.
        EXPECT_EQ (r.at (50, 15), c.atQuarterToMiddle) << c.what;
        EXPECT_EQ (r.at (50, 25), c.belowMiddle) << c.what;
        EXPECT_EQ (r.at (50, 5), juce::Colours::transparentBlack) << c.what;
        EXPECT_EQ (r.at (50, 35), juce::Colours::transparentBlack) << c.what;
        EXPECT_EQ (r.at (0, 15), c.atQuarterToMiddle) << c.what << ": the first column";
        EXPECT_EQ (r.at (99, 15), c.atQuarterToMiddle) << c.what << ": the last column";
    }
}

// Without complete peaks the picture must still say something: a notice when there is no source, a
// percentage while the part is still reading.
TEST_F (OverviewTest, DrawsNoPeakDataOrTheProgress)
{
    // The alpha test is needed because an untouched pixel is transparent black and would count as
    // dark too.
    const auto isDark = [] (juce::Colour c)
    { return c.getAlpha() > 0 && c.getBrightness() < 0.2f; };
    const auto isLit = [] (juce::Colour c)
    { return c.getAlpha() > 0; };

    {
        AudioDataOverviewImage empty;
        Render r;
        juce::Graphics g (r.image);
        g.setColour (juce::Colours::white);
        empty.draw (g, 0, 0, 100, 40, 0.0, 1.0, 0.0, 0);
        EXPECT_GT (r.countIf (isLit), 0) << "\"no peak data\"";
    }

    // A part that has read nothing yet holds the peaks back: the picture shows "0%".
    AudioDataPart unread (folder.getFile ("unread.wav"));
    auto samples = makeBuffer (1, 1000, wave);
    AudioDataOverviewImage waiting (&unread, &samples);
    // The thread ends even though the part has delivered nothing; it does not wait for the rest,
    // and the overview simply stays incomplete.
    ASSERT_TRUE (finishes (waiting));
    EXPECT_FALSE (waiting.isComplete());
    EXPECT_EQ (waiting.getNumSamplesConsumed(), 0);

    Render r;
    juce::Graphics g (r.image);
    waiting.draw (g, 0, 0, 100, 40, 0.0, 1.0, 0.0, 0);
    EXPECT_GT (r.countIf (isDark), 20) << "the progress text";
}
