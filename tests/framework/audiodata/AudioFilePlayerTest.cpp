/*
 * Plays generated files through one player and measures the rendered blocks for pitch, level, fade
 * shape and silence. The test thread mostly plays both roles: it calls renderNextBlock as an audio
 * thread would and pumps the message loop, on which a new voice's timer runs and ended voices are
 * freed. So a voice is heard only after play, some pumped messages and a further render, in that
 * order. Two tests put the render on a thread of its own, to check that it does not wait for a
 * slow start and that it stands starts and stops made meanwhile. Another counts allocations and
 * file reads during rendering.
 */
#include "AudioTestSupport.h"

#include "framework/audiodata/AudioFilePlayer.h"
#include "support/AllocationCounter.h"
#include "support/HeldAudioFormat.h"
#include "support/MessageLoopFixture.h"

#include "support/SignalMeasures.h"

#include <gtest/gtest.h>
#include <thread>

using namespace vrakt::test;

namespace
{
// The two rates differ on purpose of the checks: without conversion a 1000 Hz file would sound at
// 1000 * 48000 / 44100, about 1088 Hz, far outside the tolerance of 5 Hz.
constexpr double fileRate = 44100.0;
constexpr double deviceRate = 48000.0;
constexpr int block = 256;

juce::File writeSine (const TempFolder& folder, double frequency, double seconds, const juce::String& name = "sine.wav")
{
    const auto samples = makeBuffer (2, (int) (seconds * fileRate), [frequency] (int, int i)
                                     { return (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / fileRate); });
    return writeWav (folder.getFile (name), samples, fileRate);
}

// With a constant signal each output sample shows the gain at that moment, so the shape of a fade
// can be read directly.
juce::File writeConstant (const TempFolder& folder, float value, double seconds)
{
    return writeWav (folder.getFile ("dc.wav"), makeBuffer (2, (int) (seconds * fileRate), [value] (int, int)
                                                            { return value; }),
                     fileRate);
}

class PlayerTest : public MessageLoopTest
{
protected:
    void SetUp() override { formats(); }

    /** Renders blocks on this thread until the current voice sounds (its timer runs on the message loop). */
    juce::AudioBuffer<float> renderUntilSounding (int blocksAfter = 40)
    {
        juce::AudioBuffer<float> out (2, block);
        // Rendering inside the condition lets timer callbacks and blocks take turns on this one
        // thread. The first block that sounds ends the wait and is dropped; the result begins with
        // the one after it. If a voice already sounds, the wait ends with the first block.
        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        {
            player.renderNextBlock (out);
            return out.getMagnitude (0, block) > 0.0f; }));

        // The default of 40 blocks gives 10240 samples, about 0.21 seconds at the device rate.
        juce::AudioBuffer<float> whole (2, block * blocksAfter);

        for (int i = 0; i < blocksAfter; ++i)
        {
            player.renderNextBlock (out);
            for (int c = 0; c < 2; ++c)
                whole.copyFrom (c, i * block, out, c, 0, block);
        }

        return whole;
    }

    TempFolder folder;
    AudioFilePlayer player;
};
} // namespace

TEST_F (PlayerTest, NothingPlaysBeforePreparationOrWithoutAVoice)
{
    player.setFile (writeSine (folder, 1000.0, 1.0));
    // play before prepareToPlay starts no voice, and the later preparation does not make up for
    // it.
    player.play (0, 1.0f);
    EXPECT_FALSE (player.isPlaying());

    player.prepareToPlay (block, deviceRate);
    juce::AudioBuffer<float> out (2, block);
    // A new juce::AudioBuffer has undefined content, so it is zeroed first. The single 0.7 then
    // stands for old data that the render must overwrite even with nothing to play.
    out.applyGain (0.0f);
    out.setSample (0, 3, 0.7f);
    player.renderNextBlock (out);
    EXPECT_EQ (out.getMagnitude (0, block), 0.0f);
    EXPECT_EQ (player.getPosition(), -1);
}

