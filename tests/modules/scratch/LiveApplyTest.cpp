// Applies and setting changes while the audio thread renders: the heavy work runs before any lock the
// audio thread takes (the lock rule is armed, and every breach fails), the blocks allocate nothing, and
// a preset whose sample does not load changes nothing.

#include "modules/scratch/TarnvelPro.h"

#include "ScratchTestSupport.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/LoadFileToSound.h"
#include "framework/audiodata/SalvikFileList.h"
#include "framework/dsp/SpectralTransformer.h"
#include "framework/frame/PresetListBase.h"
#include "framework/model/AudioThreadLocks.h"
#include "support/AllocationCounter.h"
#include "support/ScriptedDialogService.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
constexpr double hostRate = 48000.0;
// Must stay a multiple of 64, the spacing of the controller events in renderBlock, for the
// needle's movement to run evenly from block to block.
constexpr int blockSize = 256;

/** Arms the lock rule while it lives: any heavy work under a lock the audio thread takes fails the test. */
struct ArmedLockRule final
{
    // The handler belongs to the whole process, not to this object. Two of these must not overlap,
    // because the destructor of the inner one would also disarm the outer.
    ArmedLockRule()
    {
        AudioThreadLocks::arm ([] (const juce::String& breach)
                               { ADD_FAILURE() << breach; });
    }

    ~ArmedLockRule() { AudioThreadLocks::arm (nullptr); }
};

/** Renders blocks on a thread of its own, as a host's audio thread does, counting what they allocate. */
class AudioThread final
{
public:
    explicit AudioThread (std::function<void (int block)> renderBlock)
        : render (std::move (renderBlock))
        , thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    // May be called more than once: a test stops the thread before it reads the counts, and the
    // destructor calls this again. The block under way is finished first.
    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    /** Lets the thread render a few more blocks (a wait on a condition, not a sleep). */
    void awaitBlocks (int count) const
    {
        // The block under way counts as the first: called at 5 completed blocks, awaitBlocks (2)
        // returns at 7, after the rest of the sixth and the whole seventh. The check of running
        // keeps the wait from hanging once the thread has been stopped.
        for (const int target = blocks.load() + count; blocks.load() < target && running.load();)
            std::this_thread::yield();
    }

    int getBlocks() const { return blocks.load(); }
    std::size_t getAllocations() const { return allocations.load(); }

private:
    void run()
    {
        while (running.load())
        {
            {
                // The inner scope limits the counter to the rendering itself, and the count is
                // read before the counter goes.
                const vrakt::test::ScopedAllocationCounter counter;
                render (blocks.load());
                allocations += counter.getCount();
            }

            // Raised after the allocations were added, so whoever sees a block counted also sees
            // what it allocated.
            ++blocks;
        }
    }

    std::function<void (int)> render;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<std::size_t> allocations { 0 };
    // Declared last because members are initialised in this order: run uses render, running and
    // the counts as soon as the thread starts.
    std::thread thread;
};

/** What a state asks of the instance, and how to tell that it took it. */
struct Settings
{
    juce::File sample;
    double time = 0.2;
    // An index, not a factor: index 2 stands for x4.
    int ratio = 1, filterType = MultiOverSampler::linearphase;
};

class LiveApplyTest : public vrakt::test::MessageLoopTest
{
public:
    void SetUp() override
    {
        // Comes first because every instance made below loads a WAV file and needs the formats for
        // it.
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        folders = std::make_unique<vrakt::test::TempMakerFolders>();

        // Channel 0 swings to 0.25 and channel 1 to 0.5, so the two channels differ.
        const auto tone = [] (int c, int i) { return (c + 1) * 0.25 * std::sin (0.05 * i); };
        small = folders->getCommon().getChildFile ("small.wav");
        large = folders->getCommon().getChildFile ("large.wav");
        ASSERT_TRUE (scratchtest::writeWav (small, scratchtest::makeBuffer (2, 44100, tone), 44100.0));
        // 20 * 44100 = 882000 frames a channel against 44100 in small; this is the file that an
        // apply of the after settings has to load while blocks run.
        ASSERT_TRUE (scratchtest::writeWav (large, scratchtest::makeBuffer (2, 20 * 44100, tone), 44100.0));

        // The two sets differ in every field, so expectSettings notices a state that was applied
        // only in part.
        before = { small, 0.2, 1, MultiOverSampler::linearphase };
        after = { large, 0.3, 2, MultiOverSampler::polyphase };
        presetFile = writePreset ("after", after);

        frame = makeInstance (before);
        // In JUCE this stores the rate and block size that the processor reports; prepareToPlay
        // does not store them itself, so a host calls both, in this order.
        frame->setRateAndBufferSizeDetails (hostRate, blockSize);
        frame->prepareToPlay (hostRate, blockSize);
        // Reserves room now, because addEvent in renderBlock runs on the audio thread, where a
        // growing buffer would count as an allocation.
        midi.ensureSize (4096);
    }

