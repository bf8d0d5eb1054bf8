// The audio thread while the message thread edits: the worst 256-frame block at 48 kHz, rendered on
// a thread of its own at the host's pace, while (Preset) a preset naming a 120 s WAV is applied, (Ratio)
// the oversampling ratio steps through all its values and back, and (Links) a modulation link is undone
// and redone 100 times, (SampleSwitchUndo) a switch to a 120 s WAV is undone and redone as the editor's
// buttons do it, and (EqEdit/n) with eight EQ bands at x4 one kind of EQ edit runs: 0 minimum-phase bands
// added and removed, 1 linear-phase ones, 2 the linear-phase order 10 / 13 / 16, 3 the oversampling ratio
// x1 / x4, 4 dynamics on and off, 5 undo and redo of a band add; and (MixPreset) four registered EQs
// at x4 take two mix presets in turn, ten times, each EQ switching between two and eight bands. Ratio
// alone is the oversampler's ratio with no EQ bands. The reference is the worst block of the same run without edits, as long again (for
// Ratio and EqEdit/3: at each ratio once it has settled); "worst_ratio" is the edited worst over the quiet
// one (goal: at most 2; for MixPreset at most 1.2). (BandDrag) eight selected dynamic linear-phase bands
// of an EQ are dragged together by their dots, 100 steps a gesture (goal: at most 1.2).

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/audiodata/LoadFileToSound.h"
#include "framework/audiodata/ResourceManager.h"
#include "framework/fx/Saturation.h"
#include "framework/model/ModulationList.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"
#include "modules/scratch/TarnvelPro.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
// Together these set the host's pace: 256 / 48000 s is about 5.33 ms a block, so the 200 blocks of
// a quiet stretch last about 1.07 s.
constexpr double hostRate = 48000.0;
constexpr int blockSize = 256;
constexpr int quietBlocks = 200;

using Clock = std::chrono::steady_clock;

/** Renders blocks at the host's pace on a thread of its own and keeps the longest one. */
class PacedAudioThread final
{
public:
    // The thread renders as soon as the constructor's initialisers have run, so whatever
    // renderBlock touches must be fully set up before this object is declared.
    explicit PacedAudioThread (std::function<void (int)> renderBlock)
        : render (std::move (renderBlock))
        , thread ([this] { run(); })
    {
    }

    // A std::thread destroyed while joinable ends the program, so the join has to happen here if
    // stop() was not called. Declared after the objects it renders, this one is destroyed before
    // them, and the thread is gone by the time they go.
    ~PacedAudioThread() { stop(); }

    // May be called more than once: after the first join the thread is no longer joinable and the
    // call does nothing. A block in progress is finished first, including its sleep to the
    // deadline.
    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    /** The longest block since the last call, in microseconds, once count more blocks have run. */
    double takeWorstAfter (int count)
    {
        // Counts from the blocks finished at the time of the call and polls every millisecond, so
        // a few more than count may run before it returns.
        for (const int target = blocks.load() + count; blocks.load() < target;)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // Reading and clearing are one atomic step, so no block's time falls between two calls.
        // The window reaches back to the previous call, not just over count blocks, which is why
        // callers discard one result to drop the blocks they do not want to measure.
        return (double) worstNanos.exchange (0) / 1000.0;
    }

    int getBlocks() const { return blocks.load(); }

private:
    void run()
    {
        // 1.0e9 * 256 / 48000 gives 5333333 ns, the fraction cut off.
        const auto period = std::chrono::nanoseconds ((long long) (1.0e9 * blockSize / hostRate));
        auto deadline = Clock::now();

        while (running.load())
        {
            const auto start = Clock::now();
            render (blocks.load());
            const auto nanos = (long long) std::chrono::duration_cast<std::chrono::nanoseconds> (Clock::now() - start).count();

            // A failed exchange reloads worst, and the loop ends once this block's time is stored
            // or no longer the longest. If takeWorstAfter() clears the value in between, the
            // exchange fails, worst reloads as 0 and the time goes into the new window.
            for (auto worst = worstNanos.load(); nanos > worst && ! worstNanos.compare_exchange_weak (worst, nanos);)
            {
            }

            // Counted only after its time is stored, so a caller that sees the count reached also
            // finds this block in worstNanos.
            ++blocks;
            // The deadline advances by whole periods from the start, not from now. After an
            // overlong block sleep_until returns at once and the next blocks run back to back
            // until the schedule is caught up.
            deadline += period;
            std::this_thread::sleep_until (deadline);
        }
    }