TEST_F (PlayerTest, AVoiceSoundsAfterItsTimerAtTheVolumeAndTheTune)
{
    // Two seconds are enough for all three measurements: 41 sounding blocks at 0.91875 file
    // samples per output sample and 82 at twice that use about 48200 of the 88200 samples.
    player.setFile (writeSine (folder, 1000.0, 2.0));
    player.prepareToPlay (block, deviceRate);
    player.play (0, 1.0f);
    ASSERT_TRUE (player.isPlaying());

    // Until the voice's timer has run on the message loop, the block stays silent.
    juce::AudioBuffer<float> out (2, block);
    player.renderNextBlock (out);
    EXPECT_EQ (out.getMagnitude (0, block), 0.0f);

    const auto tone = renderUntilSounding();
    EXPECT_NEAR (measureFrequency (tone, deviceRate), 1000.0, 5.0);
    EXPECT_NEAR (tone.getMagnitude (0, 0, tone.getNumSamples()), 0.501f, 0.005f); // "vol" defaults to -6 dB

    // The tune is in semitones, so 12 doubles the speed and 1000 Hz becomes 2000 Hz. It acts on
    // the voice already playing; there is no new play.
    player.getTune().setValue (12.0, nullptr, {}, true);
    const auto octave = renderUntilSounding();
    EXPECT_NEAR (measureFrequency (octave, deviceRate), 2000.0, 10.0);

    // The volume, too, acts from the next block.
    player.getVolume().setValue (-12.0, nullptr, {}, true);
    const auto quieter = renderUntilSounding();
    // -12 dB is a factor of 10^(-12/20), about 0.251.
    EXPECT_NEAR (quieter.getMagnitude (0, 0, quieter.getNumSamples()), 0.251f, 0.005f);
}

TEST_F (PlayerTest, AStopOrANewStartFadesTheOldVoiceLinearlyOverTenMilliseconds)
{
    // At 0 dB the gain is 1, so the fade has to begin at the file's own value of 0.5.
    player.getVolume().setValue (0.0, nullptr, {}, true);
    player.setFile (writeConstant (folder, 0.5f, 2.0));
    // A block of 1024 holds the whole fade of 480 samples and the silence behind it, so one render
    // shows both.
    player.prepareToPlay (1024, deviceRate);

    for (const bool restart : { false, true })
    {
        player.play (0, 1.0f);
        renderUntilSounding (2);

        if (restart)
            player.play (0, 1.0f); // the new voice waits for its timer while the old one fades
        else
            player.stop();

        EXPECT_TRUE (player.isPlaying()) << "the fade still counts as playing";

        juce::AudioBuffer<float> out (2, 1024);
        player.renderNextBlock (out);
        const auto fadeLength = (int) (deviceRate / 100.0);

        // With 480 samples the line gives 0.5 at 0, 0.375 at 120, 0.25 at 240 and about 0.001 at
        // 479.
        for (const int i : { 0, fadeLength / 4, fadeLength / 2, fadeLength - 1 })
            EXPECT_NEAR (out.getSample (0, i), 0.5f * (1.0f - (float) i / fadeLength), 0.002f) << i << (restart ? " restart" : " stop");

        // No messages are pumped after the restart, so the new voice cannot sound yet and the rest
        // of the block is silent in both rounds.
        EXPECT_EQ (out.getMagnitude (0, fadeLength + 1, 1024 - fadeLength - 1), 0.0f);
        // A voice stopped before it ever sounded ends without a sound of its own.
        player.stop();
        player.renderNextBlock (out);
        EXPECT_EQ (out.getMagnitude (0, 1024), 0.0f);
        EXPECT_FALSE (player.isPlaying());
    }
}

TEST_F (PlayerTest, AStartAtOrPastTheEndEndsInItsFirstBlockAndIsFreedOnTheMessageThread)
{
    player.setFile (writeSine (folder, 1000.0, 0.1));
    player.prepareToPlay (block, deviceRate);

    for (const juce::int64 start : { player.getLengthInSamples(), player.getLengthInSamples() + 1000 })
    {
        player.play (start, 1.0f);
        juce::AudioBuffer<float> out (2, block);
        player.renderNextBlock (out);
        // No message has run since play, so such a voice ends without waiting for its timer.
        EXPECT_FALSE (player.isPlaying()) << start;
        EXPECT_EQ (out.getMagnitude (0, block), 0.0f);

        // The render only marked it: the message thread takes it out and frees it.
        EXPECT_EQ (player.getNumVoices(), 1) << start;
        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        { return player.getNumVoices() == 0; }))
            << start;
    }
}

