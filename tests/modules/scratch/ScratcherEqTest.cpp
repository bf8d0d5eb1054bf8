/*
 * Checks the scratcher's EQ at two levels. Some tests write a sample to a wav, load it into a
 * whole VraktStudioFrame, trigger the one-shot by MIDI and compare the output with that of a
 * second instance that has no band. The others work on a bare ScratcherModuleExtended, mostly
 * driven through a NodeRunner, to look at allocations, the analysers' input and edits made during
 * playback. In the frame tests the sample is set before the instance is prepared, and both
 * instances are played with the same length and trigger position, so the band is the one
 * difference between them.
 */
#include "modules/scratch/TarnvelPro.h"

#include "ScratchTestSupport.h"
#include "framework/audiodata/AudioFormatManagerEx.h"
#include "framework/model/EditorServices.h"
#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/NamedPropertyRows.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double hostRate = 44100.0;
constexpr int blockSize = 256;

/** A band as the editor adds it, at a frequency in Hz. */
EQSceneBand* addBand (EQScenes& eq, int type, double hz, double gainDb, bool linear = false)
{
    // The gain goes in as a fraction of the scene's gain range, so 12 dB becomes 12 /
    // getGainRange(). The frequency follows in a second step because hzToNormalised() belongs to
    // the new band's own parameter.
    auto* band = eq.getScene().addBand (nullptr, type, 0.5, gainDb / eq.getScene().getGainRange());
    band->getFrequencyParameter().setValue (band->getFrequencyParameter().hzToNormalised (hz), nullptr, {}, true);

    if (linear)
    {
        band->getLinearPhaseParameter().setValue (1.0, nullptr, {}, true);
        // Blocks are rendered here faster than real time, so a linear phase band gets a long wait
        // for the work of its other threads.
        band->getTransformer().setMaximumWait (5000);
    }

    return band;
}

class ScratcherEqTest : public vrakt::test::MessageLoopTest
{
protected:
    void SetUp() override
    {
        // Has to happen before makeInstance() loads its first wav.
        AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
        folders = std::make_unique<vrakt::test::TempMakerFolders>();
    }

    void TearDown() override
    {
        // The base class is torn down first, while the sample files still exist; the folders go
        // last.
        MessageLoopTest::TearDown();
        folders.reset();
    }

    /** A frame with the product playing the sample, prepared as a host does. */
    std::unique_ptr<VraktStudioFrame> makeInstance (const juce::AudioBuffer<float>& sample)
    {
        // The counter gives each instance its own file, so two instances in one test do not
        // overwrite each other's sample.
        const auto file = folders->getCommon().getChildFile ("sample" + juce::String (++files) + ".wav");
        EXPECT_TRUE (scratchtest::writeWav (file, sample, hostRate));

        auto frame = std::make_unique<VraktStudioFrame>();
        // The pointer is not kept here: productOf() gets the product back from the frame.
        new TarnvelPro (frame.get());
        EXPECT_TRUE (scratcherOf (*frame).sample.setFile (file, true, true));
        frame->setRateAndBufferSizeDetails (hostRate, blockSize);
        frame->prepareToPlay (hostRate, blockSize);
        return frame;
    }

    // Needs a frame whose product is a TarnvelPro, as makeInstance() sets it up; the cast result
    // is used without a check.
    static TarnvelPro& productOf (VraktStudioFrame& frame) { return *dynamic_cast<TarnvelPro*> (frame.getProduct()); }
    static Scratcher& scratcherOf (VraktStudioFrame& frame) { return productOf (frame).getModule()->getScratcher(); }
    static EQScenes& eqOf (VraktStudioFrame& frame) { return productOf (frame).getExtendedModule()->getEq(); }

    /** The left output of numSamples with a one-shot triggered at triggerAt. */
    static std::vector<double> play (VraktStudioFrame& frame, int numSamples, int triggerAt)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<double> out;