    std::function<void (int)> render;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<long long> worstNanos { 0 };
    // Must stay the last member: members are initialised in the order of declaration, and run()
    // uses all those above from its first moment.
    std::thread thread;
};

/** Each iteration runs the quiet stretch, then the edits; both answer their worst block. */
void measure (benchmark::State& state, const std::function<double()>& quietWorst, const std::function<double()>& editWorst)
{
    // The maxima run over all iterations, so worst_ratio compares the single worst quiet block
    // with the single worst edited one, rather than averaging a ratio per iteration.
    double quiet = 0.0, edited = 0.0;

    for (auto _ : state)
    {
        quiet = std::max (quiet, quietWorst());
        edited = std::max (edited, editWorst());
    }

    state.counters["quiet_worst_us"] = quiet;
    state.counters["edit_worst_us"] = edited;
    // Answers 0 rather than dividing by zero when no quiet time was recorded.
    state.counters["worst_ratio"] = quiet > 0.0 ? edited / quiet : 0.0;
}

// Only names the file; the folder is made by the functions that write into it.
juce::File tempFile (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vrakt-live-apply-bench").getChildFile (name);
}

/** A WAV file of whole seconds of a tone, written once. */
juce::File writeTone (const juce::String& name, int seconds)
{
    const auto file = tempFile (name);

    // The name alone decides, the length is not compared: a name has to go with the same number of
    // seconds throughout, as "short.wav" does with 2 and "long.wav" with 120. A file left by an
    // earlier run is used again.
    if (file.existsAsFile())
        return file;

    file.getParentDirectory().createDirectory();
    juce::WavAudioFormat wav;
    // The stream is released because the writer takes ownership of it and deletes it; destroying
    // the writer on return completes the file.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), hostRate, 2, 24, {}, 0));
    // Exactly one second of stereo, written once for each second asked for, so 120 s need no more
    // memory than 2 s.
    juce::AudioBuffer<float> chunk (2, (int) hostRate);

    // A step of 0.01 rad per sample is about 76 Hz at 48 kHz on the left; the factor c + 1 doubles
    // that on the right.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < chunk.getNumSamples(); ++i)
            chunk.setSample (c, i, 0.3f * std::sin (0.01f * (float) i * (float) (c + 1)));

    for (int second = 0; second < seconds; ++second)
        writer->writeFromAudioSampleBuffer (chunk, 0, chunk.getNumSamples());

    return file;
}

/** The plug-in as a host holds it, with its maker folders kept apart from the user's. */
struct Instance
{
    Instance()
    {
        ::setenv ("VRAKT_COMMON_DIR", tempFile ("common").getFullPathName().toRawUTF8(), 1);
        ::setenv ("VRAKT_USER_DIR", tempFile ("user").getFullPathName().toRawUTF8(), 1);
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();

        // The pointer is not kept: getModule() and getEq() reach the product through
        // frame.getProduct(), so this has to come before their first use.
        new TarnvelPro (&frame);
        auto& scratcher = getModule().getScratcher();
        scratcher.sample.setFile (writeTone ("short.wav", 2), true, true);
        // The same controller number that renderBlock() sends; with another one the events would
        // not be the needle's.
        scratcher.controllers.needle.setNumber (16);
        // The values are powers of two: 0 is x1, 1 is x2, 2 is x4, up to 6 for x64.
        // LiveApply_Ratio relies on starting from 1.
        getModule().getOverSampler().ratio.setValue (1, nullptr, {}, true);
        frame.setRateAndBufferSizeDetails (hostRate, blockSize);
        frame.prepareToPlay (hostRate, blockSize);
        // Room reserved ahead, so that adding the four events of a block does not allocate inside
        // the measured time.
        midi.ensureSize (4096);
    }