TEST_F (PlayerTest, OnlyRegularReadableFilesPlayAndTheirLengthIsKnown)
{
    player.prepareToPlay (block, deviceRate);

    struct Case
    {
        const char* name;
        juce::File file;
        bool plays;
    };

    const auto text = folder.getFile ("notes.wav");
    text.replaceWithText ("not audio");

    // One case per obstacle: no file, a fitting name with wrong content, a folder, and a device
    // that exists but is not a regular file.
    const Case cases[] = {
        { "a WAV", writeSine (folder, 1000.0, 0.5), true },
        { "missing", folder.getFile ("gone.wav"), false },
        { "text named .wav", text, false },
        { "a folder", folder.getFolder(), false },
        { "a device", juce::File ("/dev/zero"), false },
    };

    for (const auto& c : cases)
    {
        player.setFile (c.file);
        player.play (0, 1.0f);
        EXPECT_EQ (player.isPlaying(), c.plays) << c.name;
        EXPECT_EQ (player.getLengthInSamples() > 0, c.plays) << c.name;

        // Lets the fade run out before the next case; otherwise isPlaying could still report the
        // old voice when the next file is refused.
        player.stop();
        juce::AudioBuffer<float> out (2, block);
        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        {
            player.renderNextBlock (out);
            return ! player.isPlaying(); }));
    }

    // The last case was refused, so no length remains from the file that played earlier.
    EXPECT_EQ (player.getLengthInSamples(), 0);
}

TEST_F (PlayerTest, TaggedItemsAreAcceptedWhenReadableAndPlayedAtOnce)
{
    player.prepareToPlay (block, deviceRate);
    const auto wav = writeSine (folder, 1000.0, 1.0);
    SimpleTaggedItem item (wav.getFullPathName(), "wav", "sine");
    SimpleTaggedItem missing (folder.getFile ("none.wav").getFullPathName(), "wav", "none");

    EXPECT_TRUE (player.acceptsTaggedItem (&item));
    EXPECT_FALSE (player.acceptsTaggedItem (&missing));

    player.handleTaggedItem (&item);
    EXPECT_EQ (player.getFile(), wav);
    EXPECT_TRUE (player.isPlaying());

    // Asking whether an item is accepted stops the voice.
    renderUntilSounding (1);
    player.acceptsTaggedItem (&missing);
    juce::AudioBuffer<float> out (2, block);
    // Four blocks are 1024 samples, more than the 480 of the fade.
    for (int i = 0; i < 4; ++i)
        player.renderNextBlock (out);
    EXPECT_FALSE (player.isPlaying());
}

namespace
{
/** WAV files named ".watched", whose reads made while the test's render runs are counted. */
struct WatchedFormat final : juce::AudioFormat
{
    WatchedFormat()
        : juce::AudioFormat ("watched", ".watched")
    {
    }

