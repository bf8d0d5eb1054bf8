/*
 * Drives scratcher nodes block by block through a NodeRunner with hand-built MIDI and checks what
 * arrives at the controllers, the one-shot voice, the window's targets and the output. Events
 * split a block into runs of oversampled frames, and controller values and notes take effect at
 * the start of such a run. Most tests follow one order: set up the node and its sample, build the
 * runner, run one block with the events, then run further blocks until smoothed values have
 * settled before the output is judged. Known constant levels or tones as samples make the expected
 * output easy to compute.
 */
#include "modules/scratch/ScratcherModuleExtended.h"

#include "ScratchTestSupport.h"
#include "support/BrokenMidi.h"

#include <gtest/gtest.h>

using scratchtest::makeBuffer;
using scratchtest::NodeRunner;

namespace
{
constexpr double hostRate = 44100.0;

// Takes pairs of position and message, with positions in host samples. Messages at the same
// position keep the order of the list.
juce::MidiBuffer events (std::initializer_list<std::pair<int, juce::MidiMessage>> list)
{
    juce::MidiBuffer midi;

    for (const auto& [position, message] : list)
        midi.addEvent (message, position);

    return midi;
}

// Controller 1 for the needle, note 38 for the trigger and note 36 for the gate are the numbers
// the node answers to until a controller learns another.
juce::MidiMessage needleCC (int value) { return juce::MidiMessage::controllerEvent (1, 1, value); }
juce::MidiMessage triggerOn (int velocity = 100) { return juce::MidiMessage::noteOn (1, 38, (juce::uint8) velocity); }
juce::MidiMessage gateOn() { return juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100); }

// Takes the index of the ratio, not the factor: 2 gives x4 and 3 gives x8.
void setOversampling (ScratcherModule& node, int ratioIndex, int type = MultiOverSampler::linearphase)
{
    node.getOverSampler().type.setValue (type, nullptr, {}, true);
    node.getOverSampler().ratio.setValue (ratioIndex, nullptr, {}, true);
}

/** Records the runs of frames the block is split into and the needle value each one starts with. */
class SegmentRecorder final : public ScratcherModule
{
public:
    struct Segment
    {
        int start, length, needleValue;
        // Lets the test compare whole lists of segments with EXPECT_EQ.
        bool operator== (const Segment& other) const { return start == other.start && length == other.length && needleValue == other.needleValue; }
    };

    // Grows over all blocks run on this node, so a test that expects one block's list needs a
    // fresh recorder.
    std::vector<Segment> segments;

protected:
    void renderSegment (TwoLane* frames, int numFrames) noexcept override
    {
        // Recorded before the base class renders, so the needle value is the one the run starts
        // with. The start is the distance from the beginning of overFrames, counted in oversampled
        // frames. The vector may allocate here, so this class is no use for counting allocations.
        segments.push_back ({ (int) (frames - overFrames.getData()), numFrames, scratcher.controllers.needle.getValue() });
        ScratcherModule::renderSegment (frames, numFrames);
    }
};

class ScratcherModuleTest : public scratchtest::SampleFolderTest
{
protected:
    void load (ScratcherModule& node, const juce::AudioBuffer<float>& samples, const juce::String& name = "sample")
    {
        loadInto (node.getScratcher().sample, samples, name);
    }

    /** One second of stereo: the left channel 0.25, the right 0.5. */
    static juce::AudioBuffer<float> steadyStereo (int length = 44100)
    {
        // The channels differ in level so that a swapped or mixed channel shows in the output.
        return makeBuffer (2, length, [] (int c, int)
                           { return c == 0 ? 0.25 : 0.5; });
    }
};
} // namespace