        // Whole blocks are rendered, so the result is rounded up: 88200 samples asked for take 345
        // blocks and return 88320.
        for (int done = 0; done < numSamples; done += blockSize)
        {
            midi.clear();

            // Exactly one block holds the trigger, and the event position is relative to that
            // block. A trigger at 44100 falls into the block starting at 44032, at offset 68.
            if (triggerAt >= done && triggerAt < done + blockSize)
                midi.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 127), triggerAt - done);

            // processBlock() works in place, so without this the last block's output would go back
            // in as input.
            buffer.clear();
            frame.processBlock (buffer, midi);

            for (int i = 0; i < blockSize; ++i)
                out.push_back (buffer.getSample (0, i));
        }

        return out;
    }

    std::unique_ptr<vrakt::test::TempMakerFolders> folders;
    int files = 0;
};

TEST_F (ScratcherEqTest, TheNodesPropertySectionsEndWithTheEqs)
{
    const vrakt::test::NamedPropertyRows rows;
    ScratcherModuleExtended node;
    juce::PropertyPanel panel;
    node.getPropertySections (panel);

    const auto names = panel.getSectionNames();
    ASSERT_FALSE (names.isEmpty());
    EXPECT_EQ (names[names.size() - 1], "EQ");
    // indexOf() finds the first match, so equality with the last index also proves that there is
    // just one "EQ" section.
    EXPECT_EQ (names.indexOf ("EQ"), names.size() - 1);
}

TEST_F (ScratcherEqTest, APeakMakesTheOneShotLouderAtItsFrequency)
{
    const auto tone = scratchtest::makeBuffer (2, 88200, [] (int, int i)
                                               { return 0.1 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / hostRate); });
    auto plain = makeInstance (tone);
    auto boosted = makeInstance (tone);
    addBand (eqOf (*boosted), 0, 1000.0, 12.0);

    // The band's coefficients glide from where the rate change left them; the one-shot starts after.
    const int start = 44100;
    const auto a = play (*plain, start + 44100, start);
    const auto b = play (*boosted, start + 44100, start);

    // The window leaves out the first 8192 samples after the trigger and stops at 40000, before
    // the 44100 samples played from the trigger run out.
    const std::vector<double> steadyA (a.begin() + start + 8192, a.begin() + start + 40000);
    const std::vector<double> steadyB (b.begin() + start + 8192, b.begin() + start + 40000);
    const double levelA = scratchtest::toneLevel (steadyA, hostRate, 1000.0);
    // Keeps the ratio below meaningful: with a silent plain instance it would divide by almost
    // nothing.
    ASSERT_GT (levelA, 0.01);
    // 12 dB is a factor of 10^(12/20) = 10^0.6, about 3.98.
    EXPECT_NEAR (scratchtest::toneLevel (steadyB, hostRate, 1000.0) / levelA, std::pow (10.0, 0.6), 0.01);
}

TEST_F (ScratcherEqTest, ALinearPhaseBandDelaysTheOutputByTheLatencyTheFrameReports)
{
    // The fixed seed repeats the same noise on each run. Noise is used because it matches itself
    // at one lag only; a 1 kHz tone would match again about every 44 samples.
    juce::Random random (11);
    const auto noise = scratchtest::makeBuffer (2, 88200, [&random] (int, int)
                                                { return random.nextDouble() - 0.5; });
    auto plain = makeInstance (noise);
    auto delayed = makeInstance (noise);
    const int before = delayed->getLatencySamples();

    // At 0 dB the band is there for its delay, not for a change in level.
    addBand (eqOf (*delayed), 7, 1000.0, 0.0, true);
    vrakt::test::pumpPendingMessages();
    // The band's share alone: whatever the frame reported before it was added is taken off.
    const int added = delayed->getLatencySamples() - before;
    ASSERT_GT (added, 1000);

    // The search below reads up to index 19999 + added + 4, which the added + 30000 samples cover.
    const auto a = play (*plain, added + 30000, 0);
    const auto b = play (*delayed, added + 30000, 0);

    // The lag at which the delayed output matches the plain one best.
    int bestLag = 0;
    double best = -1.0;

    // Nine lags around the reported one are tried. If no sum beats the start value, bestLag stays
    // 0 and the check fails, since added is above 1000.
    for (int lag = added - 4; lag <= added + 4; ++lag)
    {
        double sum = 0.0;

        for (int i = 1000; i < 20000; ++i)
            sum += a[(size_t) i] * b[(size_t) (i + lag)];

        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }

    EXPECT_LE (std::abs (bestLag - added), 1);
}

