/*
 * Runs a band editor on the message thread while a second thread renders audio through the same
 * EQ, and expects no lock breach to be recorded. Eight linear-phase bands with a raised ratio are
 * made first, and the watch on the EQ's and the scene's locks starts after that. The edits are
 * drags, menu choices, a deletion and undos. The audio thread is joined before the recorded
 * breaches are judged.
 */
#include "EQGuiTestSupport.h"

#include "framework/model/AudioThreadLocks.h"
#include "framework/model/LockSource.h"
#include "modules/eq/gui/DynamicBandThresholdSlider.h"
#include "modules/eq/gui/EQBandEditorGUI.h"
#include "support/LockBreaches.h"

#include <atomic>
#include <thread>

using namespace vrakt::test;

namespace
{
/** Hands the controls inside it the EQ's own lock, the one its blocks take. */
struct EQLockWindow final : public juce::Component,
                            public LockSource
{
    explicit EQLockWindow (EQScenes& e)
        : eq (e)
    {
    }
    // The lock is returned by reference, so controls that ask this window contend for the same
    // object as the audio thread, not one of their own.
    juce::CriticalSection& getLock() override { return eq.getLock(); }
    EQScenes& eq;
};

using EQBandEditorGUIRealtimeTest = EQGuiTest;
} // namespace

TEST_F (EQBandEditorGUIRealtimeTest, EditsWhileEightDynamicLinearPhaseBandsRenderBreachNoLock)
{
    std::vector<EQSceneBand*> bands;

    for (int i = 0; i < 8; ++i)
    {
        auto* b = addPeak (*eqA, "dyn" + juce::String (i));
        b->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
        b->getRatioParameter().setValue (0.5, nullptr, {}, true);
        bands.push_back (b);
    }

    pumpPendingMessages();

    EQLockWindow window (*eqA);
    place (window, { 0, 0, 580, 48 });
    std::unique_ptr<EQBandEditorGUI> e (dynamic_cast<EQBandEditorGUI*> (bands[0]->createEditor (nullptr).release()));
    ASSERT_NE (e, nullptr);
    e->setSelectionSource (&reader);
    window.addAndMakeVisible (*e);
    e->setBounds (window.getLocalBounds());
    // Making the bands may have filled the history; clearing it leaves the undos below with
    // nothing but the edits of this test.
    history().clearHistory();

    // Watched from here: the edits, not the bands' making, are the subject.
    vrakt::test::LockBreaches breaches;
    // Two locks are watched because an edit can touch the scene as well as the EQ.
    AudioThreadLocks::Watch eqWatch (eqA->getLock()), sceneWatch (sceneA().getLock());

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
                       {
                           SSE2Buffer block (512);

                           while (! stop.load())
                           {
                               // The size is set anew for each pass, so the loop fills 512 frames
                               // whatever the last call left in the block.
                               block.setSize (512);

                               for (int i = 0; i < 512; ++i)
                                   block[i] = TwoLane (0.25 * std::sin (0.01 * i));

                               eqA->processOversampled (block);
                               ++blocks;
                           } });

    auto& gain = *e->findSlider ("gain");
    auto& frequency = *e->findSlider ("freq");
    auto& threshold = *e->findSlider ("threshold");

    for (int round = 0; round < 4; ++round)
    {
        // Three bands are selected together, the editor's own among them, so each drag is made
        // with a multiple selection.
        select (reader, { bands[2], bands[3], bands[0] });
        mouse->drag (gain, { 10, 24 }, { 10, 4 }, Mouse::left);
        mouse->drag (frequency, { 10, 24 }, { 10, 14 + round }, Mouse::left);

        dialogs.menuAnswers.push_back (DynamicBandThresholdSlider::bandPassDetectorId);
        mouse->click (threshold, Mouse::right);
        pumpPendingMessages();
    }

    select (reader, { bands[4], bands[5] });
    mouse->click (e->getDeleteButton());
    // Deleting the two selected bands takes the scene from 8 to 6; the undos must have brought it
    // back to 8 by the end.
    EXPECT_EQ (sceneA().size(), 6);
    history().undo();
    history().undo();
    pumpPendingMessages();

    // The edits could finish before much was rendered, so the test waits until more than 20 blocks
    // have passed.
    pumpMessagesUntil ([&]
                       { return blocks.load() > 20; });
    stop = true;
    // Joining first means no block is still being rendered when the watch is disarmed and the
    // counts are read. A std::thread destroyed while joinable would also end the program.
    audio.join();
    breaches.disarm();

    EXPECT_EQ (sceneA().size(), 8);
    EXPECT_GT (blocks.load(), 20);
    EXPECT_TRUE (breaches.isEmpty()) << breaches.toString();

    e.reset();
}
