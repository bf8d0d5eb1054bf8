/*
 * Checks how MIDI messages teach and drive the four assignments of ScratchControllers: needle and
 * crossfader by controller number, gate and trigger by note. A message goes through
 * handleMidiMessage, which may first change the number of an assignment that is learning and then
 * drives a Performer that records what it was told. Further tests cover the fourteen-bit needle,
 * saving and loading, freedom from allocation, and change messages that start on another thread.
 */
#include "modules/scratch/LearnableController.h"

#include "support/AllocationCounter.h"
#include "support/ChangeCounter.h"
#include "support/MessageLoopFixture.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace vrakt::test;

namespace
{
/** Remembers the last thing each controller drove. */
struct Performer final : public ScratchControllers::Performer
{
    void setNeedle (double v) override { needle = v; }
    void setGainTarget (double g) override { gain = g; }
    void startTrigger (double velocity) override { trigger = velocity; }
    void releaseTrigger() override { released = true; }

    // Empty until driven, so a case can tell "not touched" from "set to 0", as when the gate mutes
    // with a gain of 0.0.
    std::optional<double> needle, gain, trigger;
    bool released = false;
};

juce::MidiMessage cc (int number, int value, int channel = 1) { return juce::MidiMessage::controllerEvent (channel, number, value); }
// The cast picks JUCE's overload that takes a velocity of 0 to 127; the other one takes a float
// from 0 to 1. With velocity 0 this remains a note-on message, which JUCE reports as a note-off by
// default.
juce::MidiMessage on (int note, int velocity) { return juce::MidiMessage::noteOn (3, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (3, note); }

constexpr auto none = std::nullopt;

std::array<int, 4> numbersOf (const ScratchControllers& c)
{
    // The order matches the numbers column of the cases: needle, crossfader, gate, trigger.
    return { c.needle.getNumber(), c.crossfader.getNumber(), c.gate.getNumber(), c.trigger.getNumber() };
}
} // namespace

TEST (LearnableControllerTest, EachMessageLearnsAndDrivesItsOwnKindOfAssignment)
{
    // Crossfader and trigger learn only under allLearn; the other two can also learn alone.
    enum Learning
    {
        noLearning,
        needleLearns,
        gateLearns,
        allLearn
    };

    struct Case
    {
        const char* what;
        juce::MidiMessage message;
        Learning learning;
        bool invertGate;
        std::optional<double> needle, gain, trigger;
        bool released;
        std::array<int, 4> numbers; // needle, crossfader, gate, trigger
        bool needleStillLearning, gateStillLearning;
    };

    // Each row starts from the default numbers 1, 2, 36 and 38. In the first, CC 7 with value 127
    // changes the needle's number from 1 to 7, ends its learning and drives it to 127 / 127 = 1.0,
    // all with one message. Where all are learning, CC 20 teaches needle and crossfader, while
    // gate and trigger go on waiting for a note.
    const Case cases[] = {
        { "learning with CC 7 takes 7, moves the needle, stops learning", cc (7, 127), needleLearns, false, 1.0, none, none, false, { 7, 2, 36, 38 }, false, false },
        { "the needle controller on any channel", cc (1, 64, 16), noLearning, false, 64.0 / 127.0, none, none, false, { 1, 2, 36, 38 }, false, false },
        { "the crossfader sets the gain", cc (2, 127), noLearning, false, none, 1.0, none, false, { 1, 2, 36, 38 }, false, false },
        { "an unassigned controller", cc (9, 10), noLearning, false, none, none, none, false, { 1, 2, 36, 38 }, false, false },
        { "the gate key sounds", on (36, 100), noLearning, false, none, 1.0, none, false, { 1, 2, 36, 38 }, false, false },
        { "the gate key's release mutes", off (36), noLearning, false, none, 0.0, none, false, { 1, 2, 36, 38 }, false, false },
        { "invertGate: the gate key mutes", on (36, 100), noLearning, true, none, 0.0, none, false, { 1, 2, 36, 38 }, false, false },
        { "invertGate: the release sounds", off (36), noLearning, true, none, 1.0, none, false, { 1, 2, 36, 38 }, false, false },
        { "a note-on of velocity 0 is a note-off", on (36, 0), noLearning, false, none, 0.0, none, false, { 1, 2, 36, 38 }, false, false },
        { "invertGate: velocity 0 sounds", on (36, 0), noLearning, true, none, 1.0, none, false, { 1, 2, 36, 38 }, false, false },
        { "the trigger key fires with its velocity", on (38, 64), noLearning, false, none, none, 64.0 / 127.0, false, { 1, 2, 36, 38 }, false, false },
        { "the trigger key's release", off (38), noLearning, false, none, none, none, true, { 1, 2, 36, 38 }, false, false },
        { "a trigger note-on of velocity 0 releases", on (38, 0), noLearning, false, none, none, none, true, { 1, 2, 36, 38 }, false, false },
        { "learning with a note takes it and acts", on (40, 127), gateLearns, false, none, 1.0, none, false, { 1, 2, 40, 38 }, false, false },
        { "a controller never changes a note's number", cc (40, 5), gateLearns, false, none, none, none, false, { 1, 2, 36, 38 }, false, true },
        { "a note never changes a controller's number", on (50, 90), needleLearns, false, none, none, none, false, { 1, 2, 36, 38 }, true, false },
        { "all learning: a controller teaches both controllers", cc (20, 127), allLearn, false, 1.0, 1.0, none, false, { 20, 20, 36, 38 }, false, true },
        { "all learning: a note teaches both keys", on (60, 127), allLearn, false, none, 1.0, 1.0, false, { 1, 2, 60, 60 }, true, false },
    };

    for (auto& c : cases)
    {
        // Made anew for each case, since a learned number or a recorded value would otherwise leak
        // into the next.
        ScratchControllers controllers;
        Performer performer;
        controllers.needle.setLearning (c.learning == needleLearns || c.learning == allLearn);
        controllers.crossfader.setLearning (c.learning == allLearn);
        controllers.gate.setLearning (c.learning == gateLearns || c.learning == allLearn);
        controllers.trigger.setLearning (c.learning == allLearn);

        controllers.handleMidiMessage (c.message, performer, c.invertGate);

        // Optionals compare equal when both are empty or both hold the same value, so an
        // unexpected drive fails as well as a missing one.
        EXPECT_EQ (performer.needle, c.needle) << c.what;
        EXPECT_EQ (performer.gain, c.gain) << c.what;
        EXPECT_EQ (performer.trigger, c.trigger) << c.what;
        EXPECT_EQ (performer.released, c.released) << c.what;
        EXPECT_EQ (numbersOf (controllers), c.numbers) << c.what;
        EXPECT_EQ (controllers.needle.isLearning(), c.needleStillLearning) << c.what;
        EXPECT_EQ (controllers.gate.isLearning(), c.gateStillLearning) << c.what;
    }
}

TEST (LearnableControllerTest, ValuesFollowMatchesAndThePlainNodeDrivesOnlyTheNeedle)
{
    ScratchControllers controllers;
    Performer performer;

    controllers.handleMidiMessage (cc (1, 33), performer, false);
    controllers.handleMidiMessage (on (36, 99), performer, false);
    controllers.handleMidiMessage (cc (5, 120), performer, false);
    EXPECT_EQ (controllers.needle.getValue(), 33);
    EXPECT_EQ (controllers.gate.getValue(), 99);
    // CC 5 matches no assignment and CC 2 was not sent, so the crossfader still holds its initial
    // 0. The values kept are the raw MIDI ones, not the scaled ones that the performer gets.
    EXPECT_EQ (controllers.crossfader.getValue(), 0);

    Performer needleOnly;
    // The first four messages match crossfader, gate and trigger and would drive them in the full
    // set; with needleOnly just the last one has an effect.
    for (auto& m : { cc (2, 100), on (36, 100), on (38, 100), off (38), cc (1, 127) })
        controllers.handleMidiMessage (m, needleOnly, false, ScratchControllers::Rows::needleOnly);

    EXPECT_EQ (needleOnly.needle, 1.0);
    EXPECT_EQ (needleOnly.gain, none);
    EXPECT_EQ (needleOnly.trigger, none);
    EXPECT_FALSE (needleOnly.released);
}

TEST (LearnableControllerTest, FourteenBitNeedleCombinesCoarseAndFineControllers)
{
    ScratchControllers controllers;
    // Set explicitly because the switch is off by default.
    controllers.fourteenBitMidi.setValue (1.0, nullptr, {}, true);
    Performer performer;

    struct Step
    {
        juce::MidiMessage message;
        double needle;
    };
    // The fine controller is the coarse one's number + 32, here 33. Coarse 127 gives 127 * 128 =
    // 16256 of 16383, and fine 127 fills it up to 16383. Coarse 64 then gives exactly 8192, not
    // 8319, so a new coarse value drops the old fine one; fine 1 makes 8193.
    const Step steps[] = {
        { cc (1, 127), (127 << 7) / 16383.0 },
        { cc (33, 127), 1.0 },
        { cc (1, 64), (64 << 7) / 16383.0 },
        { cc (33, 1), ((64 << 7) + 1) / 16383.0 },
        { cc (1, 0), 0.0 },
    };

    for (auto& s : steps)
    {
        controllers.handleMidiMessage (s.message, performer, false);
        // The performer is shared by the steps; the first of them sets the needle, so the
        // dereference is valid throughout.
        EXPECT_DOUBLE_EQ (*performer.needle, s.needle) << s.message.getDescription();
    }

    // Off, the fine controller is just another controller and the needle spans 0 .. 127.
    controllers.fourteenBitMidi.setValue (0.0, nullptr, {}, true);
    controllers.handleMidiMessage (cc (1, 127), performer, false);
    EXPECT_EQ (*performer.needle, 1.0);
    // Were CC 33 still taken as the fine part, its 0 would pull the needle down to 16256 / 16383;
    // an unchanged 1.0 shows that it is ignored.
    controllers.handleMidiMessage (cc (33, 0), performer, false);
    EXPECT_EQ (*performer.needle, 1.0);

    // A needle on a controller with no fine partner stays seven-bit with the switch on.
    controllers.fourteenBitMidi.setValue (1.0, nullptr, {}, true);
    // In MIDI, controllers 0 to 31 are paired with 32 to 63. 40 is above the coarse range, so its
    // value is divided by 127 as before.
    controllers.needle.setNumber (40);
    controllers.handleMidiMessage (cc (40, 127), performer, false);
    EXPECT_EQ (*performer.needle, 1.0);
}

TEST (LearnableControllerTest, NumbersAndTheFourteenBitSwitchPersist)
{
    ScratchControllers written;
    written.needle.setNumber (7);
    written.crossfader.setNumber (8);
    written.gate.setNumber (48);
    written.trigger.setNumber (50);
    written.fourteenBitMidi.setValue (1.0, nullptr, {}, true);

    juce::XmlElement element ("scratcherscratcher");
    written.writeAttributes (element, 0);
    // The stored names differ from the members' names: needle is "controller", crossfader
    // "xFader", gate "muterKey" and trigger "playKey". They are the saved format, so renaming one
    // would lose that number from states already written.
    EXPECT_EQ (element.getIntAttribute ("controller"), 7);
    EXPECT_EQ (element.getIntAttribute ("xFader"), 8);
    EXPECT_EQ (element.getIntAttribute ("muterKey"), 48);
    EXPECT_EQ (element.getIntAttribute ("playKey"), 50);

    ScratchControllers read;
    read.readAttributes (element, 0, nullptr);
    EXPECT_EQ (numbersOf (read), (std::array<int, 4> { 7, 8, 48, 50 }));
    EXPECT_TRUE (read.fourteenBitMidi.isOn());

    // Missing attributes keep the numbers; numbers from outside are kept within MIDI's range.
    juce::XmlElement outside ("scratcherscratcher");
    // 300 is brought down to 127 and -4 up to 0. The two note numbers and the switch have no
    // attribute here and keep 36, 38 and off.
    outside.setAttribute ("controller", 300);
    outside.setAttribute ("xFader", -4);
    ScratchControllers defaults;
    defaults.readAttributes (outside, 0, nullptr);
    EXPECT_EQ (numbersOf (defaults), (std::array<int, 4> { 127, 0, 36, 38 }));
    EXPECT_FALSE (defaults.fourteenBitMidi.isOn());
}

TEST (LearnableControllerTest, HandlingMessagesAllocatesNothing)
{
    ScratchControllers controllers;
    controllers.fourteenBitMidi.setValue (1.0, nullptr, {}, true);
    // With learning on, the first message takes the learning path, so that path is counted too.
    controllers.needle.setLearning (true);
    Performer performer;
    const juce::MidiMessage messages[] = { cc (1, 10), cc (33, 20), cc (2, 30), on (36, 40), off (36), on (38, 50), off (38), on (36, 0) };

    // Starts after the controllers and the messages exist, so that the count covers nothing but
    // the handling.
    const ScopedAllocationCounter allocations;

    for (int i = 0; i < 1000; ++i)
        for (auto& m : messages)
            controllers.handleMidiMessage (m, performer, (i & 1) != 0);

    // The loop passes invertGate on odd rounds, so both gate directions are covered.
    EXPECT_EQ (allocations.getCount(), 0u);
}

// Change messages are delivered on the message thread, so this test needs a running loop, unlike
// the plain ones above.
class LearnableControllerMessageTest : public MessageLoopTest
{
};

TEST_F (LearnableControllerMessageTest, ChangesFromTheAudioThreadReachTheViewsOnTheMessageThread)
{
    LearnableController controller (1);
    ChangeCounter changes (controller);
    controller.setLearning (true);
    // Delivers the change made by setLearning before the count is taken; a later rise can then
    // come only from the other thread's message.
    pumpPendingMessages();
    const int before = changes.count;

    std::thread audioThread ([&controller]
                             { controller.handle (5, 90); });
    // The join makes the thread's writes visible here, so the number and value can be read without
    // a race.
    audioThread.join();

    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return changes.count > before; }));
    EXPECT_EQ (controller.getNumber(), 5);
    EXPECT_EQ (controller.getValue(), 90);
    EXPECT_FALSE (controller.isLearning());

    // Learning is off now: another number neither teaches nor matches.
    controller.learn (9);
    // False tells the caller that the message was not for this controller; its number stays 5
    // although learn was called with 9.
    EXPECT_FALSE (controller.handle (9, 1));
    EXPECT_EQ (controller.getNumber(), 5);
}