TEST_F (ScratcherEqTest, ARestoredLinearPhaseBandIsReportedRightBeforeAnyMessageIsDispatched)
{
    // A click inside the sample: the one-shot's start is never what is measured.
    const auto click = scratchtest::makeBuffer (2, 44100, [] (int, int i)
                                                { return i == 4000 ? 0.9 : 0.0; });

    /** Where the loudest output sample of the one-shot comes. */
    auto peakOf = [] (const std::vector<double>& out)
    {
        // Compares magnitudes, so a negative peak counts too; among equal ones the first wins.
        return (int) std::distance (out.begin(), std::max_element (out.begin(), out.end(), [] (double a, double b)
                                                                   { return std::abs (a) < std::abs (b); }));
    };

    for (const int ratio : { 0, 1, 2 })
        for (const bool preparedBefore : { false, true })
        {
            SCOPED_TRACE ("factor " + std::to_string (1 << ratio) + (preparedBefore ? ", prepared before" : ", fresh"));

            // The reference has the same oversampling but no band, so the oversampler's own
            // latency cancels out in the differences below.
            auto reference = makeInstance (click);
            productOf (*reference).getModule()->getOverSampler().ratio.setValue (ratio, nullptr, {}, true);
            auto saved = makeInstance (click);
            productOf (*saved).getModule()->getOverSampler().ratio.setValue (ratio, nullptr, {}, true);
            addBand (eqOf (*saved), 7, 1000.0, 0.0, true);
            vrakt::test::pumpPendingMessages();

            juce::MemoryBlock state;
            saved->getStateInformation (state);

            // As an offline renderer does it: the state, then the preparation, then blocks.
            auto restored = std::make_unique<VraktStudioFrame>();
            new TarnvelPro (restored.get());

            // Hosts that make an instance prepared before they give it its state.
            if (preparedBefore)
            {
                restored->setRateAndBufferSizeDetails (hostRate, blockSize);
                restored->prepareToPlay (hostRate, blockSize);
            }

            // The restored scene gets its bands from the state, so their wait can be set only
            // after this call. No messages are pumped from here on: the latency read below has to
            // be right without them.
            restored->setStateInformation (state.getData(), (int) state.getSize());

            // A test runs faster than real time: the workers get all the time they need.
            for (auto* band : eqOf (*restored).getScene().getTypedItems())
                band->getTransformer().setMaximumWait (5000);

            restored->setRateAndBufferSizeDetails (hostRate, blockSize);
            restored->prepareToPlay (hostRate, blockSize);
            const int reported = restored->getLatencySamples();
            EXPECT_EQ (reported, saved->getLatencySamples());
            EXPECT_GT (reported - reference->getLatencySamples(), 12000);

            // Room for the latency, the 4000 samples up to the click and 2048 more, so the delayed
            // peak lies inside the output.
            const int length = reported + 4000 + 8 * blockSize;
            // Both peaks contain the click's 4000 samples and the oversampler's delay; the
            // subtraction leaves the band's delay, which must match to the sample.
            const int lag = peakOf (play (*restored, length, 0)) - peakOf (play (*reference, length, 0));
            EXPECT_EQ (lag, reported - reference->getLatencySamples());
        }
}

