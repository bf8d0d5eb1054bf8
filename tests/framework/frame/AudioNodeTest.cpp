/*
 * Exercises routing nodes in small hand-wired graphs, with no routing web to order them.
 * Connections are built on the nodes' ports, the nodes are prepared for a block length, and
 * rendering them from source to sink runs the onProcess callbacks, which write test signals or
 * note what arrived. The tests cover buffer sizing, silence on unfed ports, MIDI transport,
 * latency sums and their compensation, matrix sizes and allocation while rendering. Nodes are
 * declared before the connections that refer to their ports, so the connections are destroyed
 * first.
 */
#include "RoutingTestNodes.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>

using vrakt::test::TestNode;

namespace
{
class AudioNodeTest : public vrakt::test::MessageLoopTest
{
};

/** Renders the nodes in the given order for one block. */
void renderBlock (std::initializer_list<TestNode*> order, int numSamples)
{
    // Prepares the whole list before the first node renders, so that no node passes a block to a
    // neighbour still set to the previous length.
    for (auto* node : order)
        node->prepareBlock (numSamples);

    // Nothing is sorted here: the caller has to list sources before the nodes they feed.
    for (auto* node : order)
        node->renderBlock();
}
} // namespace

TEST_F (AudioNodeTest, OutputChannelsFollowTheBlockAndGrowOnlyForLongerOnes)
{
    // The arguments after the name are the audio inputs, the audio outputs, MIDI in, MIDI out and
    // the latency in samples. Each audio port starts with two channels.
    TestNode node ("node", 0, 1);
    auto& channel = node.out().getBuffer().getChannel (1);

    node.prepareBlock (0);
    EXPECT_EQ (channel.size, 0);
    // The last index is the size minus one, kept as a float: an empty block gives -1 and 512
    // samples give 511.
    EXPECT_EQ (channel.lastIndex, -1.0f);

    node.prepareBlock (512);
    const auto* storage = channel.storage.get();
    EXPECT_EQ (channel.size, 512);
    EXPECT_EQ (channel.lastIndex, 511.0f);
    EXPECT_EQ (channel.data, storage);

    {
        vrakt::test::ScopedAllocationCounter allocations;
        // 256 samples fit into the 512 already allocated, so only the size may change; the storage
        // stays for the next longer block.
        node.prepareBlock (256);
        EXPECT_EQ (allocations.getCount(), 0u);
    }

    EXPECT_EQ (channel.size, 256);
    EXPECT_EQ (channel.allocated, 512);

    node.prepareBlock (1024);
    EXPECT_EQ (channel.allocated, 1024);
    EXPECT_EQ (channel.size, 1024);
}

TEST_F (AudioNodeTest, UnfedInputsReadAsSilenceAndFedOnesKeepTheirSamples)
{
    TestNode source ("source", 0, 1), sink ("sink", 1, 1, true);
    AudioConnection connection (source.out(), sink.in());
    // Mutes right to right, which leaves the sink's channel 1 without a feed while channel 0 still
    // gets one.
    connection.setGain (1, 1, 0.0f);

    source.onProcess = [] (TestNode& n)
    {
        for (int c = 0; c < 2; ++c)
        {
            juce::FloatVectorOperations::fill (n.out().getBuffer().getChannel (c).data, 0.25f, n.getBlockSize());
            // Writing through the data pointer bypasses the count, so the callback records the
            // feed itself.
            ++n.out().getBuffer().getChannel (c).feedCount;
        }
    };

    // Starting values that no block here produces, so a callback that never ran cannot pass for
    // silence or for an empty MIDI buffer.
    float seenLeft = -1.0f, seenRight = -1.0f;
    int seenEvents = -1;
    sink.onProcess = [&] (TestNode& n)
    {
        // Sample 31 is the last of the 32, so a block filled or cleared too short would show.
        seenLeft = n.in().getBuffer().getChannel (0).data[31];
        seenRight = n.in().getBuffer().getChannel (1).data[31];
        seenEvents = n.midiIn().getMidiBuffer().getNumEvents();
    };

    // Last block's leftovers must not survive in the unfed channel or the unfed MIDI port.
    sink.prepareBlock (32);
    juce::FloatVectorOperations::fill (sink.in().getBuffer().getChannel (1).data, 7.0f, 32);
    sink.midiIn().getMidiBuffer().addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    renderBlock ({ &source, &sink }, 32);
    EXPECT_EQ (seenLeft, 0.25f);
    EXPECT_EQ (seenRight, 0.0f);
    EXPECT_EQ (seenEvents, 0);

    // A fed MIDI port keeps its events through processBlock.
    sink.prepareBlock (32);
    sink.midiIn().getMidiBuffer().addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    // Marks the port as fed. Without a feed the note would count as a leftover and be dropped, as
    // in the first half of the test.
    sink.midiIn().addFeed();
    sink.renderBlock();
    EXPECT_EQ (seenEvents, 1);
}

