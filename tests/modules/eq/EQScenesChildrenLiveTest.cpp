// Mix presets loaded while four EQs render on an audio thread: with the lock rule armed and the render
// lock watched beside the EQ and scene locks (which watch themselves in test builds), no heavy work runs
// under any of them, and the blocks go on meanwhile.

#include "EQTestSupport.h"
#include "framework/model/AudioThreadLocks.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScenesChildren.h"
#include "support/LockBreaches.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace eqtest;
using vrakt::test::pumpPendingMessages;

namespace
{
class EQScenesChildrenLive : public vrakt::test::MessageLoopTest
{
};

TEST_F (EQScenesChildrenLive, ConcurrentMixPresetsAndPurgesWhileFourEqsRender)
{
    vrakt::test::TempMakerFolders folders;
    std::vector<std::unique_ptr<EQScenes>> eqs;

    for (int i = 0; i < 4; ++i)
    {
        eqs.push_back (std::make_unique<EQScenes> (true));
        eqs.back()->prepareForFrames (hostRate, factor, 512);
    }

    pumpPendingMessages();
    auto& list = *eqs.front()->getChildren();
    list.refresh();
    ASSERT_EQ (list.size(), 4);

    // Two mixes that differ in their bands' number, types, frequencies and phase: taking the linear-phase
    // one starts the bands' transformers, which is heavy work.
    const auto writeMix = [&] (const char* name, int bands, double hz, bool linear)
    {
        for (auto& eq : eqs)
        {
            eq->getScene().removeAllBands (nullptr);

            for (int b = 0; b < bands; ++b)
                addBand (*eq, b % 3, hz * (b + 1), 0.7)->getLinearPhaseParameter().setValue (linear ? 1.0 : 0.0, nullptr, {}, true);
        }

        const auto file = folders.getUser().getChildFile (name);
        EXPECT_TRUE (list.createPreset (&list.getMixPresets(), 1)->writeToFile (file, false));
        return file;
    };

    const auto mixA = writeMix ("a.xml", 2, 500.0, false);
    const auto mixB = writeMix ("b.xml", 5, 300.0, true);

    vrakt::test::LockBreaches breaches;

    // The mix-preset list renders under its history's lock, as the frame's history does.
    juce::CriticalSection renderLock;
    const AudioThreadLocks::Watch renderWatch (renderLock);
    VraktHistory history (&renderLock);
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
                       {
                           SSE2Buffer block (512);

                           while (running.load())
                           {
                               for (int i = 0; i < 512; ++i)
                                   block[i] = TwoLane (0.25 * std::sin (0.01 * (blocks.load() * 512 + i)));

                               const juce::ScopedLock sl (renderLock);

                               for (auto& eq : eqs)
                                   eq->processOversampled (block);

                               ++blocks;
                           } });

    for (int round = 0; round < 12; ++round)
    {
        const int before = blocks.load();
        EXPECT_TRUE (list.getMixPresets().applyPresetFile (round % 2 == 0 ? mixA : mixB, &history, 1)) << round;
        list.purgeUnresolvedReferences (&history);
        pumpPendingMessages();

        // The blocks go on between the applies: none waits for a whole one.
        while (blocks.load() < before + 2)
            std::this_thread::yield();
    }

    running = false;
    audio.join();
    breaches.disarm();

    EXPECT_TRUE (breaches.isEmpty()) << breaches.toString();
    EXPECT_EQ (list.size(), 4);

    for (auto& eq : eqs)
        EXPECT_EQ (eq->getScene().size(), 5);
}
} // namespace
