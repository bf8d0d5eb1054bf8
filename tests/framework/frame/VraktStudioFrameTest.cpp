/*
 * Runs the studio frame's audio path against a graph of a single node. Constructing the product
 * hands the node's audio output and MIDI input to the frame; prepare then sizes and orders the
 * graph, and a processBlock call passes the host's MIDI to the node, renders it and copies the
 * result into the host's buffer. The node notes what it saw in plain fields, which the tests
 * compare with the buffers afterwards.
 */
#include "framework/frame/VraktStudioFrame.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"
#include "support/TempMakerFolders.h"

#include <gtest/gtest.h>

#if JUCE_INTEL
#include <xmmintrin.h>
#endif

namespace
{
/** Stands for the instrument's node: a MIDI input and a stereo output of which it feeds only the
    left channel, with what it saw of each block. */
class StudioNode final : public AudioNode
{
public:
    StudioNode()
        : AudioNode ("studio")
    {
        addPort (midiIn);
        addPort (audioOut);
    }

    void processBlock() override
    {
        ++blocks;
        eventsSeen = midiIn.getMidiBuffer().getNumEvents();
        denormalsWereOff = juce::FloatVectorOperations::areDenormalsDisabled();

        auto& left = audioOut.getBuffer().getChannel (0);
        juce::FloatVectorOperations::fill (left.data, level, left.size);
        // Raising feedCount is what marks a channel as fed. The right channel is left out on
        // purpose, so that the frame has one to silence.
        ++left.feedCount;
    }

    MidiPort midiIn { &inputPorts, NodePort::inputDirection };
    AudioPort audioOut { &outputPorts, NodePort::outputDirection };

    float level = 0.5f;
    int blocks = 0;
    // A value of -1 means that no block has run yet, which 0, a block without events, could not
    // tell.
    int eventsSeen = -1;
    bool denormalsWereOff = false;
};

/** A product that hands its node to the frame as the instrument's product does. */
class NodeProduct final : public Product
{
public:
    explicit NodeProduct (VraktStudioFrame& frame)
        : Product (&frame, "NodeProduct")
    {
        // Members are complete when the constructor's body runs, so the frame receives pointers to
        // finished ports inside this product's node.
        frame.setAudioOutputPort (&node.audioOut);
        frame.setMidiInputPort (&node.midiIn);
    }

    void prepareToPlay (double sampleRate, int blockSize) override
    {
        preparedRate = sampleRate;
        preparedBlockSize = blockSize;
        node.prepareToPlay (sampleRate, blockSize);
    }

    void releaseResources() override {}

    StudioNode node;
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
};

class VraktStudioFrameTest : public vrakt::test::MessageLoopTest
{
protected:
    void prepare (double rate = 48000.0, int blockSize = 512)
    {
        // A JUCE host or wrapper stores the rate and block size in the processor before it calls
        // prepareToPlay; doing the same here keeps getSampleRate and getBlockSize in step with the
        // arguments.
        frame.setRateAndBufferSizeDetails (rate, blockSize);
        frame.prepareToPlay (rate, blockSize);
    }

    static juce::AudioBuffer<float> filled (int channels, int samples, float value)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, samples);
        return buffer;
    }

    // Note i sits at sample i * 7, wrapped to the block: of 64 notes in 512 samples, the last is
    // at 441. For a block of no samples, jmax keeps the divisor at 1, so the remainder is defined
    // and each note lands on 0.
    static void addNotes (juce::MidiBuffer& midi, int count, int blockSize)
    {
        for (int i = 0; i < count; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i % 64, 0.5f), (i * 7) % juce::jmax (1, blockSize));
    }

    // Comes first so that it is built before the frame and outlives it.
    vrakt::test::TempMakerFolders folders;
    VraktStudioFrame frame;
    NodeProduct* product = new NodeProduct (frame);
    StudioNode& node = product->node;
};
} // namespace

TEST_F (VraktStudioFrameTest, PrepareReachesProductAndGraphAndOrdersTheRoot)
{
    prepare (48000.0, 512);

    EXPECT_EQ (product->preparedRate, 48000.0);
    EXPECT_EQ (product->preparedBlockSize, 512);
    EXPECT_EQ (frame.getRoutingWeb().getSampleRate(), 48000.0);
    EXPECT_EQ (frame.getRoutingWeb().getMaxBlockSize(), 512);
    EXPECT_EQ (frame.getRoutingWeb().getOrder(), juce::Array<RoutingNode*> { &node });
    // The right channel has its memory after prepare although the node never feeds it.
    EXPECT_EQ (node.audioOut.getBuffer().getChannel (1).allocated, 512);
}