TEST_F (AudioNodeTest, MidiConnectionsCarryTheBlocksEvents)
{
    TestNode source ("source", 0, 0, false, true), sink ("sink", 0, 0, true);
    MidiConnection connection (source.midiOut(), sink.midiIn());
    source.onProcess = [] (TestNode& n)
    {
        // Clearing before adding leaves exactly one event in the port however often the callback
        // runs.
        n.midiOut().getMidiBuffer().clear();
        n.midiOut().getMidiBuffer().addEvent (juce::MidiMessage::noteOn (1, 64, 1.0f), 5);
    };

    int seenEvents = -1;
    sink.onProcess = [&] (TestNode& n)
    { seenEvents = n.midiIn().getMidiBuffer().getNumEvents(); };

    renderBlock ({ &source, &sink }, 16);
    // The second block shows that events do not pile up in the sink: it must see 1 event again,
    // not 2.
    renderBlock ({ &source, &sink }, 16);
    EXPECT_EQ (seenEvents, 1);
}

TEST_F (AudioNodeTest, TotalLatencyAddsTheSlowestUpstreamPath)
{
    TestNode a ("a", 0, 1, false, false, 64), b ("b", 1, 1, false, false, 16), quick ("quick", 0, 1, false, false, 8);

    EXPECT_EQ (a.getTotalLatency(), 64);

    AudioConnection ab (a.out(), b.in());
    AudioConnection quickB (quick.out(), b.in());
    // Parallel inputs count by their maximum, not their sum: max (64, 8) + 16 = 80.
    EXPECT_EQ (b.getTotalLatency(), 80);
}

