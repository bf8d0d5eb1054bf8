/*
 * Makes the sample files that audio tests load, drives a node block by block and measures what
 * comes out. The fixture keeps its WAV files in a temporary folder that lives for one test. The
 * node runner appends both output channels and adds up allocations over its runs, while the free
 * functions reduce a signal to a frequency or a level.
 */
#include "ScratchTestSupport.h"

#include "framework/audiodata/AudioFormatManagerEx.h"
#include "support/AllocationCounter.h"

#include <cmath>

namespace scratchtest
{
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // An output stream on an existing file starts at its end, so a leftover file would keep its
    // old header in front of the new data.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate, (unsigned int) buffer.getNumChannels(), 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

void SampleFolderTest::SetUp()
{
    AudioFormatManagerEx::getInstance()->registerFrameworkFormats();
    makerFolders = std::make_unique<vrakt::test::TempMakerFolders>();
    folder = juce::File::createTempFile ("scratch");
    folder.createDirectory();
}

void SampleFolderTest::TearDown()
{
    MessageLoopTest::TearDown();
    folder.deleteRecursively();
    makerFolders.reset();
}

juce::File SampleFolderTest::writeSample (const juce::String& name, const juce::AudioBuffer<float>& samples, double rate)
{
    auto file = folder.getChildFile (name + ".wav");
    EXPECT_TRUE (writeWav (file, samples, rate));
    return file;
}

void SampleFolderTest::loadInto (AudioPart& slot, const juce::AudioBuffer<float>& samples, const juce::String& name)
{
    ASSERT_TRUE (slot.setFile (writeSample (name, samples), true, true));
}

NodeRunner::NodeRunner (AudioNode& nodeToRun, double sampleRate, int maximumBlockSize)
    : node (nodeToRun)
    , blockSize (maximumBlockSize)
{
    node.prepareToPlay (sampleRate, blockSize);
    node.reserveBlockSize (blockSize);
}

void NodeRunner::run (const juce::MidiBuffer& midi, int numSamples)
{
    const int n = numSamples < 0 ? blockSize : numSamples;
    auto* port = node.getMidiInputs().getFirst();
    port->getMidiBuffer().clear();
    // A count of -1 takes every event from sample 0 on, and the zero offset keeps their positions
    // within the block.
    port->getMidiBuffer().addEvents (midi, 0, -1, 0);
    node.prepareBlock (n);

    {
        // Only the block itself: filling in the MIDI is the host's business.
        const vrakt::test::ScopedAllocationCounter counter;
        node.processBlock();
        // Read before the appends below, whose vector growth would otherwise be counted against
        // the node.
        allocations += counter.getCount();
    }

    auto& out = node.getAudioOutputs().getFirst()->getBuffer();
    left.insert (left.end(), out.getChannel (0).data, out.getChannel (0).data + n);
    right.insert (right.end(), out.getChannel (1).data, out.getChannel (1).data + n);
}

void NodeRunner::runFor (int numSamples)
{
    // Rounds up to whole blocks: 100 samples at a block size of 64 append 128.
    for (int done = 0; done < numSamples; done += blockSize)
        run();
}
std::vector<double> lane (const std::vector<TwoLane>& frames, int laneIndex, int from)
{
    std::vector<double> values;

    for (size_t i = (size_t) juce::jmax (0, from); i < frames.size(); ++i)
        values.push_back (laneIndex == 0 ? frames[i].lane0() : frames[i].lane1());

    return values;
}

double measureFrequency (const std::vector<double>& signal, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (size_t i = 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.0 && signal[i] >= 0.0)
        {
            // Straight-line crossing point: -0.25 at index 4 and 0.75 at index 5 give 4 + 0.25 =
            // 4.25.
            const double at = (double) (i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);

            if (first < 0.0)
                first = at;

            last = at;
            ++crossings;
        }
    }

    // N crossings enclose N - 1 periods: 11 crossings spread over 441 samples at 44100 give 1000
    // Hz. Fewer than two answer 0.
    return crossings > 1 ? (crossings - 1) * sampleRate / (last - first) : 0.0;
}

double toneLevel (const std::vector<double>& signal, double sampleRate, double hz)
{
    const auto n = signal.size();
    double re = 0.0, im = 0.0, windowSum = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) n);
        const double phase = juce::MathConstants<double>::twoPi * hz * (double) i / sampleRate;
        re += w * signal[i] * std::cos (phase);
        im -= w * signal[i] * std::sin (phase);
        windowSum += w;
    }

    // A sine of amplitude A correlates to about A * windowSum / 2, so the factor 2 gives back A
    // whatever the signal's length.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}
} // namespace scratchtest