    ScratcherModule& getModule() { return *dynamic_cast<TarnvelPro*> (frame.getProduct())->getModule(); }
    EQScenes& getEq() { return dynamic_cast<TarnvelPro*> (frame.getProduct())->getExtendedModule()->getEq(); }
    VraktHistory& getHistory() { return *frame.getHistory(); }

    /** A needle controller every 64 samples: the sample sounds throughout. */
    void renderBlock (int block)
    {
        midi.clear();

        // 256 / 64 gives four events a block, at samples 0, 64, 128 and 192. The value goes on
        // across blocks: block 31 ends at 31 * 4 + 3 = 127 and block 32 starts again at 0, one
        // sweep in about 171 ms.
        for (int i = 0; i < blockSize; i += 64)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 16, (block * 4 + i / 64) % 128), i);

        buffer.clear();
        frame.processBlock (buffer, midi);
    }

    /** The current state with another sample, as a preset file. */
    juce::File writePresetNaming (const juce::File& sample, const juce::String& name)
    {
        // Saves the state as it is and changes only the sample's entry. If one of the nested
        // elements is absent the preset is written with the current sample, without an error.
        auto* product = frame.getProduct();
        auto preset = product->createPreset (product->getPresetList(), 1);

        if (auto* scratcher = preset->getChildByName ("scratcherscratcher"))
            if (auto* audioloop = scratcher->getChildByName ("audioloop"))
                if (auto* client = audioloop->getChildByName ("audiodataclient"))
                {
                    client->setAttribute ("path", sample.getFullPathName());
                    // The hash was written for the sample loaded now and would not match the file
                    // the new path names.
                    client->removeAttribute ("md5");
                }

        const auto file = tempFile (name + ".xml");
        preset->writeToFile (file, true);
        return file;
    }

    VraktStudioFrame frame;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

// Both preset files are written before the audio thread starts, so saving them is in neither
// stretch. Applying the short preset, the purge and eight further blocks are then kept out of the
// edited window as well.
void LiveApply_Preset (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Instance instance;
    const auto longPreset = instance.writePresetNaming (writeTone ("long.wav", 120), "long");
    const auto shortPreset = instance.writePresetNaming (writeTone ("short.wav", 2), "short");
    auto& presets = *instance.frame.getProduct()->getPresetList();
    PacedAudioThread audio ([&] (int block) { instance.renderBlock (block); });

    measure (state, [&] { return audio.takeWorstAfter (quietBlocks); }, [&]
             {
                 // From disk every time: nothing of the long file stays cached between applies.
                 presets.applyPresetFile (shortPreset, nullptr, 1);
                 ResourceManager::getInstance()->purge();
                 audio.takeWorstAfter (8);
                 const int start = audio.getBlocks();
                 presets.applyPresetFile (longPreset, nullptr, 1);
                 // Fills the edited window up to 200 blocks, the length of the quiet one, since a
                 // longer window has more chances of a slow block. If the apply took 50 blocks,
                 // 150 more are awaited; if it took 300, still 8, so that blocks after the change
                 // are included.
                 return audio.takeWorstAfter (std::max (8, quietBlocks - (audio.getBlocks() - start)));
             });
}