    void TearDown() override
    {
        // The order matters: the audio thread renders through frame, so it is joined before frame
        // goes, and the folders with the samples are removed last.
        audio.reset();
        frame.reset();
        MessageLoopTest::TearDown();
        folders.reset();
    }

    // Valid only for frames whose product is a TarnvelPro, as makeInstance builds them; with
    // another product the cast gives null and is dereferenced.
    static TarnvelPro& productOf (VraktStudioFrame& f) { return *dynamic_cast<TarnvelPro*> (f.getProduct()); }
    static Scratcher& scratcherOf (VraktStudioFrame& f) { return productOf (f).getModule()->getScratcher(); }
    static MultiOverSampler& overSamplerOf (VraktStudioFrame& f) { return productOf (f).getModule()->getOverSampler(); }

    Scratcher& scratcher() { return scratcherOf (*frame); }
    MultiOverSampler& overSampler() { return overSamplerOf (*frame); }
    PresetListBase& presets() { return *productOf (*frame).getPresetList(); }
    VraktHistory* history() { return frame->getHistory(); }

    static std::unique_ptr<VraktStudioFrame> makeInstance (const Settings& settings)
    {
        auto instance = std::make_unique<VraktStudioFrame>();
        // The product attaches itself to the frame passed in, which is how productOf finds it on
        // the next line.
        new TarnvelPro (instance.get());
        auto& s = scratcherOf (*instance);
        EXPECT_TRUE (s.sample.setFile (settings.sample, true, true));
        s.time.setValue (settings.time, nullptr, {}, true);
        // The same controller number that renderBlock sends. Presets and states are written from
        // instances made here, so the needle keeps following it after an apply.
        s.controllers.needle.setNumber (16);
        overSamplerOf (*instance).type.setValue (settings.filterType, nullptr, {}, true);
        overSamplerOf (*instance).ratio.setValue (settings.ratio, nullptr, {}, true);
        return instance;
    }

    /** A preset file of the settings in the user's preset folder. */
    juce::File writePreset (const juce::String& name, const Settings& settings)
    {
        // Uses an instance of its own, so writing a preset does not touch the one under test. The
        // sample has to be loadable at this moment, since makeInstance expects its load to
        // succeed.
        auto source = makeInstance (settings);
        auto& list = *productOf (*source).getPresetList();
        const auto file = list.getUserFolder().getChildFile (name + ".xml");
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        const auto preset = productOf (*source).createPreset (&list, 1);
        preset->setAttribute ("presetName", name);
        EXPECT_TRUE (preset->writeToFile (file, true));
        return file;
    }

    /** The host's blocks: a needle controller every 64 samples, so that the sample sounds. */
    void renderBlock (int block)
    {
        midi.clear();

        // Four events a block, each one step further: block 0 sends 0 to 3, block 1 sends 4 to 7,
        // and block 32 starts again at 0 because 32 * 4 = 128.
        for (int i = 0; i < blockSize; i += 64)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, (block * 4 + i / 64) % 128), i);

        buffer.clear();
        frame->processBlock (buffer, midi);
    }

    void startAudio()
    {
        audio = std::make_unique<AudioThread> ([this] (int block) { renderBlock (block); });
        // Makes sure that rendering is well under way before the caller goes on. The allocations
        // of these first blocks are counted as well.
        audio->awaitBlocks (4);
    }

    void expectSettings (const Settings& expected, const char* when)
    {
        EXPECT_EQ (scratcher().sample.getFile(), expected.sample) << when;
        // The file alone would not do: a slot can name a file without having its audio, as the
        // test of the moved sample shows.
        EXPECT_TRUE (scratcher().getSampleData().isPlayable()) << when;
        EXPECT_DOUBLE_EQ (scratcher().time.getValue(), expected.time) << when;
        EXPECT_EQ (overSampler().getRatioIndex(), expected.ratio) << when;
        EXPECT_EQ (overSampler().getFilterType(), expected.filterType) << when;
    }

    std::unique_ptr<vrakt::test::TempMakerFolders> folders;
    juce::File small, large, presetFile;
    Settings before, after;
    std::unique_ptr<VraktStudioFrame> frame;
    std::unique_ptr<AudioThread> audio;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