TEST_F (ScratcherModuleTest, EventsApplyAtTheirOversampledFrame)
{
    struct Case
    {
        const char* what;
        int ratioIndex;
        std::vector<int> positions;
        std::vector<SegmentRecorder::Segment> segments;
    };

    // Segment starts are host positions times the factor. At x4 a 512 block has 2048 frames, so an
    // event at 100 starts a run at 400 with 1648 left. An event at 0 leaves no empty run before
    // it, two events at 100 make one run that starts with the later value, and at x8 the last host
    // sample still gets its 8 frames.
    const Case cases[] = {
        { "x4: host position 100 after 400 frames", 2, { 100 }, { { 0, 400, 0 }, { 400, 1648, 10 } } },
        { "x1: an event at 0 plays the whole block", 0, { 0 }, { { 0, 512, 10 } } },
        { "x4: events at one place apply together", 2, { 100, 100, 300 }, { { 0, 400, 0 }, { 400, 800, 20 }, { 1200, 848, 30 } } },
        { "x8: the last host sample", 3, { 511 }, { { 0, 4088, 0 }, { 4088, 8, 10 } } },
        { "x2: past the block, never applied", 1, { 512 }, { { 0, 1024, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SegmentRecorder node;
        setOversampling (node, c.ratioIndex);
        NodeRunner runner (node, hostRate, 512);

        juce::MidiBuffer midi;
        // The events carry 10, 20, 30 in order, so the recorded needle value tells which event was
        // the last applied.
        for (size_t i = 0; i < c.positions.size(); ++i)
            midi.addEvent (needleCC (10 * (int) (i + 1)), c.positions[i]);

        runner.run (midi);
        EXPECT_EQ (node.segments, c.segments);
    }
}

TEST_F (ScratcherModuleTest, WithoutASampleMidiStillMovesTheControllersAndTheOutputIsSilent)
{
    ScratcherModuleExtended node;
    NodeRunner runner (node, hostRate, 256);
    // No sample is loaded. The crossfader at 127 opens the gain, so a closed gain is not the
    // reason for the silence checked below.
    runner.run (events ({ { 10, needleCC (64) }, { 20, juce::MidiMessage::controllerEvent (1, 2, 127) }, { 30, triggerOn() } }));

    auto& controllers = node.getScratcher().controllers;
    EXPECT_EQ (controllers.needle.getValue(), 64);
    EXPECT_EQ (controllers.crossfader.getValue(), 127);
    EXPECT_EQ (controllers.trigger.getValue(), 100);
    EXPECT_DOUBLE_EQ (node.getScratcher().getWindow().getGainTarget(), 1.0);

    for (size_t i = 0; i < runner.left.size(); ++i)
        ASSERT_TRUE (runner.left[i] == 0.0f && runner.right[i] == 0.0f) << i;
}

TEST_F (ScratcherModuleTest, OversamplingKeepsTheAliasOfAFastScratchFarBelowTheDirectOne)
{
    // A 15 kHz tone scratched at 2.5 times its speed lies at 37.5 kHz, which folds to 6.6 kHz when the
    // needle is read at the host rate.
    const auto tone = makeBuffer (2, 44100, [] (int, int i)
                                  { return 0.5 * std::sin (juce::MathConstants<double>::twoPi * 15000.0 * i / hostRate); });
    constexpr double speed = 2.5, aliasHz = 44100.0 - 37500.0;
    constexpr int block = 32;

    struct Case
    {
        int ratioIndex, type;
    };

    // Same order as the cases below: direct, x4 linear phase, x4 half-band cascade.
    std::vector<double> levels;

    for (const auto c : { Case { 0, MultiOverSampler::linearphase }, Case { 2, MultiOverSampler::linearphase }, Case { 2, MultiOverSampler::polyphase } })
    {
        ScratcherModuleExtended node;
        setOversampling (node, c.ratioIndex, c.type);
        auto& scratcher = node.getScratcher();
        scratcher.time.setValue (1.0, nullptr, {}, true);
        scratcher.needleMarker.setPosition (true, 0.5);
        load (node, tone);

        NodeRunner runner (node, hostRate, block);
        scratcher.setGainTarget (1.0);

        const auto& window = scratcher.getWindow();
        // The span is the window without the margin at either end. setNeedle() gets a fraction of
        // it, so a position in samples is converted as (position - margin) / span.
        const double margin = window.getNeedleMargin(), span = window.getNumSamples() - 2.0 * margin;
        double position = 2000.0;
        scratcher.setNeedle ((position - margin) / span);
        // Two seconds at a fixed position let the needle and gain settle; that output is then
        // dropped.
        runner.runFor (88200);
        runner.left.clear();

        // 375 blocks move the target by 2.5 * 32 = 80 samples each, from 2000 to 32000, which
        // stays inside the 44100 samples of the tone.
        for (int i = 0; i < 12000 / block; ++i)
        {
            position += speed * block;
            scratcher.setNeedle ((position - margin) / span);
            runner.run();
        }

        // The first 7000 samples are left out, so the needle's run-up to its steady speed is not
        // measured.
        const std::vector<double> steady (runner.left.begin() + 7000, runner.left.end());
        levels.push_back (scratchtest::toneLevel (steady, hostRate, aliasHz));
    }

    // What is left at x4 is the interpolator's own image, not the fold: 40 dB down.
    EXPECT_GT (levels[0], 0.1);
    EXPECT_LT (levels[1], levels[0] * 1.0e-2) << "linear phase";
    EXPECT_LT (levels[2], levels[0] * 1.0e-2) << "half-band cascade";
}

TEST_F (ScratcherModuleTest, OneShotRunsTheRegionAtTheTunedSpeed)
{
    // Frames from the note-on until the voice passes the region's end.
    const auto runTime = [this] (double semitones, double attackTime, double veloToAttack, int velocity, double* firstRate = nullptr)
    {
        ScratcherModuleExtended node;
        auto& scratcher = node.getScratcher();
        load (node, steadyStereo());
        // A quarter to three quarters of 44100 samples: 22050 to play.
        scratcher.playBackRegion.setStartAndLength (true, 0.25f, 0.5f);
        scratcher.tune.setValue (semitones, nullptr, {}, true);
        scratcher.attackTime.setValue (attackTime, nullptr, {}, true);
        scratcher.veloToAttack.setValue (veloToAttack, nullptr, {}, true);

        NodeRunner runner (node, hostRate, 64);
        // The note sits on the last frame of the block, so exactly one frame of the voice has run
        // afterwards. That is why the rate read next is the first one and why the count starts at
        // 1.
        runner.run (events ({ { 63, triggerOn (velocity) } }));

        if (firstRate != nullptr)
            *firstRate = node.getVoice().getRate();

        int frames = 1;

        // The end is noticed only after a whole block, hence the tolerance of 64 in the checks.
        // The limit ends the loop if the voice does not arrive.
        while (node.getVoice().getPosition() < node.getVoice().getEnd() && frames < 200000)
        {
            runner.run();
            frames += 64;
        }

        return frames;
    };

    double rate = 0.0;
    const int plain = runTime (0.0, 0.0, 0.0, 100, &rate);
    EXPECT_NEAR (plain, 22050, 64);
    EXPECT_DOUBLE_EQ (rate, 1.0) << "no attack: full speed at once";

    EXPECT_NEAR (runTime (12.0, 0.0, 0.0, 100), plain / 2, 64) << "an octave up: half the time";

    // Only the first rate matters in this call and the next; the run time is ignored.
    runTime (0.0, 1.0, 1.0, 127, &rate);
    EXPECT_DOUBLE_EQ (rate, 1.0) << "full velocity takes the whole attack away";

    runTime (0.0, 0.5, 0.0, 100, &rate);
    EXPECT_LT (rate, 0.1) << "an attack starts at standstill";
}

TEST_F (ScratcherModuleTest, ANoteOnRestartsTheOneShotAtStandstill)
{
    ScratcherModuleExtended node;
    auto& scratcher = node.getScratcher();
    load (node, steadyStereo());
    // The region starts at sample 22050 of 44100, the position that the checks below measure from.
    scratcher.playBackRegion.setStartAndLength (true, 0.5f, 0.25f);
    scratcher.attackTime.setValue (0.3, nullptr, {}, true);

    NodeRunner runner (node, hostRate, 128);
    runner.run (events ({ { 0, triggerOn() } }));
    runner.runFor (4096);
    // The voice must be well away from the start, or the restart below could not be told from a
    // voice that had hardly moved.
    ASSERT_GT (node.getVoice().getPosition(), 22050.0 + 1000.0);

    // The last frame of the block is the only one after the note.
    runner.run (events ({ { 127, triggerOn() } }));
    EXPECT_GE (node.getVoice().getPosition(), 22050.0);
    // One frame after the restart the voice may have moved by less than a tenth of a sample, which
    // also shows that the attack began again and the old speed was not kept.
    EXPECT_LT (node.getVoice().getPosition(), 22050.0 + 0.1);
    EXPECT_LT (node.getVoice().getRate(), 0.1);

    // While it releases it keeps moving and fades out.
    runner.run (events ({ { 0, juce::MidiMessage::noteOff (1, 38) } }));
    const double released = node.getVoice().getPosition();
    runner.runFor (4096);
    EXPECT_GT (node.getVoice().getPosition(), released);
    EXPECT_LT (node.getVoice().getEnvelope(), 1.0e-6);
}

TEST_F (ScratcherModuleTest, OneShotSoundsTheSampleChannelsInTheirFrameHalves)
{
    ScratcherModuleExtended node;
    load (node, steadyStereo());
    NodeRunner runner (node, hostRate, 256);
    runner.run (events ({ { 0, triggerOn() } }));
    // Gives the voice time to reach its full level before the last frame is compared.
    runner.runFor (2048);

    // The scratch itself stays silent (no gain), so this is the voice alone: left 0.25, right 0.5.
    EXPECT_NEAR (runner.left.back(), 0.25f, 1.0e-4f);
    EXPECT_NEAR (runner.right.back(), 0.5f, 1.0e-4f);
}

TEST_F (ScratcherModuleTest, ASampleChangeStopsAPlayingOneShot)
{
    ScratcherModuleExtended node;
    load (node, steadyStereo (44100), "long");
    NodeRunner runner (node, hostRate, 256);
    runner.run (events ({ { 0, triggerOn() } }));
    runner.runFor (20000);
    // Shows that the voice is really playing, more than 20000 samples in, when the sample is
    // replaced.
    ASSERT_GT (node.getVoice().getPosition(), 20000.0);

    // The new sample has 1000 samples, so the voice's old position would lie far past its end. The
    // different name keeps the two files apart.
    load (node, steadyStereo (1000), "short");
    runner.left.clear();
    runner.runFor (4096);
    EXPECT_EQ (node.getVoice().getPosition(), 0.0);
    EXPECT_EQ (node.getVoice().getEnd(), 0.0);
    EXPECT_EQ (runner.left.back(), 0.0f);

    // A voice asked to play past the sample ends with the sample.
    node.getScratcher().playBackRegion.setStartAndLength (true, 0.0f, 1.0f);
    runner.run (events ({ { 0, triggerOn() } }));
    // The region covers the whole sample, so the voice must stop at the new length of 1000 and not
    // at the 44100 of the first sample.
    EXPECT_EQ (node.getVoice().getEnd(), 1000.0);
}

TEST_F (ScratcherModuleTest, GateAndCrossfaderDriveTheGain)
{
    struct Case
    {
        const char* what;
        bool invert;
        juce::MidiMessage message;
        double gain;
    };

    // A note-on with velocity 0 counts as a note-off in MIDI, so it must close the gate. The
    // crossfader messages come on channel 5 while the other helpers use channel 1, so these cases
    // also show that the channel does not matter.
    const Case cases[] = {
        { "gate down", false, gateOn(), 1.0 },
        { "gate up", false, juce::MidiMessage::noteOff (1, 36), 0.0 },
        { "gate down inverted", true, gateOn(), 0.0 },
        { "gate up inverted", true, juce::MidiMessage::noteOff (1, 36), 1.0 },
        { "velocity 0 lifts the gate", false, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 0), 0.0 },
        { "crossfader open", false, juce::MidiMessage::controllerEvent (5, 2, 127), 1.0 },
        { "crossfader closed", false, juce::MidiMessage::controllerEvent (5, 2, 0), 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScratcherModuleExtended node;
        auto& scratcher = node.getScratcher();
        load (node, steadyStereo());
        scratcher.invertGate.setValue (c.invert ? 1.0 : 0.0, nullptr, {}, true);
        scratcher.needleMarker.setPosition (true, 0.5);
        // Halfway between closed and open, so no case can pass without its message moving the
        // target.
        scratcher.setGainTarget (0.5);

        NodeRunner runner (node, hostRate, 256);
        runner.run (events ({ { 0, needleCC (64) }, { 0, c.message } }));
        EXPECT_DOUBLE_EQ (scratcher.getWindow().getGainTarget(), c.gain);

        // One second lets the gain glide to its target and the needle come to rest before the
        // level is read.
        runner.runFor (44100);
        // The right channel of the sample is 0.5, so the output is 0.5 with the gain open and 0
        // with it closed.
        EXPECT_NEAR (runner.right.back(), 0.5f * (float) c.gain, 1.0e-3f);
    }
}

TEST_F (ScratcherModuleTest, LatencyIsTheOversamplersWholeRoundTrip)
{
    ScratcherModuleExtended node;
    NodeRunner runner (node, hostRate, 256);
    EXPECT_EQ (node.getLatency(), 0);

    // Changed after the runner is built: latency and engine rate must follow without another call
    // from the test.
    setOversampling (node, 1);
    EXPECT_EQ (node.getLatency(), 48);
    EXPECT_EQ (node.getScratcher().getSampleRate(), 2.0 * hostRate) << "the engine follows the new rate";

    setOversampling (node, 3, MultiOverSampler::polyphase);
    // The half-band cascade reports no latency even at x8, while linear phase reports 48 samples
    // at x2.
    EXPECT_EQ (node.getLatency(), 0);
    EXPECT_EQ (node.getScratcher().getSampleRate(), 8.0 * hostRate);
}

TEST_F (ScratcherModuleTest, BlocksAllocateNothing)
{
    struct Case
    {
        int ratioIndex, type;
    };

    for (const auto c : { Case { 0, MultiOverSampler::linearphase }, Case { 2, MultiOverSampler::linearphase }, Case { 3, MultiOverSampler::polyphase } })
    {
        SCOPED_TRACE (c.ratioIndex);
        ScratcherModuleExtended extended;
        ScratcherModule plain;

        // Runs the extended node and its base class through the same blocks. The cast gives both
        // list entries one pointer type.
        for (ScratcherModule* node : { (ScratcherModule*) &extended, &plain })
        {
            setOversampling (*node, c.ratioIndex, c.type);
            load (*node, steadyStereo());
            NodeRunner runner (*node, 48000.0, 512);

            juce::MidiBuffer midi;
            // Eight needle moves, at 0, 64 and so on up to 448, with values 0 to 112 in steps of
            // 16.
            for (int i = 0; i < 512; i += 64)
                midi.addEvent (needleCC (i / 4), i);

            midi.addEvent (gateOn(), 100);
            midi.addEvent (triggerOn(), 200);

            // Every third block has 300 frames, so the events at 320, 384 and 448 lie past its end
            // and are part of what must not allocate.
            for (int block = 0; block < 50; ++block)
                runner.run (midi, block % 3 == 0 ? 300 : 512);

            EXPECT_EQ (runner.allocations, 0u);
        }
    }
}

TEST_F (ScratcherModuleTest, BrokenEventsAreNeitherLearnedNorPlayedAndARealControllerStillIs)
{
    ScratcherModuleExtended node;
    auto& scratcher = node.getScratcher();
    auto& controllers = scratcher.controllers;
    load (node, steadyStereo());
    setOversampling (node, 2);
    NodeRunner runner (node, hostRate, 256);

    // With all four learning, a single message wrongly accepted would end the learning or change a
    // value below.
    for (auto* controller : { &controllers.needle, &controllers.crossfader, &controllers.gate, &controllers.trigger })
        controller->setLearning (true);

    const double needleBefore = scratcher.getWindow().getNeedleTarget();
    auto broken = vrakt::test::brokenChannelMessageBuffer (256);
    // At x4 this position times the factor does not fit into an int, so it has to be rejected
    // before it is scaled.
    broken.addEvent (needleCC (100), std::numeric_limits<int>::max()); // whole, but far past the block
    runner.run (broken);
    runner.runFor (2048);

    for (auto* controller : { &controllers.needle, &controllers.crossfader, &controllers.gate, &controllers.trigger })
    {
        EXPECT_TRUE (controller->isLearning());
        EXPECT_EQ (controller->getValue(), 0);
    }

    // Still the numbers from before the learning began.
    EXPECT_EQ (controllers.needle.getNumber(), 1);
    EXPECT_EQ (controllers.gate.getNumber(), 36);
    EXPECT_EQ (scratcher.getWindow().getNeedleTarget(), needleBefore);
    EXPECT_EQ (scratcher.getWindow().getGainTarget(), 0.0);
    EXPECT_EQ (node.getVoice().getEnd(), 0.0) << "no one-shot started";
    // The sample is positive throughout, so the maximum is enough to reveal sound; no absolute
    // value is needed.
    EXPECT_EQ (juce::FloatVectorOperations::findMaximum (runner.right.data(), (int) runner.right.size()), 0.0f);

    // A whole message then teaches and plays as before.
    runner.run (events ({ { 0, juce::MidiMessage::controllerEvent (3, 7, 127) } }));
    // The message is on channel 3 with controller number 7, so the needle has taken over a new
    // number and its value 127 at once.
    EXPECT_EQ (controllers.needle.getNumber(), 7);
    EXPECT_EQ (controllers.needle.getValue(), 127);
    EXPECT_GT (scratcher.getWindow().getNeedleTarget(), needleBefore);
    EXPECT_EQ (scratcher.getWindow().getGainTarget(), 1.0) << "the crossfader learned it too";
}

TEST_F (ScratcherModuleTest, OutsideTheHostRatesAndTheFrameBoundBlocksAreSilentAndAllocateNothing)
{
    struct Case
    {
        const char* what;
        double rate;
        int ratioIndex, maximumBlock;
        bool silent;
    };

    // The first two cases sit exactly on the limits and must still sound. The last two have a
    // valid rate and fail on size alone: half of the largest int times 64 overflows, and 2^20
    // frames at x8 make 8388608.
    const Case cases[] = {
        { "the lowest real rate", MultiOverSampler::minimumHostRate, 2, 512, false },
        { "the highest real rate", MultiOverSampler::maximumHostRate, 2, 512, false },
        { "one below the lowest", MultiOverSampler::minimumHostRate - 1.0, 2, 512, true },
        { "0.001 Hz", 0.001, 2, 512, true },
        { "10 MHz", 1.0e7, 2, 512, true },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 2, 512, true },
        { "blocks past the bound at x64", 48000.0, 6, std::numeric_limits<int>::max() / 2, true },
        // The oversampler would still pass these through at x1, under an engine running at x8.
        { "a million frames at x8", 48000.0, 3, 1 << 20, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScratcherModuleExtended node;
        setOversampling (node, c.ratioIndex);
        load (node, steadyStereo());
        node.getScratcher().needleMarker.setPosition (true, 0.5);
        node.getScratcher().setGainTarget (1.0);
        NodeRunner runner (node, 48000.0, 512);
        // Prepares the node again with the case's values after the runner has set up its own, so
        // the runner goes on sending its 512 sample blocks.
        node.prepareToPlay (c.rate, c.maximumBlock);

        // An unsupported rate drops the factor to 1. In the two cases that fail on block size the
        // rate is fine, so the factor stays at 64 and 8 although the output is silent.
        EXPECT_EQ (node.getOverSampler().getFactor(), MultiOverSampler::isSupportedHostRate (c.rate) ? 1 << c.ratioIndex : 1);

        // The needle steps from 0 to 112, so a node that still rendered would move over the sample
        // and be heard.
        for (int block = 0; block < 8; ++block)
            runner.run (events ({ { 0, needleCC (block * 16) } }));

        EXPECT_EQ (runner.allocations, 0u);
        const auto peak = juce::FloatVectorOperations::findMaximum (runner.right.data(), (int) runner.right.size());

        // At the highest rates the needle barely leaves the faded window edge in a few blocks.
        if (c.silent)
            EXPECT_EQ (peak, 0.0f);
        else
            EXPECT_GT (peak, 0.0f);
    }
}