void LiveApply_Ratio (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Instance instance;
    auto& ratio = instance.getModule().getOverSampler().ratio;
    PacedAudioThread audio ([&] (int block) { instance.renderBlock (block); });

    // Up and back down without repeating an end, so neighbours differ. The list closes on 1 and
    // opens on 0, so the first value is a real change too when the next stretch or iteration
    // starts over.
    const int values[] = { 0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1 };

    // A block at x64 costs more than one at x2 whatever happens: the quiet stretch plays every ratio
    // too, measuring only once each has settled, and the edits add the blocks around each change.
    measure (state, [&]
             {
                 double worst = 0.0;

                 for (const int value : values)
                 {
                     ratio.setValue (value, nullptr, {}, true);
                     // Discarded: these blocks hold the cost of the change itself, which the quiet
                     // figure must not contain.
                     audio.takeWorstAfter (4);
                     // 200 / 12 is 16 in whole numbers, so the twelve values together give 192
                     // measured blocks.
                     worst = std::max (worst, audio.takeWorstAfter (quietBlocks / 12));
                 }

                 return worst;
             },
             [&]
             {
                 double worst = 0.0;

                 for (const int value : values)
                 {
                     // The reverse of the quiet stretch: here the settled blocks are dropped, and
                     // the window holds those that ran during setValue() and the two or more after
                     // it.
                     audio.takeWorstAfter (quietBlocks / 12);
                     ratio.setValue (value, nullptr, {}, true);
                     worst = std::max (worst, audio.takeWorstAfter (2));
                 }

                 return worst;
             });
}

void LiveApply_SampleSwitchUndo (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Instance instance;
    auto& history = instance.getHistory();
    // Loaded before the audio starts and recorded in the history, so that the loop below has a
    // step to undo: back to the short sample, then forward to the long one.
    LoadFileToSound::loadUndoably (instance.getModule().getScratcher().sample, writeTone ("long.wav", 120), &history);
    PacedAudioThread audio ([&] (int block)
                            { instance.renderBlock (block); });

    measure (
        state, [&]
        { return audio.takeWorstAfter (quietBlocks); },
        [&]
        {
            double worst = 0.0;

            for (int i = 0; i < 2; ++i)
            {
                // Drops what came before, so the first window covers the undo and its following
                // eight blocks only. The second takes in the purge and the redo. A round ends on
                // the redo, which leaves the history where the next round expects it.
                audio.takeWorstAfter (8);
                history.undoUnder (instance.frame.getLock());
                worst = std::max (worst, audio.takeWorstAfter (8));
                ResourceManager::getInstance()->purge();
                history.redoUnder (instance.frame.getLock());
                worst = std::max (worst, audio.takeWorstAfter (8));
            }

            return worst;
        });
}