TEST_F (AudioNodeTest, LatencyCompensationLinesUpBranchesAtTheMergePoint)
{
    // source splits into a direct branch and one through two slow nodes (60 + 40); merge sums both.
    TestNode source ("source", 0, 1), fast ("fast", 1, 1, false, false, 0);
    TestNode slow1 ("slow1", 1, 1, false, false, 60), slow2 ("slow2", 1, 1, false, false, 40);
    TestNode merge ("merge", 2, 0);

    AudioConnection toFast (source.out(), fast.in());
    AudioConnection toSlow (source.out(), slow1.in());
    AudioConnection slowChain (slow1.out(), slow2.in());
    AudioConnection fastToMerge (fast.out(), merge.in (0));
    AudioConnection slowToMerge (slow2.out(), merge.in (1));

    // Called on the node where the branches meet, because the delay goes into its incoming
    // connections. The slow path brings 60 + 40 = 100 samples and the fast one 0, so the fast
    // connection waits 100 - 0 and the slow one 100 - 100.
    merge.updateLatencyCompensation();
    EXPECT_EQ (fastToMerge.getMatrix().getCell (0, 0)->getDelay(), 100);
    EXPECT_EQ (slowToMerge.getMatrix().getCell (0, 0)->getDelay(), 0);

    // Shared by reference with both callbacks and used as the loop variable below, so they can
    // tell which block is being rendered.
    int block = 0;
    std::vector<int> fastArrivals, slowArrivals;
    source.onProcess = [&block] (TestNode& n)
    {
        for (int c = 0; c < 2; ++c)
        {
            auto& channel = n.out().getBuffer().getChannel (c);
            juce::FloatVectorOperations::clear (channel.data, channel.size);
            // A single impulse at sample 10 of the first block; later blocks are silent because
            // the channel is cleared first.
            channel.data[10] = block == 0 ? 1.0f : 0.0f;
            ++channel.feedCount;
        }
    };
    merge.onProcess = [&] (TestNode& n)
    {
        // Each non-zero sample is recorded at its position in the whole stream, so a repeated or
        // smeared impulse would add entries and fail the comparison.
        for (int i = 0; i < n.getBlockSize(); ++i)
        {
            if (n.in (0).getBuffer().getChannel (0).data[i] != 0.0f)
                fastArrivals.push_back (block * n.getBlockSize() + i);
            if (n.in (1).getBuffer().getChannel (0).data[i] != 0.0f)
                slowArrivals.push_back (block * n.getBlockSize() + i);
        }
    };

    for (auto* node : { &source, &fast, &slow1, &slow2, &merge })
        node->reserveBlockSize (32);

    // Six blocks of 32 make 192 samples, enough for the impulse to come out at 110.
    for (block = 0; block < 6; ++block)
        renderBlock ({ &source, &fast, &slow1, &slow2, &merge }, 32);

    // Both paths give 10 + 100 = 110, which is sample 14 of block 3 (3 * 32 + 14).
    EXPECT_EQ (fastArrivals, std::vector<int> { 110 });
    EXPECT_EQ (slowArrivals, std::vector<int> { 110 });
}

TEST_F (AudioNodeTest, UpdateAudioConnectionsFollowsChannelCounts)
{
    TestNode lonely ("lonely", 1, 1);
    // A node with nothing connected has no matrix to resize; the call just has to return.
    lonely.updateAudioConnections (2);

    TestNode a ("a", 0, 1), b ("b", 1, 0);
    AudioConnection connection (a.out(), b.in());
    b.in().getBuffer().setNumChannels (3);
    b.updateAudioConnections (2);
    // Columns follow the destination's channels, now 3, while the rows stay at 2, the channel
    // count of the source's output.
    EXPECT_EQ (connection.getMatrix().getNumColumns(), 3);
    EXPECT_EQ (connection.getMatrix().getNumRows(), 2);
}

TEST_F (AudioNodeTest, ReservedNodesRenderWithoutAllocating)
{
    TestNode source ("source", 0, 1, false, true), sink ("sink", 1, 1, true, false, 16);
    AudioConnection audio (source.out(), sink.in());
    MidiConnection midi (source.midiOut(), sink.midiIn());
    // Together with the sink's latency of 16 this brings delayed audio into the measured path.
    audio.setDelay (37);
    source.onProcess = [] (TestNode& n)
    {
        n.midiOut().getMidiBuffer().clear();
        n.midiOut().getMidiBuffer().addEvent (juce::MidiMessage::noteOn (1, 64, 1.0f), 0);

        for (int c = 0; c < 2; ++c)
            ++n.out().getBuffer().getChannel (c).feedCount;
    };

    // Reserves the longest length used below before counting starts, so the storage has no reason
    // to grow during rendering.
    source.reserveBlockSize (512);
    sink.reserveBlockSize (512);

    vrakt::test::ScopedAllocationCounter allocations;

    // Goes from the full length to an empty block, a short one, an odd one and back to full, so
    // both shrinking and regrowing are counted.
    for (int numSamples : { 512, 0, 64, 511, 512 })
        renderBlock ({ &source, &sink }, numSamples);

    EXPECT_EQ (allocations.getCount(), 0u);
}