TEST_F (ScratcherEqTest, EightBandsPlayWithoutAllocatingFromTheFirstBlock)
{
    ScratcherModuleExtended node;
    node.getOverSampler().ratio.setValue (2, nullptr, {}, true);
    auto& eq = node.getEq();
    scratchtest::NodeRunner runner (node, hostRate, 1024);

    // All eight bands are added after the runner is built and with no run() in between, so the
    // first counted block already meets them.
    addBand (eq, 0, 1000, 6.0, true);
    addBand (eq, 8, 40, 0.0);
    addBand (eq, 2, 8000, -4.0, true);
    addBand (eq, 1, 100, 3.0);
    addBand (eq, 6, 2500, 2.0);
    addBand (eq, 10, 16000, 0.0);
    addBand (eq, 0, 400, 2.0, true);
    addBand (eq, 4, 12000, 1.0);

    // Both saturations heard, mixed with their dry signal and raised by their own samplers.
    for (auto* saturation : { &eq.getScene().getInputSaturation(), &eq.getScene().getOutputSaturation() })
    {
        saturation->getMixParameter().setValue (0.8, nullptr, {}, true);
        saturation->getDryParameter().setValue (0.3, nullptr, {}, true);
        saturation->getRealtimeOverSampler().ratio.setValue (1, nullptr, {}, true);
    }

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 100), 0);

    // The sizes cycle through 16, 32 and so on up to 1024, the maximum given to the runner. The
    // note is sent in the first block only.
    for (int block = 0; block < 60; ++block)
        runner.run (block == 0 ? midi : juce::MidiBuffer(), 16 << (block % 7));

    EXPECT_EQ (runner.allocations, 0u);
}

TEST_F (ScratcherEqTest, TheEqsViewsAreFedTheNodesFramesAtTheirRate)
{
    for (const int ratio : { 0, 1, 2 })
    {
        ScratcherModuleExtended node;
        node.getOverSampler().ratio.setValue (ratio, nullptr, {}, true);
        auto& eq = node.getEq();
        scratchtest::NodeRunner runner (node, hostRate, 256);
        const int factor = eq.getFrameFactor();
        // The ratio parameter is an index: 0, 1 and 2 stand for factors 1, 2 and 4.
        ASSERT_EQ (factor, 1 << ratio);

        runner.run();
        runner.run();

        // At ratio 2 the analysers must see 176400 Hz and, after two blocks of 256, 2048 frames.
        EXPECT_EQ (eq.getFennoxSettings().getAnalyserSettings().getSampleRate(), hostRate * factor) << ratio;
        EXPECT_EQ (eq.getPostView().getAnalyser().getSampleRate(), hostRate * factor) << ratio;
        EXPECT_EQ (eq.getPreView().getAnalyser().getFramesWritten(), 2 * 256 * factor) << ratio;
        EXPECT_EQ (eq.getPostView().getAnalyser().getFramesWritten(), 2 * 256 * factor) << ratio;
    }
}

TEST_F (ScratcherEqTest, ConcurrentEditsWhilePlaying)
{
    ScratcherModuleExtended node;
    node.getOverSampler().ratio.setValue (1, nullptr, {}, true);
    auto& eq = node.getEq();
    scratchtest::NodeRunner runner (node, hostRate, 256);
    auto* a = addBand (eq, 0, 1000, 6.0);
    auto* b = addBand (eq, 2, 5000, -3.0, true);

    std::atomic<bool> stop { false };
    // The audio thread uses the runner and node by reference, so it must be joined before either
    // is read or destroyed.
    std::thread audio ([&]
                       {
                           while (! stop.load())
                               runner.run(); });

    for (int i = 0; i < 60; ++i)
    {
        // Steps through the type indices 0 to 10 while the two frequencies move in tenths, b five
        // steps ahead of a.
        a->getTypeParameter().setValue (i % 11, nullptr, {}, true);
        a->getFrequencyParameter().setValue ((i % 10) / 10.0, nullptr, {}, true);
        b->getFrequencyParameter().setValue (((i + 5) % 10) / 10.0, nullptr, {}, true);

        // True at i = 10, 30 and 50, so b, which starts in linear phase, goes off, on and off
        // again during playback.
        if (i % 20 == 10)
            b->getLinearPhaseParameter().setValue (b->isLinearPhase() ? 0.0 : 1.0, nullptr, {}, true);
    }

    stop = true;
    audio.join();
    // Read only after the join. No sample values are compared; the test is that the edits and the
    // playback get through together.
    EXPECT_GT (runner.left.size(), 0u);
}
} // namespace