//==============================================================================
/** One way a state reaches the instance: set up unarmed, then applied with the rule armed. */
struct ApplyKind
{
    const char* name;
    // Takes the base fixture because ConcurrentApply, which is itself declared in terms of
    // ApplyKind, does not exist yet. The lambdas cast down to it, which is valid as each TEST_P
    // body runs in a class derived from it. May be null when nothing has to be prepared.
    std::function<void (LiveApplyTest&)> setUp;
    std::function<void (LiveApplyTest&)> apply;
};

// GoogleTest finds this overload by the argument's namespace and prints the name; without it a
// failing parameter would appear as raw bytes.
void PrintTo (const ApplyKind& kind, std::ostream* os) { *os << kind.name; }

class ConcurrentApply : public LiveApplyTest,
                        public ::testing::WithParamInterface<ApplyKind>
{
public:
    // With a null history the apply cannot be undone; the setup steps use that to leave no trace
    // in the history.
    void applyFile (VraktHistory* h) { presets().applyPresetFile (presetFile, h, 1); }

    // Takes the snapshot while the instance has the after settings and then returns it to before,
    // so loading the snapshot has to change every setting, the sample included.
    void snapshotTheOtherState()
    {
        applyFile (nullptr);
        presets().takeSnapshot();
        presets().applyPresetFile (writePreset ("before", before), nullptr, 1);
        expectSettings (before, "before the snapshot is loaded");
    }

    /** Undo takes back what the apply recorded: the parameters the preset changed. */
    void undoAndRedo()
    {
        // A failed ASSERT returns from this helper only, and the test body still runs its own
        // checks. Only the time is compared after the undo; the redo brings the instance back to
        // after, which the test body expects.
        ASSERT_TRUE (history()->undo());
        EXPECT_DOUBLE_EQ (scratcher().time.getValue(), before.time);
        ASSERT_TRUE (history()->redo());
    }

    // Filled in setUp and read in apply, so that making the state is not part of what the rule
    // watches.
    juce::MemoryBlock hostState;
};
} // namespace

TEST_P (ConcurrentApply, HeavyWorkRunsOutsideTheAudioLocksAndBlocksAllocateNothing)
{
    const auto& kind = GetParam();

    // Runs before the audio starts and before the rule is armed, so it may do heavy work freely.
    if (kind.setUp != nullptr)
        kind.setUp (*this);

    startAudio();

    {
        const ArmedLockRule armed;
        kind.apply (*this);
        // Waiting inside the armed scope lets the audio thread take up the new state while
        // breaches are still reported.
        audio->awaitBlocks (4);
    }

    audio->stop();
    // Every kind has to end on the after settings, and so the undo kinds end with a redo.
    expectSettings (after, kind.name);
    // The waits before and after the apply cover eight blocks; the count has to go past them.
    EXPECT_GT (audio->getBlocks(), 8);
    EXPECT_EQ (audio->getAllocations(), 0u);
}