TEST_F (VraktStudioFrameTest, HostMidiReachesTheNodeAndTheHostBufferIsEmptyAfterwards)
{
    prepare();
    auto buffer = filled (2, 512, 0.0f);
    juce::MidiBuffer midi;
    addNotes (midi, 3, 512);

    frame.processBlock (buffer, midi);
    EXPECT_EQ (node.eventsSeen, 3);
    EXPECT_TRUE (midi.isEmpty());

    // The buffer was emptied by the first call, so the node must now see 0 events; 3 would mean
    // that notes linger from one block to the next.
    frame.processBlock (buffer, midi);
    EXPECT_EQ (node.eventsSeen, 0);
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (VraktStudioFrameTest, FedChannelsAreCopiedAndUnfedOnesSilenced)
{
    prepare();
    juce::MidiBuffer midi;

    // The node never writes 9, so afterwards 9 means an untouched channel, 0 a silenced one and
    // 0.5 a copied one.
    auto stereo = filled (2, 512, 9.0f);
    frame.processBlock (stereo, midi);
    EXPECT_EQ (stereo.getSample (0, 0), 0.5f);
    EXPECT_EQ (stereo.getSample (0, 511), 0.5f);
    EXPECT_EQ (stereo.getMagnitude (1, 0, 512), 0.0f);

    // Host channels beyond the port's are left alone; a mono host gets only the first channel.
    auto wide = filled (3, 256, 9.0f);
    frame.processBlock (wide, midi);
    EXPECT_EQ (wide.getSample (0, 255), 0.5f);
    EXPECT_EQ (wide.getMagnitude (1, 0, 256), 0.0f);
    EXPECT_EQ (wide.getSample (2, 100), 9.0f);

    auto mono = filled (1, 64, 9.0f);
    frame.processBlock (mono, midi);
    EXPECT_EQ (mono.getSample (0, 63), 0.5f);
}

TEST_F (VraktStudioFrameTest, AZeroSampleBlockRendersAndLeavesTheBufferAsItWas)
{
    prepare();
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    addNotes (midi, 2, 1);

    // Skipping a block without samples would lose its notes, so the node still runs once and sees
    // both.
    frame.processBlock (empty, midi);
    EXPECT_EQ (node.blocks, 1);
    EXPECT_EQ (node.eventsSeen, 2);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (node.audioOut.getBuffer().getChannel (0).size, 0);
}

TEST_F (VraktStudioFrameTest, BypassAndAnUnpreparedFrameLeaveAudioAndMidiAsTheyCame)
{
    juce::MidiBuffer midi;
    // The same notes and audio go through twice, first unprepared and then bypassed. The checks at
    // the end therefore cover both calls.
    addNotes (midi, 4, 128);
    auto buffer = filled (2, 128, 0.25f);

    frame.processBlock (buffer, midi);
    EXPECT_EQ (node.blocks, 0);

    prepare();
    frame.getPowerParameter().setValue (0.0, nullptr, {}, true);
    ASSERT_TRUE (frame.isBypassed());
    frame.processBlock (buffer, midi);

    EXPECT_EQ (node.blocks, 0);
    EXPECT_EQ (midi.getNumEvents(), 4);
    EXPECT_EQ (buffer.getSample (0, 17), 0.25f);
    EXPECT_EQ (buffer.getSample (1, 127), 0.25f);
}

TEST_F (VraktStudioFrameTest, DenormalsAreOffInsideTheBlockAndTheHostsModeComesBack)
{
    prepare();
    auto buffer = filled (2, 64, 0.0f);
    juce::MidiBuffer midi;

    for (const bool hostDisabledThem : { false, true })
    {
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (hostDisabledThem);
#if JUCE_INTEL
        // Compares the whole control register, so a changed rounding mode or exception mask would
        // be noticed as well as the denormal bits.
        const auto before = _mm_getcsr();
#endif
        // Cleared so that the second round cannot pass on the result of the first.
        node.denormalsWereOff = false;
        frame.processBlock (buffer, midi);

        EXPECT_TRUE (node.denormalsWereOff);
        EXPECT_EQ (juce::FloatVectorOperations::areDenormalsDisabled(), hostDisabledThem);
#if JUCE_INTEL
        EXPECT_EQ (_mm_getcsr(), before);
#endif
    }

    // The mode belongs to the thread, and the tests that follow run on the same one.
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
}

TEST_F (VraktStudioFrameTest, BlocksAllocateNothingFromTheFirstOneOn)
{
    prepare (44100.0, 2048);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::size_t allocations = 0;

    // Six sizes with two event counts each make the 12 blocks checked below. None exceeds the
    // prepared 2048, but the size shrinks to 0 and grows back, where a buffer that is resized
    // lazily would allocate. Filling the buffers stays outside the counter.
    for (const int blockSize : { 2048, 512, 0, 32, 2048, 1000 })
        for (const int events : { 0, 64 })
        {
            auto buffer = filled (2, blockSize, 0.0f);
            addNotes (midi, events, blockSize);

            const vrakt::test::ScopedAllocationCounter counter;
            frame.processBlock (buffer, midi);
            allocations += counter.getCount();
        }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (node.blocks, 12);
}

TEST_F (VraktStudioFrameTest, ANewOutputPortTakesOverTheGraphAtOnce)
{
    prepare (48000.0, 256);
    juce::MidiBuffer midi;
    auto buffer = filled (2, 256, 9.0f);

    auto replacement = std::make_unique<StudioNode>();
    replacement->level = 0.75f;
    // The order follows at once, without another prepare, and the fixture's node drops out of it,
    // which is why its block count stays at 0.
    frame.setAudioOutputPort (&replacement->audioOut);
    EXPECT_EQ (frame.getRoutingWeb().getOrder(), juce::Array<RoutingNode*> { replacement.get() });

    frame.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 0), 0.75f);
    EXPECT_EQ (node.blocks, 0);

    // Once that node is gone, the graph renders nothing and the host output passes through.
    replacement.reset();
    // Filled anew because the last render left 0.75 in the left channel.
    buffer = filled (2, 256, 9.0f);
    frame.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 0), 9.0f);
    EXPECT_EQ (node.blocks, 0);

    frame.setAudioOutputPort (nullptr);
    EXPECT_TRUE (frame.getRoutingWeb().getOrder().isEmpty());
}
