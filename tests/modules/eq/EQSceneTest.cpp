/*
 * Tests an equaliser scene through its public interface: default values, the switches that leave
 * audio untouched, the rules for new bands, the reuse of removed ones, XML storage, the two
 * saturations, and editing while another thread renders. A test builds an equaliser with makeEq,
 * changes its scene through parameters or addBand, and then reads the state back or runs a block
 * through processOversampled. The audio comparisons are exact, so they rest on seeded noise and on
 * a copy taken before the block is processed in place. Tests that loop over cases build a new
 * equaliser per case, so that no setting carries over to the next.
 */
#include "EQTestSupport.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/VraktHistory.h"
#include "support/ScriptedDialogService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace eqtest;

namespace
{
// The generator is created from the seed on entry, so the same size and seed give the same block
// again. nextDouble lies in [0, 1), which puts both lanes in [-0.5, 0.5).
SSE2Buffer noise (int n, int seed)
{
    SSE2Buffer block (n);
    juce::Random random (seed);

    for (int i = 0; i < n; ++i)
        block[i] = TwoLane (random.nextDouble() - 0.5, random.nextDouble() - 0.5);

    return block;
}

// Compares with no tolerance, so a path that merely comes close to the original fails. A NaN is
// unequal even to itself, so a block holding one never matches, not even its own copy.
bool sameFrames (const SSE2Buffer& a, const SSE2Buffer& b)
{
    // Checked before the loop, which indexes b by the size of a.
    if (a.getSize() != b.getSize())
        return false;

    for (int i = 0; i < a.getSize(); ++i)
        if (a[i].lane0() != b[i].lane0() || a[i].lane1() != b[i].lane1())
            return false;

    return true;
}

TEST (EQScene, ANewSceneHasPowerOnNoBandsAndAMutedHiddenBandPassMonitor)
{
    auto eq = makeEq();
    auto& scene = eq->getScene();

    EXPECT_TRUE (scene.isPowerOn());
    EXPECT_EQ (scene.size(), 0);
    EXPECT_TRUE (scene.getActiveBands().isEmpty());
    EXPECT_DOUBLE_EQ (scene.getGainRange(), 15.0);

    auto* monitor = scene.getMonitorBand();
    EXPECT_TRUE (monitor->isMuted());
    EXPECT_FALSE (monitor->isShown());
    EXPECT_TRUE (monitor->isAuxiliary());
    EXPECT_EQ (monitor->getCurrentType(), 3);

    // The two ends of the frequency axis: position 1 is 22000 Hz and position 0 is 22000 / 2205,
    // about 9.977 Hz.
    EXPECT_NEAR (scene.positionToFrequency (1.0), 22000.0, 1e-9);
    EXPECT_NEAR (scene.positionToFrequency (0.0), 22000.0 / 2205.0, 1e-9);
}

// Each switch is thrown on a scene that already holds two bands, so an unchanged block can't be
// explained by an empty scene.
TEST (EQScene, SwitchesThatPassTheBlock)
{
    struct Case
    {
        const char* name;
        std::function<void (EQScene&)> apply;
    };

    // Mind the direction of the values: the parameter from getBypassParameter turns power off at
    // 0, while the one from getBypassEqParameter bypasses at 1.
    const Case cases[] = {
        { "power off", [] (EQScene& s)
          { s.getBypassParameter().setValue (0.0, nullptr, {}, true); } },
        { "bypassEq", [] (EQScene& s)
          { s.getBypassEqParameter().setValue (1.0, nullptr, {}, true); } },
        { "scale 0", [] (EQScene& s)
          { s.getScaleParameter().setValue (0.0, nullptr, {}, true); } },
        { "proc off for the bands' channel", [] (EQScene& s)
          { s.getSwitches().proc.all.setValue (0.0, nullptr, {}, true); } },
    };

    for (const auto& c : cases)
    {
        auto eq = makeEq();
        auto& scene = eq->getScene();
        addBand (*eq, 0, 1000, 0.8);
        addBand (*eq, 8, 200, 0.0);
        c.apply (scene);

        // name is a const char*, so comparing it directly with the literal would compare
        // addresses; the std::string makes it a comparison of text.
        if (c.name == std::string ("power off"))
        {
            // With power off even the saturations are skipped.
            scene.getOutputSaturation().getMixParameter().setValue (1.0, nullptr, {}, true);
        }

        // processOversampled writes its result into the block it is given, so the input has to be
        // copied first.
        auto block = noise (512, 3);
        SSE2Buffer copy (512);
        copy.copyFrom (block);
        eq->processOversampled (block);
        EXPECT_TRUE (sameFrames (block, copy)) << c.name;
    }
}

TEST (EQScene, PowerOnAgainRebuildsTheActiveBands)
{
    auto eq = makeEq();
    auto& scene = eq->getScene();
    auto* a = addBand (*eq, 0, 1000, 0.5);
    auto* b = addBand (*eq, 0, 2000, 0.5);

    // The list's last band renders first.
    ASSERT_EQ (scene.getActiveBands().size(), 2);
    EXPECT_EQ (scene.getActiveBands()[0], b);
    EXPECT_EQ (scene.getActiveBands()[1], a);

    // Here the rebuild is asked for explicitly, and with power off it must leave the active list
    // empty.
    scene.getBypassParameter().setValue (0.0, nullptr, {}, true);
    scene.rebuildActiveBands();
    EXPECT_TRUE (scene.getActiveBands().isEmpty());

    // No rebuild call follows this time: setting the parameter to 1 must by itself bring both
    // bands back into the active list.
    scene.getBypassParameter().setValue (1.0, nullptr, {}, true);
    EXPECT_EQ (scene.getActiveBands().size(), 2);
}

// Checks how addBand settles type, channel, Q and phase from its arguments, the held keys, the
// equaliser's defaults and the listen switches. Position 0.4 and gain 0.2 must arrive unchanged in
// all cases.
TEST (EQScene, AddBandRules)
{
    struct Case
    {
        const char* name;
        int type;
        juce::ModifierKeys keys;
        bool defaultLinear;
        std::function<void (EQSceneSwitches&)> listen;
        // The channel is 0 when no listen switch is on; listening to left gives 1, mid 3 and side
        // 4.
        int expectedType, expectedChannel;
        double expectedQValue;
        bool expectedLinear;
    };

    const auto none = juce::ModifierKeys();
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    auto noSwitch = [] (EQSceneSwitches&) {};
    // Differs from the fixed 0.15 that types 4 and 5 take, so the cases can tell which of the two
    // was applied.
    const double defaultQ = 0.3;

    // Types are limited to 0..10, so 14 becomes 10 and -3 becomes 0. Shift inverts the
    // linear-phase default rather than forcing it on: with the default off the band is linear,
    // with the default on it is not.
    const Case cases[] = {
        { "low pass takes Q 0.15", 4, none, false, noSwitch, 4, 0, 0.15, false },
        { "high pass takes Q 0.15", 5, none, false, noSwitch, 5, 0, 0.15, false },
        { "a peak takes the default Q", 0, none, false, noSwitch, 0, 0, defaultQ, false },
        { "types are clamped", 14, none, false, noSwitch, 10, 0, defaultQ, false },
        { "negative types give 0", -3, none, false, noSwitch, 0, 0, defaultQ, false },
        { "Shift makes it linear", 0, shift, false, noSwitch, 0, 0, defaultQ, true },
        { "linear by default", 0, none, true, noSwitch, 0, 0, defaultQ, true },
        { "Shift reverses the default", 0, shift, true, noSwitch, 0, 0, defaultQ, false },
        { "listening to side", 1, none, false, [] (EQSceneSwitches& s)
          { s.listen.side.setValue (1.0, nullptr, {}, true); },
          1,
          4,
          defaultQ,
          false },
        { "listening to mid", 1, none, false, [] (EQSceneSwitches& s)
          { s.listen.mid.setValue (1.0, nullptr, {}, true); },
          1,
          3,
          defaultQ,
          false },
        { "listening to left", 1, none, false, [] (EQSceneSwitches& s)
          { s.listen.left.setValue (1.0, nullptr, {}, true); },
          1,
          1,
          defaultQ,
          false },
    };

    for (const auto& c : cases)
    {
        auto eq = makeEq();
        // The defaults and the listen switches must be set before addBand, because the band takes
        // its starting values from them.
        eq->getDefaultQParameter().setValue (defaultQ, nullptr, {}, true);
        eq->getLinPhaseParameter().setValue (c.defaultLinear ? 1.0 : 0.0, nullptr, {}, true);
        c.listen (eq->getScene().getSwitches());

        // The override is a named object so that it lasts to the end of the iteration; an unnamed
        // temporary would be gone before addBand runs.
        const ModifierKeysSource::ScopedOverride keys (c.keys);
        auto* band = eq->getScene().addBand (nullptr, c.type, 0.4, 0.2);

        EXPECT_EQ (band->getCurrentType(), c.expectedType) << c.name;
        EXPECT_EQ (juce::roundToInt (band->getChannelParameter().getValue()), c.expectedChannel) << c.name;
        EXPECT_NEAR (band->getWidthParameter().getValue(), c.expectedQValue, 1e-12) << c.name;
        EXPECT_EQ (band->isLinearPhase(), c.expectedLinear) << c.name;
        EXPECT_DOUBLE_EQ (band->getFrequencyParameter().getValue(), 0.4) << c.name;
        EXPECT_DOUBLE_EQ (band->getGainParameter().getValue(), 0.2) << c.name;
        EXPECT_EQ (band->getParentList(), &eq->getScene()) << c.name;
    }
}

TEST (EQScene, CtrlOpensTheTypeMenuUnlessTheEqChoosesOnCreate)
{
    for (const bool chooseOnCreate : { false, true })
    {
        // Declared before the equaliser, so it is there first and is destroyed last. The test only
        // reads the questions it recorded.
        vrakt::test::ScriptedDialogService dialogs;
        auto eq = makeEq();
        eq->getChooseOnCreateParameter().setValue (chooseOnCreate ? 1.0 : 0.0, nullptr, {}, true);

        const ModifierKeysSource::ScopedOverride keys (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
        auto* band = eq->getScene().addBand (nullptr, 5, 0.4, 0.0);

        // The menu is dismissed: the band keeps its default type.
        EXPECT_EQ (dialogs.questions.size(), chooseOnCreate ? 0u : 1u);
        // Type 5 is requested both times. It is used only when no menu opens; after a dismissed
        // menu the band has type 0 instead.
        EXPECT_EQ (band->getCurrentType(), chooseOnCreate ? 5 : 0);
    }
}

// Removed band objects are kept and handed out again in the order they were removed, so a pointer
// to a removed band may later refer to a band with other settings.
TEST (EQScene, RemovedBandsWaitInTheTrashAndAreReused)
{
    auto eq = makeEq();
    auto& scene = eq->getScene();
    auto* a = addBand (*eq, 0, 1000, 0.5);
    auto* b = addBand (*eq, 1, 200, 0.5);

    scene.removeAllBands (nullptr);
    EXPECT_EQ (scene.size(), 0);
    EXPECT_TRUE (scene.getActiveBands().isEmpty());
    ASSERT_EQ (scene.getTrash().size(), 2);
    EXPECT_EQ (scene.getTrash().getItem (0), a);
    EXPECT_EQ (scene.getTrash().getItem (1), b);

    // Type 2 is requested although the bands were made as types 0 and 1: a spare is reused
    // whatever its earlier type was.
    EXPECT_EQ (scene.addBand (nullptr, 2, 0.5, 0.0), a);
    EXPECT_EQ (scene.addBand (nullptr, 2, 0.5, 0.0), b);
}

// Stores a scene, reads it into a second equaliser, then reads the same tree again under two
// special conditions: into the scene it came from, and with one parameter missing.
TEST (EQScene, ASceneRoundTripsThroughXml)
{
    auto eq = makeEq();
    auto& scene = eq->getScene();
    auto* peak = addBand (*eq, 0, 1234, 0.4, 3);
    peak->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
    auto* butterworth = addBand (*eq, 8, 80, 0.0, 1);
    scene.getScaleParameter().setValue (24.0, nullptr, {}, true);
    scene.getScaleQParameter().setValue (-0.25, nullptr, {}, true);
    scene.getDriveParameter().setValue (0.7, nullptr, {}, true);
    scene.getSaturationParameter().setValue (1.0, nullptr, {}, true);
    scene.getGainParameter().setValue (-3.0, nullptr, {}, true);
    scene.getInputSaturation().getMixParameter().setValue (0.25, nullptr, {}, true);
    scene.getOutputSaturation().getMixParameter().setValue (0.5, nullptr, {}, true);
    scene.getSwitches().view.left.setValue (0.0, nullptr, {}, true);

    juce::XmlElement root ("root");
    eq->writeXmlElement (root, 0);
    // This pointer refers into the tree owned by root, so removing a child through it later
    // changes what the last read sees.
    auto* sceneElement = root.getChildByName ("eqscenes")->getChildByName ("eqscene");
    ASSERT_NE (sceneElement, nullptr);
    ASSERT_NE (sceneElement->getChildByName ("audioitemlist"), nullptr);

    auto copy = makeEq();
    // The reader is given the parent element, the same one passed to writeXmlElement, and finds
    // its own child inside it.
    copy->readXmlElement (root, 0, nullptr);
    auto& read = copy->getScene();

    ASSERT_EQ (read.size(), 2);
    auto* readPeak = dynamic_cast<EQSceneBand*> (read.getItem (0));
    auto* readButterworth = dynamic_cast<EQSceneBand*> (read.getItem (1));
    EXPECT_EQ (readPeak->getCurrentType(), 0);
    EXPECT_TRUE (readPeak->isLinearPhase());
    // The frequency is stored and read through a conversion, hence the tolerance, where the plain
    // values below must match to within a few rounding steps.
    EXPECT_NEAR (readPeak->getFrequencyParameter().getFrequencyHz(), 1234.0, 1e-6);
    EXPECT_EQ (juce::roundToInt (readPeak->getChannelParameter().getValue()), 3);
    EXPECT_TRUE (readPeak->hasBandPassDetector());
    EXPECT_EQ (readButterworth->getCurrentType(), 8);
    EXPECT_DOUBLE_EQ (read.getScaleParameter().getValue(), 24.0);
    EXPECT_DOUBLE_EQ (read.getScaleQParameter().getValue(), -0.25);
    EXPECT_DOUBLE_EQ (read.getDriveParameter().getValue(), 0.7);
    EXPECT_TRUE (read.getSaturationParameter().isOn());
    EXPECT_DOUBLE_EQ (read.getGainParameter().getValue(), -3.0);
    EXPECT_DOUBLE_EQ (read.getInputSaturation().getMixParameter().getValue(), 0.25);
    EXPECT_DOUBLE_EQ (read.getOutputSaturation().getMixParameter().getValue(), 0.5);
    EXPECT_FALSE (read.getSwitches().view.left.isOn());
    EXPECT_EQ (read.getActiveBands().size(), 2);

    // Read back into the scene it came from, the spare bands are used again, in order; the linear-phase
    // band still plays its tail out of the list, so it is no spare yet.
    eq->readXmlElement (root, 0, nullptr);
    // Item 0 is rebuilt from the stored peak but lands in the object that was the second band,
    // because that is the first spare available. Object identity therefore says nothing about
    // which stored band it holds.
    EXPECT_EQ (scene.getItem (0), butterworth);
    EXPECT_NE (scene.getItem (1), peak);
    EXPECT_TRUE (peak->hasLinearPhaseTail());

    // A stored scene without "drive" keeps the current value.
    sceneElement->removeChildElement (sceneElement->getChildByAttribute ("name", "drive"), true);
    copy->getScene().getDriveParameter().setValue (0.3, nullptr, {}, true);
    copy->readXmlElement (root, 0, nullptr);
    EXPECT_DOUBLE_EQ (copy->getScene().getDriveParameter().getValue(), 0.3);
}

// When a stored scene has only the output saturation's element, the input saturation takes its mix
// and type from that one as well.
TEST (EQScene, OneSaturationElementGivesBothItsSettings)
{
    auto eq = makeEq();
    eq->getScene().getOutputSaturation().getMixParameter().setValue (0.6, nullptr, {}, true);
    eq->getScene().getOutputSaturation().getTypeParameter().setValue (1.0, nullptr, {}, true);

    juce::XmlElement root ("root");
    eq->getScene().writeXmlElement (root, 0);
    auto* sceneElement = root.getChildByName ("eqscene");
    auto* input = eq->getScene().getInputSaturation().findXmlChild (*sceneElement);
    ASSERT_NE (input, nullptr);
    // The cast only drops the const that findXmlChild adds: the element belongs to root, which is
    // not const. Passing true deletes the element as well as unlinking it.
    sceneElement->removeChildElement (const_cast<juce::XmlElement*> (input), true);

    auto copy = makeEq();
    copy->getScene().readXmlElement (root, 0, nullptr);
    EXPECT_DOUBLE_EQ (copy->getScene().getInputSaturation().getMixParameter().getValue(), 0.6);
    EXPECT_DOUBLE_EQ (copy->getScene().getInputSaturation().getTypeParameter().getValue(), 1.0);
    // Taking settings from the other element must not take over its name, or the two saturations
    // could no longer be told apart when stored.
    EXPECT_EQ (copy->getScene().getInputSaturation().getXmlName(), "inputSaturation");
}

// The scene's saturations run in their own element's frame: dry/wet and oversampling that they store
// act on the scene's blocks exactly as on the same element run by itself.
TEST (EQScene, SaturationsActAsTheirElementDoesAlone)
{
    struct Case
    {
        const char* name;
        double mix, dry, wet, ratio;
        // Whether the output must differ from the input. Without this, two elements that both did
        // nothing would count as a match.
        bool changes;
    };

    // Mix 0 leaves the block alone even at full wet, and so does mix 1 when the output is all dry.
    // A ratio of 0 means a factor of 1, and a ratio of 1 gives a factor above 1.
    const Case cases[] = {
        { "mix 0", 0.0, 0.0, 1.0, 0.0, false },
        { "mix 1", 1.0, 0.0, 1.0, 0.0, true },
        { "mix 1, all dry", 1.0, 1.0, 0.0, 0.0, false },
        { "mix 1, half dry", 1.0, 0.5, 0.5, 0.0, true },
        { "mix 1, own oversampling", 1.0, 0.0, 1.0, 1.0, true },
    };

    for (const auto& c : cases)
    {
        for (const bool input : { true, false })
        {
            SCOPED_TRACE (juce::String (c.name) + (input ? ", input" : ", output"));
            auto eq = makeEq();
            Saturation alone;
            alone.prepareToPlay (rate, 1024);
            auto& inScene = input ? eq->getScene().getInputSaturation() : eq->getScene().getOutputSaturation();

            // Both elements get identical settings, so a difference in the output can only come
            // from the way the scene runs its own.
            for (auto* s : { &inScene, &alone })
            {
                s->getMixParameter().setValue (c.mix, nullptr, {}, true);
                s->getDryParameter().setValue (c.dry, nullptr, {}, true);
                s->getWetParameter().setValue (c.wet, nullptr, {}, true);
                s->getRealtimeOverSampler().ratio.setValue (c.ratio, nullptr, {}, true);
            }

            ASSERT_EQ (inScene.getActiveOverSampler().getFactor(), alone.getActiveOverSampler().getFactor());
            ASSERT_EQ (inScene.getActiveOverSampler().getFactor() > 1, c.ratio > 0.0);

            // Three blocks in a row go through the same two elements, so state carried from one
            // block to the next is compared too, not just the first block after preparation.
            for (int b = 0; b < 3; ++b)
            {
                const auto original = noise (1024, 5 + b);
                SSE2Buffer viaScene (1024), viaElement (1024);
                viaScene.copyFrom (original);
                viaElement.copyFrom (original);

                eq->processOversampled (viaScene);
                alone.processModulated (viaElement);

                EXPECT_TRUE (sameFrames (viaScene, viaElement)) << "block " << b;
                EXPECT_EQ (! sameFrames (viaScene, original), c.changes) << "block " << b;
            }
        }
    }
}

// Bands added, removed, switched between minimum and linear phase, and undone while blocks render on
// another thread: every block comes out finite, and tails play out and stop.
TEST (EQScene, ConcurrentBandEditsWhileBlocksRender)
{
    auto eq = makeEq (512);
    auto& scene = eq->getScene();
    VraktHistory history;
    // The flags and counters are shared by both threads, so they are atomic, and they are declared
    // before the thread that captures them by reference.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, nonFinite { 0 };

    addBand (*eq, 0, 300, 0.3);
    addBand (*eq, 2, 6000, -0.2)->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);

    std::thread audio ([&]
                       {
                           SSE2Buffer block (512);

                           for (int k = 0; running.load(); ++k)
                           {
                               // Sizes cycle through 64, 128, 256 and 512 frames, never exceeding
                               // the 512 that the equaliser was made for.
                               block.setSize (64 << (k % 4));

                               // Refills the whole block after the resize. The sine's phase moves
                               // on by 512 per block whatever the size, so it jumps after the
                               // shorter ones; the second lane stays at 0.1.
                               for (int i = 0; i < block.getSize(); ++i)
                                   block[i] = TwoLane (0.25 * std::sin (0.01 * (k * 512 + i)), 0.1);

                               eq->processOversampled (block);

                               for (int i = 0; i < block.getSize(); ++i)
                                   if (! std::isfinite (block[i].lane0()) || ! std::isfinite (block[i].lane1()))
                                       ++nonFinite;

                               // Counted only after the block has been rendered and checked, so
                               // the waiting thread sees finished blocks.
                               ++blocks;
                           } });

    // Waiting for two blocks is deliberate: the first may have begun before the edit, but the
    // second starts after it and so renders the edited scene.
    auto awaitBlocks = [&] (int count)
    {
        for (const int target = blocks.load() + count; blocks.load() < target;)
            std::this_thread::yield();
    };

    // The six rounds use types 0, 1, 2, 0, 1, 2 at positions from 0.2 to 0.7, and odd rounds start
    // in linear phase.
    for (int round = 0; round < 6; ++round)
    {
        const bool linear = round % 2 == 1;

        // Starts a new undo step, so that the undo below reverts this round's edits and not those
        // of earlier rounds.
        history.beginNewTransaction();
        auto* band = scene.addBand (&history, round % 3, 0.2 + 0.1 * round, 0.4);
        band->getLinearPhaseParameter().setValue (linear ? 1.0 : 0.0, &history, {}, true);
        awaitBlocks (2);

        // Flips the phase mode without the history, so the undo that follows meets a band whose
        // current mode is not the one recorded.
        band->getLinearPhaseParameter().setValue (linear ? 0.0 : 1.0, nullptr, {}, true);
        awaitBlocks (2);

        history.undo();
        awaitBlocks (2);
        history.redo();
        awaitBlocks (2);

        // Happens in rounds 2 and 5 only, and takes the first band in the list, not necessarily
        // the one just added. The cast yields null for an empty slot, which skips the removal.
        if (auto* first = dynamic_cast<EQSceneBand*> (scene.getItem (0)); first != nullptr && round % 3 == 2)
            first->removeFromScene (&history);

        scene.finishPlayedTails();
        awaitBlocks (2);
    }

    // Must come before join, since the audio loop ends only when it sees this flag cleared.
    running = false;
    audio.join();

    // Each round waits five times for two blocks, so six rounds guarantee at least 60, well above
    // this limit. Both counters are read after join, when they can no longer change.
    EXPECT_GT (blocks.load(), 40);
    EXPECT_EQ (nonFinite.load(), 0);
}
} // namespace