    juce::Array<int> getPossibleSampleRates() override { return { 44100 }; }
    juce::Array<int> getPossibleBitDepths() override { return { 32 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    struct Reader final : juce::AudioFormatReader
    {
        // Takes ownership of wav. The base gets no stream, since the wrapped reader owns it. The
        // format is held by reference and so must outlive its readers.
        Reader (juce::AudioFormatReader* wav, WatchedFormat& f)
            : juce::AudioFormatReader (nullptr, "watched")
            , inner (wav)
            , format (f)
        {
            sampleRate = inner->sampleRate;
            bitsPerSample = inner->bitsPerSample;
            usesFloatingPointData = inner->usesFloatingPointData;
            numChannels = inner->numChannels;
            lengthInSamples = inner->lengthInSamples;
        }

        bool readSamples (int* const* dest, int numDest, int startOffset, juce::int64 start, int numSamples) override
        {
            // Both conditions are needed: another thread may read while a render runs, and the
            // render thread itself may read outside a render, for instance inside play.
            if (format.rendering && juce::Thread::getCurrentThreadId() == format.renderThread)
                ++format.readsInRender;

            return inner->readSamples (dest, numDest, startOffset, start, numSamples);
        }

        std::unique_ptr<juce::AudioFormatReader> inner;
        WatchedFormat& format;
    };

    juce::AudioFormatReader* createReaderFor (juce::InputStream* in, bool deleteStreamIfOpeningFails) override
    {
        auto* wav = juce::WavAudioFormat().createReaderFor (in, deleteStreamIfOpeningFails);
        return wav != nullptr ? new Reader (wav, *this) : nullptr;
    }

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    // Atomic because a reader may run on a different thread from the one that sets the flag.
    std::atomic<bool> rendering { false };
    std::atomic<juce::Thread::ThreadID> renderThread { nullptr };
    std::atomic<int> readsInRender { 0 };
};
} // namespace

TEST_F (PlayerTest, RenderingAllocatesAndReadsNothingWhileVoicesStartFadeAndEnd)
{
    auto* format = new WatchedFormat();
    formats().registerFormat (format, false); // owned by the manager from here
    format->renderThread = juce::Thread::getCurrentThreadId();

    const auto sine = writeSine (folder, 1000.0, 0.3);
    // writeSine writes a ".wav" file; the rename makes the manager choose the watched format for
    // the same bytes.
    const auto watched = sine.withFileExtension ("watched");
    ASSERT_TRUE (sine.moveFileTo (watched));
    player.setFile (watched);
    player.prepareToPlay (block, deviceRate);
    std::size_t allocations = 0;
    juce::AudioBuffer<float> out (2, block * 4); // longer than the prepared block

    for (int round = 0; round < 6; ++round)
    {
        // The rounds cover both ways a voice can end. At -20 semitones the first needs about 45
        // blocks of 1024, so the next start cuts it off after 30 or so and it fades. At +15 the
        // last, from sample 5000, reaches the end of the file within 4.
        player.play (round * 1000, 1.0f);
        player.getTune().setValue (round * 7.0 - 20.0, nullptr, {}, true);

        // Each round lasts until its voice has sounded (after its timer) and run to its end or fade.
        int blocks = 0;
        bool heard = false;
        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        {
            format->rendering = true;
            {
                // The inner scope limits the count to the render itself; pumping messages may
                // allocate.
                const ScopedAllocationCounter counter;
                player.renderNextBlock (out);
                allocations += counter.getCount();
            }
            format->rendering = false;
            heard = heard || out.getMagnitude (0, out.getNumSamples()) > 0.0f;
            return ++blocks >= 30 && heard; }))
            << round;
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (format->readsInRender.load(), 0) << "the audio thread read the file";
}

TEST_F (PlayerTest, ARenderDuringAStartOnASlowReaderDoesNotWaitForIt)
{
    auto* format = new vrakt::test::HeldAudioFormat (".held", 44100, 0.0f);
    formats().registerFormat (format, false); // owned by the manager from here

    const auto held = folder.getFile ("slow.held");
    held.replaceWithText (juce::String::repeatedString ("x", 1024));
    player.setFile (held);
    player.prepareToPlay (block, deviceRate);

    std::atomic<bool> renderedWhileHeld { false };
    std::thread audio ([&]
                       {
        // Waiting for the reader puts this render in the middle of the start. The reader is
        // released only after the block is done, so a render that had to wait for the start would
        // hold up both.
        format->entered.wait (10000);
        juce::AudioBuffer<float> out (2, block);
        player.renderNextBlock (out);
        renderedWhileHeld = true; // before the reader goes on
        format->release.signal(); });

    player.play (0, 1.0f);
    audio.join();
    EXPECT_TRUE (renderedWhileHeld);
    EXPECT_TRUE (player.isPlaying());
    player.stop(); // the format stays registered: nothing else reads ".held" files
}

TEST_F (PlayerTest, ConcurrentStartsAndStopsAgainstTheAudioThread)
{
    player.setFile (writeSine (folder, 1000.0, 0.5));
    player.prepareToPlay (block, deviceRate);
    std::atomic<bool> done { false };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> out (2, block);
        while (! done)
        {
            player.renderNextBlock (out);
            std::this_thread::yield();
        } });

    for (int i = 0; i < 40; ++i)
    {
        // Two starts, then a stop, over and over. The furthest start, 39 * 500 = 19500, still lies
        // within the 22050 samples of the file.
        if (i % 3 == 2)
            player.stop();
        else
            player.play (i * 500, 1.0f);

        player.getVolume().setValue (-(double) (i % 10), nullptr, {}, true);
        // Runs timers and frees ended voices on this thread while the other one renders.
        pumpPendingMessages();
        // The answers depend on timing and are not checked; the calls are there to run against the
        // render.
        juce::ignoreUnused (player.isPlaying(), player.getPosition());
    }

    // The thread uses the player and the flag by reference, so it must be joined before either
    // goes.
    done = true;
    audio.join();
}