void LiveApply_EqEdit (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Instance instance;
    auto& eq = instance.getEq();
    auto& scene = eq.getScene();
    auto& ratio = instance.getModule().getOverSampler().ratio;
    auto& history = instance.getHistory();
    ratio.setValue (2, nullptr, {}, true);

    for (int i = 0; i < 8; ++i)
    {
        // Alternates the kinds of band: the second argument cycles through 0, 1 and 2, the third
        // runs from 0.1 to 0.8 and the last switches sign. Bands 0, 3 and 6 are linear-phase, and
        // bands 1 and 5 get a ratio of 0.5.
        auto* band = scene.addBand (nullptr, i % 3, 0.1 + 0.1 * i, i % 2 == 0 ? 0.3 : -0.3);
        band->getLinearPhaseParameter().setValue (i % 3 == 0 ? 1.0 : 0.0, nullptr, {}, true);
        band->getRatioParameter().setValue (i % 4 == 1 ? 0.5 : 0.0, nullptr, {}, true);
    }

    PacedAudioThread audio ([&] (int block)
                            { instance.renderBlock (block); });
    const int kind = (int) state.range (0);

    // Adds a band, measures, removes it and measures again, four times over. The scene is back at
    // its eight bands afterwards, so later iterations and the quiet stretch see the same load. The
    // null history keeps these edits out of undo.
    auto addAndRemove = [&] (bool linear)
    {
        double worst = 0.0;

        for (int i = 0; i < 4; ++i)
        {
            auto* band = scene.addBand (nullptr, 0, 0.3 + 0.1 * i, 0.4);
            band->getLinearPhaseParameter().setValue (linear ? 1.0 : 0.0, nullptr, {}, true);
            worst = std::max (worst, audio.takeWorstAfter (4));
            band->removeFromScene (nullptr);
            worst = std::max (worst, audio.takeWorstAfter (4));
        }

        return worst;
    };

    auto quiet = [&]
    {
        // Only kind 3 leaves the ratio during its edits, so the other kinds compare against one
        // undisturbed stretch.
        if (kind != 3)
            return audio.takeWorstAfter (quietBlocks);

        double worst = 0.0;

        // Has to end on 2: the edits of kind 3 begin with 0, which must be a change, and they end
        // on 2 as well.
        for (const int value : { 0, 2 })
        {
            ratio.setValue (value, nullptr, {}, true);
            audio.takeWorstAfter (8);
            worst = std::max (worst, audio.takeWorstAfter (quietBlocks / 2));
        }

        return worst;
    };

    auto edit = [&]
    {
        double worst = 0.0;
        audio.takeWorstAfter (8);

        switch (kind)
        {
            case 0:
                return addAndRemove (false);
            case 1:
                return addAndRemove (true);
            case 2:
                // Ends on 13, so that the 10 opening the next iteration changes the order again.
                for (const int order : { 10, 13, 16, 13 })
                {
                    eq.getTransformer().order.setValue (order, nullptr, {}, true);
                    worst = std::max (worst, audio.takeWorstAfter (4));
                }
                return worst;
            case 3:
                for (const int value : { 0, 2 })
                {
                    audio.takeWorstAfter (8);
                    ratio.setValue (value, nullptr, {}, true);
                    worst = std::max (worst, audio.takeWorstAfter (2));
                }
                return worst;
            case 4:
                // The bypass is flipped rather than set, so an iteration reverses what the one
                // before did to a band. The ratio comes first: outside bands 1 and 5 it was 0
                // until now.
                for (auto* band : scene.getTypedItems())
                {
                    auto& bypass = band->getBypassDynamicsParameter();
                    band->getRatioParameter().setValue (0.5, nullptr, {}, true);
                    bypass.setValue (bypass.isOn() ? 0.0 : 1.0, nullptr, {}, true);
                    worst = std::max (worst, audio.takeWorstAfter (2));
                }
                return worst;
            // Kind 5. The band and its linear-phase setting share one transaction, so a single
            // undo takes back both. The sequence add, undo, redo, undo ends without the ninth
            // band, and the next iteration starts from eight again.
            default:
                history.startTransaction ("add band");
                scene.addBand (&history, 0, 0.4, 0.5)->getLinearPhaseParameter().setValue (1.0, &history, {}, true);
                worst = std::max (worst, audio.takeWorstAfter (4));
                history.undoUnder (instance.frame.getLock());
                worst = std::max (worst, audio.takeWorstAfter (4));
                history.redoUnder (instance.frame.getLock());
                worst = std::max (worst, audio.takeWorstAfter (4));
                history.undoUnder (instance.frame.getLock());
                return std::max (worst, audio.takeWorstAfter (4));
        }
    };

    measure (state, quiet, edit);
    audio.stop();
}

//==============================================================================
class BenchLink final : public ModulationConnection
{
public:
    BenchLink (ModulationSource& s, ModulationTarget& t, int index) : ModulationConnection ("link", s, t, index) {}
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
};

// A source with a constant output, so that the modulation itself adds no variation between blocks.
class BenchSource final : public ModulationSource
{
public:
    // AudioItem is a virtual base, so this most derived class has to construct it itself.
    BenchSource() : AudioItem ("lfo"), ModulationSource ("lfo")
    {
        setBufferLength (blockSize);
        // Writes blockSize values, which is why the length is set first.
        std::fill (getBuffer(), getBuffer() + blockSize, 0.1);
    }

    std::unique_ptr<ModulationConnection> createConnection (ModulationTarget& target, int index) override
    {
        return std::make_unique<BenchLink> (*this, target, index);
    }

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
};

// Takes any pair of source and target, and makes no items from XML: the one link here comes from
// connectSource().
class BenchContext final : public ModulationList
{
public:
    bool acceptsConnection (ModulationSource*, ModulationTarget&) override { return true; }
    std::unique_ptr<AudioItem> newItem (const juce::XmlElement*) override { return nullptr; }
};