INSTANTIATE_TEST_SUITE_P (
    Kinds,
    ConcurrentApply,
    ::testing::Values (
        ApplyKind { "Preset", nullptr, [] (LiveApplyTest& t)
                    {
                        auto& test = static_cast<ConcurrentApply&> (t);
                        // Opens a named step, so that whatever the apply records can be undone
                        // together.
                        test.history()->startTransaction ("change preset");
                        test.applyFile (test.history());
                    } },
        ApplyKind { "UndoAndRedoOfAPreset", [] (LiveApplyTest& t)
                    {
                        auto& test = static_cast<ConcurrentApply&> (t);
                        test.history()->startTransaction ("change preset");
                        test.applyFile (test.history());
                    },
                    [] (LiveApplyTest& t) { static_cast<ConcurrentApply&> (t).undoAndRedo(); } },
        ApplyKind { "Snapshot", [] (LiveApplyTest& t) { static_cast<ConcurrentApply&> (t).snapshotTheOtherState(); },
                    [] (LiveApplyTest& t)
                    {
                        auto& test = static_cast<ConcurrentApply&> (t);
                        test.history()->startTransaction ("load snapshot");
                        // Snapshot 0 is the one that snapshotTheOtherState took.
                        test.presets().loadSnapshot (0, test.history());
                    } },
        ApplyKind { "UndoAndRedoOfASnapshot", [] (LiveApplyTest& t)
                    {
                        auto& test = static_cast<ConcurrentApply&> (t);
                        test.snapshotTheOtherState();
                        test.history()->startTransaction ("load snapshot");
                        test.presets().loadSnapshot (0, test.history());
                    },
                    [] (LiveApplyTest& t) { static_cast<ConcurrentApply&> (t).undoAndRedo(); } },
        ApplyKind { "UndoAndRedoOfAnOpenedPreset", [] (LiveApplyTest& t)
                    {
                        auto& test = static_cast<ConcurrentApply&> (t);
                        // Performs the undoable action itself, naming the preset by its path,
                        // where the other preset kinds call applyPresetFile.
                        test.history()->perform (new PresetListBase::UndoablePresetChange (test.presets(), test.presetFile.getFullPathName()));
                    },
                    [] (LiveApplyTest& t)
                    {
                        // Undo restores the whole former state, its sample included.
                        auto& test = static_cast<ConcurrentApply&> (t);
                        ASSERT_TRUE (test.history()->undo());
                        // The full comparison is possible here because this action brings back
                        // everything, so the small sample must be playable again before the redo.
                        test.expectSettings (test.before, "after undo");
                        ASSERT_TRUE (test.history()->redo());
                    } },
        ApplyKind { "HostState", [] (LiveApplyTest& t)
                    {
                        auto& test = static_cast<ConcurrentApply&> (t);
                        // The instance lives only for this statement; the state it wrote stays in
                        // hostState.
                        LiveApplyTest::makeInstance (test.after)->getStateInformation (test.hostState);
                    },
                    [] (LiveApplyTest& t)
                    {
                        auto& test = static_cast<ConcurrentApply&> (t);
                        test.frame->setStateInformation (test.hostState.getData(), (int) test.hostState.getSize());
                    } }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
namespace
{
/** A setting whose change makes new designs or buffers, changed while its processor renders. */
struct ProcessorChange
{
    const char* name;
    // Unlike the other two suites, each change starts, arms, stops and checks by itself, because
    // what has to be ready before the audio starts differs, and one of them renders a processor of
    // its own instead of the frame.
    std::function<void (LiveApplyTest&)> change;
};

void PrintTo (const ProcessorChange& change, std::ostream* os) { *os << change.name; }

class ConcurrentProcessorChange : public LiveApplyTest,
                                  public ::testing::WithParamInterface<ProcessorChange>
{
};
} // namespace

TEST_P (ConcurrentProcessorChange, NewDesignsAreMadeAsideAndBlocksAllocateNothing)
{
    GetParam().change (*this);
}

INSTANTIATE_TEST_SUITE_P (
    Processors,
    ConcurrentProcessorChange,
    ::testing::Values (
        ProcessorChange { "OversamplingRatio", [] (LiveApplyTest& t)
                          {
                              auto& test = static_cast<ConcurrentProcessorChange&> (t);
                              test.startAudio();
                              const ArmedLockRule armed;

                              // Climbs through the indexes 0 to 6 one at a time and then drops by
                              // several at once, so both growing and shrinking are met while
                              // blocks run.
                              for (const int ratio : { 0, 1, 2, 3, 4, 5, 6, 3, 0 })
                              {
                                  test.overSampler().ratio.setValue (ratio, nullptr, {}, true);
                                  // One block between changes is enough for the audio thread to
                                  // finish a block after each of them.
                                  test.audio->awaitBlocks (1);
                              }

                              test.audio->stop();
                              EXPECT_EQ (test.audio->getAllocations(), 0u);
                          } },
        ProcessorChange { "FilterType", [] (LiveApplyTest& t)
                          {
                              auto& test = static_cast<ConcurrentProcessorChange&> (t);
                              // Set before the audio starts and the rule is armed, so that the
                              // test watches only the changes of type.
                              test.overSampler().ratio.setValue (3, nullptr, {}, true);
                              test.startAudio();
                              const ArmedLockRule armed;

                              // Every step after the first flips the type, whichever of the two
                              // the instance had at the start.
                              for (const int type : { 0, 1, 0, 1 })
                              {
                                  test.overSampler().type.setValue (type, nullptr, {}, true);
                                  test.audio->awaitBlocks (1);
                              }

                              test.audio->stop();
                              EXPECT_EQ (test.audio->getAllocations(), 0u);
                          } },
        ProcessorChange { "TransformerSize", [] (LiveApplyTest& t)
                          {
                              auto& test = static_cast<ConcurrentProcessorChange&> (t);
                              SpectralTransformer transformer (SpectralTransformer::minOrder);
                              transformer.setBlockSize (blockSize);
                              transformer.setActive (true);
                              // Allocated here and reused by the render function, which would
                              // otherwise allocate in every block.
                              SSE2Buffer frames (blockSize);

                              test.audio = std::make_unique<AudioThread> ([&] (int)
                                                                          {
                                                                              frames.clear();
                                                                              // A single 1.0 at the start of an otherwise silent
                                                                              // block gives the transformer a signal to work on.
                                                                              frames[0] = TwoLane (1.0);
                                                                              transformer.process (frames);
                                                                          });
                              const ArmedLockRule armed;

                              for (const int order : { 11, 12, 10, 13, 10 })
                              {
                                  transformer.order.setValue (order, nullptr, {}, true);
                                  // The new size holds as soon as setValue returns: order 11 gives
                                  // 2048 and order 13 gives 8192.
                                  EXPECT_EQ (transformer.getSize(), 1 << order);
                                  test.audio->awaitBlocks (2);
                              }

                              // Has to happen before this function returns: the thread's render
                              // function refers to the local transformer and frames, while the
                              // AudioThread itself belongs to the fixture and lives on.
                              test.audio->stop();
                              EXPECT_EQ (test.audio->getAllocations(), 0u);
                          } }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
namespace
{
/** An edit of the history or of the EQ made while the instance plays, as the editor makes it. */
struct LiveEdit
{
    const char* name;
    std::function<void (LiveApplyTest&)> setUp;
    std::function<void (LiveApplyTest&)> edit;
};

void PrintTo (const LiveEdit& edit, std::ostream* os) { *os << edit.name; }

class ConcurrentLiveEdit : public LiveApplyTest,
                           public ::testing::WithParamInterface<LiveEdit>
{
public:
    // Refers into the present product, so it is fetched anew at each use instead of being kept in
    // a member.
    EQScenes& eq() { return productOf (*frame).getExtendedModule()->getEq(); }

    /** Eight bands at x4, every third one linear phase and every fourth one dynamic. */
    void addEightBands()
    {
        overSampler().ratio.setValue (2, nullptr, {}, true);

        for (int i = 0; i < 8; ++i)
        {
            // Bands 0, 3 and 6 become linear phase and bands 1 and 5 dynamic, so no band is both,
            // and 2, 4 and 7 are neither. The null history keeps all this out of the undo steps.
            auto* band = eq().getScene().addBand (nullptr, i % 3, 0.1 + 0.1 * i, i % 2 == 0 ? 0.3 : -0.3);
            band->getLinearPhaseParameter().setValue (i % 3 == 0 ? 1.0 : 0.0, nullptr, {}, true);
            band->getRatioParameter().setValue (i % 4 == 1 ? 0.5 : 0.0, nullptr, {}, true);
        }
    }

    EQSceneBand* addBandUndoably (bool linearPhase)
    {
        // The band and its phase setting share one step, so a single undo takes back both. Two
        // calls make two steps, which is why the undo test below undoes twice.
        history()->startTransaction ("add band");
        auto* band = eq().getScene().addBand (history(), 0, 0.4, 0.5);
        band->getLinearPhaseParameter().setValue (linearPhase ? 1.0 : 0.0, history(), {}, true);
        return band;
    }

    void addAndRemove (bool linearPhase)
    {
        for (int i = 0; i < 3; ++i)
        {
            auto* band = eq().getScene().addBand (nullptr, 0, 0.3 + 0.1 * i, 0.4);
            band->getLinearPhaseParameter().setValue (linearPhase ? 1.0 : 0.0, nullptr, {}, true);
            // Lets the audio thread render with the new band before it is removed; the wait after
            // the removal does the same for the scene without it.
            audio->awaitBlocks (2);
            band->removeFromScene (nullptr);
            audio->awaitBlocks (2);
        }
    }
};
} // namespace

// Undo and redo as the editor's buttons run them, with the frame lock held for the step: only the
// switches happen under a lock the audio thread takes; the EQ's and the scene's locks are watched too.
TEST_P (ConcurrentLiveEdit, HeavyWorkRunsOutsideTheAudioLocksAndBlocksAllocateNothing)
{
    const auto& edit = GetParam();

    // The setup adds its bands or loads its sample before the audio starts, so only the edit
    // itself runs against the audio thread.
    if (edit.setUp != nullptr)
        edit.setUp (*this);

    startAudio();

    {
        const ArmedLockRule armed;
        edit.edit (*this);
        // Blocks that run after the last edit are still watched and counted.
        audio->awaitBlocks (4);
    }

    audio->stop();
    EXPECT_GT (audio->getBlocks(), 8);
    EXPECT_EQ (audio->getAllocations(), 0u);
}

INSTANTIATE_TEST_SUITE_P (
    Edits,
    ConcurrentLiveEdit,
    ::testing::Values (
        LiveEdit { "UndoAndRedoOfASampleSwitch", [] (LiveApplyTest& t)
                   {
                       auto& test = static_cast<ConcurrentLiveEdit&> (t);
                       // Switches from small to large as an undoable step, so in the edit below
                       // undo leads back to small and redo to large again.
                       ASSERT_TRUE (LoadFileToSound::loadUndoably (test.scratcher().sample, test.large, test.history())); },
                   [] (LiveApplyTest& t)
                   {
                       auto& test = static_cast<ConcurrentLiveEdit&> (t);
                       // The lock is handed in rather than held by the caller, so undoUnder can do
                       // the loading outside it and take it for the switch. The sample must be
                       // playable when the call returns.
                       ASSERT_TRUE (test.history()->undoUnder (test.frame->getLock()));
                       EXPECT_EQ (test.scratcher().sample.getFile(), test.small);
                       EXPECT_TRUE (test.scratcher().getSampleData().isPlayable());
                       // Gives the small sample some blocks of its own before the redo replaces
                       // it.
                       test.audio->awaitBlocks (2);
                       ASSERT_TRUE (test.history()->redoUnder (test.frame->getLock()));
                       EXPECT_EQ (test.scratcher().sample.getFile(), test.large);
                       EXPECT_TRUE (test.scratcher().getSampleData().isPlayable());
                   } },
        LiveEdit { "AddAndRemoveMinimumPhaseBands", [] (LiveApplyTest& t)
                   { static_cast<ConcurrentLiveEdit&> (t).addEightBands(); },
                   [] (LiveApplyTest& t)
                   { static_cast<ConcurrentLiveEdit&> (t).addAndRemove (false); } },
        LiveEdit { "AddAndRemoveLinearPhaseBands", [] (LiveApplyTest& t)
                   { static_cast<ConcurrentLiveEdit&> (t).addEightBands(); },
                   [] (LiveApplyTest& t)
                   { static_cast<ConcurrentLiveEdit&> (t).addAndRemove (true); } },
        LiveEdit { "LinearPhaseOrder", [] (LiveApplyTest& t)
                   { static_cast<ConcurrentLiveEdit&> (t).addEightBands(); },
                   [] (LiveApplyTest& t)
                   {
                       auto& test = static_cast<ConcurrentLiveEdit&> (t);

                       // Goes up in two steps and then down, so the transformer is replaced by
                       // larger and by smaller ones while the linear phase bands are in use.
                       for (const int order : { 10, 13, 16, 13 })
                       {
                           test.eq().getTransformer().order.setValue (order, nullptr, {}, true);
                           test.audio->awaitBlocks (2);
                       }
                   } },
        LiveEdit { "OversamplingRatio", [] (LiveApplyTest& t)
                   { static_cast<ConcurrentLiveEdit&> (t).addEightBands(); },
                   [] (LiveApplyTest& t)
                   {
                       auto& test = static_cast<ConcurrentLiveEdit&> (t);

                       // addEightBands left the index at 2, so each of the four values is a real
                       // change, and the bands must follow to the new rate each time.
                       for (const int ratio : { 0, 2, 0, 2 })
                       {
                           test.overSampler().ratio.setValue (ratio, nullptr, {}, true);
                           test.audio->awaitBlocks (2);
                       }
                   } },
        LiveEdit { "DynamicsOnAndOff", [] (LiveApplyTest& t)
                   { static_cast<ConcurrentLiveEdit&> (t).addEightBands(); },
                   [] (LiveApplyTest& t)
                   {
                       auto& test = static_cast<ConcurrentLiveEdit&> (t);

                       for (auto* band : test.eq().getScene().getTypedItems())
                       {
                           auto& bypass = band->getBypassDynamicsParameter();
                           // Bands 1 and 5 already have a ratio of 0.5, so for them only the
                           // bypass flips; the other six change in both respects.
                           band->getRatioParameter().setValue (0.5, nullptr, {}, true);
                           bypass.setValue (bypass.isOn() ? 0.0 : 1.0, nullptr, {}, true);
                           test.audio->awaitBlocks (1);
                       }
                   } },
        LiveEdit { "UndoAndRedoOfABandAdd", [] (LiveApplyTest& t)
                   {
                       auto& test = static_cast<ConcurrentLiveEdit&> (t);
                       test.addEightBands();
                       test.addBandUndoably (false);
                       test.addBandUndoably (true); },
                   [] (LiveApplyTest& t)
                   {
                       auto& test = static_cast<ConcurrentLiveEdit&> (t);
                       // Counted after both undoable adds, so two undos must give bands - 2 and
                       // two redos bands again.
                       const int bands = test.eq().getScene().size();

                       // The second round repeats the steps on bands that have already been undone
                       // and redone once.
                       for (int i = 0; i < 2; ++i)
                       {
                           ASSERT_TRUE (test.history()->undoUnder (test.frame->getLock()));
                           ASSERT_TRUE (test.history()->undoUnder (test.frame->getLock()));
                           EXPECT_EQ (test.eq().getScene().size(), bands - 2);
                           test.audio->awaitBlocks (2);
                           ASSERT_TRUE (test.history()->redoUnder (test.frame->getLock()));
                           ASSERT_TRUE (test.history()->redoUnder (test.frame->getLock()));
                           EXPECT_EQ (test.eq().getScene().size(), bands);
                           test.audio->awaitBlocks (2);
                       }
                   } }),
    [] (const auto& info)
    { return std::string (info.param.name); });

//==============================================================================
// The rule itself: the watched locks know their holder, and heavy work under one of them is a breach.
TEST_F (LiveApplyTest, TheArmedRuleCatchesAFileOpenedUnderTheFrameLock)
{
    juce::StringArray breaches;
    // Collects the breaches instead of failing on them, because here one is wanted. No audio
    // thread runs in this test, so whatever is collected comes from the calls below.
    AudioThreadLocks::arm ([&] (const juce::String& breach) { breaches.add (breach); });

    juce::String error;
    // The same call as the one under the lock: here it must stay silent, which shows that the lock
    // makes the breach and not the opening as such.
    EXPECT_NE (AudioFormatManagerEx::getInstance()->openCheckedReader (small, error), nullptr);
    EXPECT_TRUE (breaches.isEmpty());

    {
        const juce::ScopedLock sl (frame->getLock());
        EXPECT_TRUE (AudioThreadLocks::isHeldByCurrentThread (frame->getLock()));
        AudioFormatManagerEx::getInstance()->openCheckedReader (small, error);
    }

    // Disarmed before the checks, as the handler refers to the local list. The lines above use
    // EXPECT and not ASSERT, so none of them can return early and leave the handler armed.
    AudioThreadLocks::arm (nullptr);
    EXPECT_FALSE (AudioThreadLocks::isHeldByCurrentThread (frame->getLock()));
    // An ASSERT, because the next line reads the first entry and needs it to exist.
    ASSERT_EQ (breaches.size(), 1);
    EXPECT_TRUE (breaches[0].startsWith ("opening an audio file")) << breaches[0];
}

//==============================================================================
// A preset whose sample cannot be read is refused whole: the sample in use plays on, the attributes stay
// and nothing enters the history; the user is told which sample it was.
TEST_F (LiveApplyTest, APresetWhoseSampleDoesNotLoadChangesNothing)
{
    // Answers in place of real dialogs and records them, so the message to the user can be checked
    // without a window.
    vrakt::test::ScriptedDialogService dialogs;
    const auto bad = folders->getCommon().getChildFile ("bad.wav");

    const std::pair<const char*, std::function<void()>> spoilers[] = {
        { "not audio", [&] { bad.replaceWithText ("RIFF, but nothing a reader can take"); } },
        { "truncated", [&]
          {
              juce::MemoryBlock whole;
              bad.loadFileAsData (whole);
              // Keeps the first half of the bytes: the WAV header is intact and still announces
              // the full length, so the file looks like audio but ends too early.
              bad.replaceWithData (whole.getData(), whole.getSize() / 2);
          } },
    };

    for (const auto& [name, spoil] : spoilers)
    {
        // Written afresh in each round, because the former spoiler ruined it and writePreset needs
        // a sample that loads. It is spoiled only after the preset names it.
        ASSERT_TRUE (scratchtest::writeWav (bad, scratchtest::makeBuffer (2, 44100, [] (int, int) { return 0.1; }), 44100.0));
        const auto file = writePreset ("bad", { bad, 0.4, 3, MultiOverSampler::polyphase });
        spoil();

        // Compared by address later: the slot must still hold the very same part, not an equal one
        // loaded again.
        const auto* partBefore = scratcher().sample.getPart();
        // Starts from an empty history, so that canUndo at the end tells whether the refused
        // preset recorded anything. Opening the transaction alone must not count as a step.
        history()->clearUndoHistory();
        history()->startTransaction ("change preset");
        dialogs.questions.clear();
        EXPECT_FALSE (presets().applyPresetFile (file, history(), 1)) << name;

        ASSERT_EQ (dialogs.questions.size(), 1u) << name;
        EXPECT_EQ (dialogs.questions[0].kind, "message") << name;
        EXPECT_TRUE (dialogs.questions[0].message.contains ("bad.wav")) << dialogs.questions[0].message;
        expectSettings (before, name);
        EXPECT_EQ (scratcher().sample.getPart(), partBefore) << name;
        // A refused preset must not be remembered as the last one applied either.
        EXPECT_NE (presets().getLastFile(), file) << name;
        EXPECT_FALSE (history()->canUndo()) << name;
    }
}

// A preset or a host state whose sample has moved applies whole: the slot goes on naming the file and it
// waits to be relocated; pointed at the file's new place, the slot loads it. All while the audio renders.
TEST_F (LiveApplyTest, APresetOrStateWhoseSampleHasMovedAppliesWithTheSlotNamingItUntilItIsFound)
{
    const auto moved = folders->getCommon().getChildFile ("moved.wav");
    const auto newPlace = folders->getCommon().getChildFile ("elsewhere/moved.wav");
    const Settings movedSettings { moved, 0.3, 2, MultiOverSampler::polyphase };

    for (const auto* name : { "preset", "host state" })
    {
        // Needed in each round, as the round before moved the file away. It must exist while the
        // preset or state is written, and be gone when that is applied.
        ASSERT_TRUE (scratchtest::writeWav (moved, scratchtest::makeBuffer (2, 44100, [] (int, int) { return 0.1; }), 44100.0));

        if (juce::String (name) == "preset")
        {
            const auto preset = writePreset ("moved", movedSettings);
            newPlace.getParentDirectory().createDirectory();
            ASSERT_TRUE (moved.moveFileTo (newPlace));
            startAudio();
            // Armed after the audio has started and disarmed at the end of this branch, so the
            // apply runs under the rule while the checks below do not.
            const ArmedLockRule armed;
            presets().applyPresetFile (preset, history(), 1);
        }
        else
        {
            juce::MemoryBlock state;
            makeInstance (movedSettings)->getStateInformation (state);
            newPlace.getParentDirectory().createDirectory();
            ASSERT_TRUE (moved.moveFileTo (newPlace));
            // Starts a new audio thread for this round; the one of the round before was reset at
            // the end of its checks.
            startAudio();
            const ArmedLockRule armed;
            frame->setStateInformation (state.getData(), (int) state.getSize());
        }

        EXPECT_EQ (scratcher().sample.getFile(), moved) << name << ": the slot names the missing file";
        EXPECT_EQ (scratcher().sample.getPart(), nullptr) << name;
        EXPECT_DOUBLE_EQ (scratcher().time.getValue(), movedSettings.time) << name << ": the rest applied";

        auto& missing = *SalvikFileList::getInstance();
        // The list is a singleton that outlives a round, so exactly one entry also shows that the
        // round before left none behind. An ASSERT, since the next lines use entry 0.
        ASSERT_EQ (missing.size(), 1) << name;
        EXPECT_EQ (missing[0]->getMissingFile(), moved) << name;

        // Only tells the entry where the file is now; handOver is what makes the slot load it, and
        // so the rule is armed around that call.
        missing[0]->setFile (newPlace);
        {
            const ArmedLockRule armed;
            missing.handOver();
        }
        audio->awaitBlocks (2);
        // Joins the audio thread after it has rendered two blocks with the relocated sample; the
        // slot is then read with nothing else running.
        audio.reset();
        EXPECT_EQ (missing.size(), 0) << name;
        EXPECT_EQ (scratcher().sample.getFile(), newPlace) << name;
        EXPECT_TRUE (scratcher().getSampleData().isPlayable()) << name << ": relocated, it plays";

        // Prepares the next round: the target of the move is free again, and the instance goes
        // back to the small sample and the before settings, without an undo step.
        newPlace.deleteFile();
        presets().applyPresetFile (writePreset ("back", before), nullptr, 1);
    }
}