// Measures a Saturation on its own, without the plug-in around it, so the cost of the link edits
// is not hidden in a larger block.
void LiveApply_Links (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Saturation saturation;
    saturation.getTypeParameter().setValue (Saturation::full, nullptr, {}, true);
    saturation.prepareToPlay (hostRate, blockSize);

    BenchContext context;
    BenchSource source;
    VraktHistory history;
    // Opens the transaction that the loop undoes and redoes; the connection below is its only
    // step.
    history.startTransaction ("add modulation");
    context.connectSource (&source, saturation.getMixParameter(), 0, &history);

    SSE2Buffer frames (blockSize);
    PacedAudioThread audio ([&] (int block)
                            {
                                // block * blockSize + i counts samples through the whole run, so
                                // the sine continues across block borders without a jump.
                                for (int i = 0; i < blockSize; ++i)
                                    frames[i] = TwoLane (0.5 * std::sin (0.02 * (block * blockSize + i)));

                                saturation.processModulated (frames);
                            });

    measure (state, [&] { return audio.takeWorstAfter (quietBlocks); }, [&]
             {
                 audio.takeWorstAfter (8);
                 const int start = audio.getBlocks();

                 // Each pair ends on a redo, so the link is in place afterwards, as it was in the
                 // quiet stretch.
                 for (int i = 0; i < 100; ++i)
                 {
                     history.undo();
                     history.redo();
                 }

                 return audio.takeWorstAfter (std::max (8, quietBlocks - (audio.getBlocks() - start)));
             });

    audio.stop();
}
void LiveApply_MixPreset (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // The EQs are run directly at x4: each block hands them 256 * 4 = 1024 frames, while the
    // thread keeps the pace of 256 frames at 48 kHz.
    constexpr int factor = 4;
    std::vector<std::unique_ptr<EQScenes>> eqs;

    for (int i = 0; i < 4; ++i)
    {
        eqs.push_back (std::make_unique<EQScenes> (true));
        eqs.back()->prepareForFrames (hostRate, factor, blockSize * factor);
    }

    auto& list = *eqs.front()->getChildren();
    list.refresh();

    // Sets the four EQs up for real and then saves that state, so the last call decides what they
    // hold when the measurement starts. The bands lie at multiples of hz: 400 and 800 for the
    // first mix, 150 to 1200 for the second.
    const auto writeMix = [&] (const juce::String& name, int bands, double hz)
    {
        for (auto& eq : eqs)
        {
            auto& scene = eq->getScene();
            scene.removeAllBands (nullptr);

            for (int b = 0; b < bands; ++b)
            {
                auto* band = scene.addBand (nullptr, b % 3, 0.5, 0.7);
                band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (hz * (b + 1)), nullptr, {}, true);
            }
        }

        const auto file = tempFile (name);
        file.getParentDirectory().createDirectory();
        list.createPreset (&list.getMixPresets(), 1)->writeToFile (file, false);
        return file;
    };

    const auto few = writeMix ("mix-few.xml", 2, 400.0);
    // Written last on purpose of the order below: the EQs now hold eight bands, so the first
    // preset applied, the one with two, is a change.
    const auto many = writeMix ("mix-many.xml", 8, 150.0);

    SSE2Buffer frames (blockSize * factor);
    PacedAudioThread audio ([&] (int block)
                            {
                                for (auto& eq : eqs)
                                {
                                    // Filled anew for every EQ, because processing works on this
                                    // same buffer and the next one would otherwise get its
                                    // predecessor's output.
                                    for (int i = 0; i < frames.getSize(); ++i)
                                        frames[i] = TwoLane (0.25 * std::sin (0.005 * (block * frames.getSize() + i)));

                                    eq->processOversampled (frames);
                                } });

    VraktHistory history;
    measure (state, [&] { return audio.takeWorstAfter (quietBlocks); }, [&]
             {
                 audio.takeWorstAfter (8);
                 const int start = audio.getBlocks();

                 // Even steps apply two bands and odd ones eight. The tenth, i = 9, ends on eight,
                 // so all quiet stretches run with the same, larger number of bands.
                 for (int i = 0; i < 10; ++i)
                     list.getMixPresets().applyPresetFile (i % 2 == 0 ? few : many, &history, 1);

                 return audio.takeWorstAfter (std::max (8, quietBlocks - (audio.getBlocks() - start)));
             });

    audio.stop();
}

/** A mouse event for a dot, as the window would deliver it: positions in the dot's coordinates. */
juce::MouseEvent dotEvent (juce::Component& dot, juce::Point<float> at, juce::Point<float> downAt, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    // The last argument marks the event as dragged when it lies away from the press: false for the
    // mouseDown below, where both points are equal.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &dot, &dot, now, downAt, now, 1, at != downAt);
}

void LiveApply_BandDrag (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    EQScenes eq (false);
    eq.prepareForFrames (hostRate, 1, blockSize);
    juce::Array<EQSceneBand*> bands;

    for (int k = 0; k < 8; ++k)
    {
        auto* band = eq.getScene().addBand (nullptr, 0, 0.2 + 0.07 * k, 0.3);
        band->getRatioParameter().setValue (0.5, nullptr, {}, true);
        band->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
        bands.add (band);
    }

    EQBandGraphDotPane pane (&eq.getScene(), &eq);
    pane.setSize (1200, 400);
    auto& selection = eq.getChildren()->getBandReader().getSelection();

    // With all eight selected before the gesture, dragging the dot of the first moves the others
    // with it.
    for (auto* band : bands)
        selection.addToSelection (band);

    SSE2Buffer frames (blockSize);
    PacedAudioThread audio ([&] (int block)
                            {
                                for (int i = 0; i < blockSize; ++i)
                                    frames[i] = TwoLane (0.5 * std::sin (0.02 * (block * blockSize + i)));

                                // Any wait for this lock while the message thread holds it counts
                                // into the block's time, and is part of what is measured.
                                const juce::ScopedLock sl (eq.getLock());
                                eq.processOversampled (frames);
                            });

    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    measure (state, [&] { return audio.takeWorstAfter (quietBlocks); }, [&]
             {
                 audio.takeWorstAfter (8);
                 const int start = audio.getBlocks();
                 // Looked up anew in each iteration instead of being kept from one gesture to the
                 // next.
                 auto* dot = pane.findHandle (bands[0]);
                 const juce::Point<float> down (15.0f, 15.0f);
                 dot->mouseDown (dotEvent (*dot, down, down, left));

                 for (int step = 1; step <= 100; ++step)
                 {
                     // Offsets are taken from the press, not from the previous step. They grow to
                     // 39 across and 24 down and jump back to 0 at multiples of 40 and 25, so the
                     // dots stay near their start: step 100 is at (20, 0).
                     dot->mouseDrag (dotEvent (*dot, down + juce::Point<float> ((float) (step % 40), (float) (step % 25)), down, left));
                     // Spreads the 100 steps over at least 50 ms, about nine blocks, so that the
                     // drag meets several blocks rather than falling into one.
                     std::this_thread::sleep_for (std::chrono::microseconds (500));
                 }

                 dot->mouseUp (dotEvent (*dot, down + juce::Point<float> (1.0f, 1.0f), down, {}));
                 return audio.takeWorstAfter (std::max (8, quietBlocks - (audio.getBlocks() - start)));
             });

    audio.stop();
}
} // namespace

// The iteration count is fixed because an iteration takes seconds at the block pace. The time
// reported spans the quiet stretch and the edits together; the result is in the counters that
// measure() sets.
BENCHMARK (LiveApply_Preset)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (LiveApply_Ratio)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (LiveApply_Links)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (LiveApply_SampleSwitchUndo)->Iterations (3)->Unit (benchmark::kMillisecond);
// Both ends are included: 0 to 5 are the six kinds of the switch in LiveApply_EqEdit, where 5 is
// the default case. A new kind needs its own case and a wider range here.
BENCHMARK (LiveApply_EqEdit)->DenseRange (0, 5)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (LiveApply_MixPreset)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (LiveApply_BandDrag)->Iterations (3)->Unit (benchmark::kMillisecond);
