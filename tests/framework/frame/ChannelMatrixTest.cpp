/*
 * Tests the gain and delay cells that join the channels of two ports, first on a bare matrix and
 * then inside audio connections. A cell's gain and the matrix mode decide whether it is active,
 * and a delay reaches active cells, each of which keeps its own delay line. The connection tests
 * add what surrounds the matrix: how several sources are summed into one input, and the lock that
 * keeps a delay change apart from rendering.
 */
#include "RoutingTestNodes.h"

#include "support/MessageLoopFixture.h"

#include <gtest/gtest.h>
#include <thread>

using vrakt::test::TestNode;

namespace
{
// Compares the length first, so the loop cannot read past a shorter line. For 0 samples the loop
// is skipped and an empty line counts as silent.
bool holdsSilence (const ChannelMatrixCell& cell, int samples)
{
    const auto& line = cell.getDelayLine();

    if (line.getNumSamples() != samples)
        return false;

    for (int i = 0; i < samples; ++i)
        if (line.getSample (0, i) != 0.0f)
            return false;

    return true;
}

/** A 2 x 2 matrix with gain on the diagonal only. */
struct DiagonalMatrix
{
    DiagonalMatrix()
    {
        // The size comes first because it provides the cells that the next lines fetch.
        matrix.setSize (2, 2);
        matrix.getCell (0, 0)->setGain (1.0f);
        matrix.getCell (1, 1)->setGain (1.0f);
        // Brings the list of active cells in line with the gains just set.
        matrix.refreshAll();
    }

    ChannelMatrix matrix;
};
} // namespace

TEST (ChannelMatrixTest, GainAndModeDecideWhichCellsAreActive)
{
    DiagonalMatrix m;
    auto* offDiagonal = m.matrix.getCell (0, 1);

    EXPECT_EQ (m.matrix.getActiveCells().size(), 2);
    EXPECT_FALSE (m.matrix.getActiveCells().contains (offDiagonal));

    m.matrix.setDelay (8);
    // An inactive cell is passed over by setDelay, so its line stays empty.
    EXPECT_EQ (offDiagonal->getDelayLine().getNumSamples(), 0);

    m.matrix.setMode (ChannelMatrix::allCellsActive);
    // The delay is set again because the cell was inactive the first time and missed it.
    m.matrix.setDelay (8);
    EXPECT_TRUE (m.matrix.getActiveCells().contains (offDiagonal));
    EXPECT_TRUE (holdsSilence (*offDiagonal, 8));
}

TEST (ChannelMatrixTest, SetDelayGivesEveryActiveCellThatManySamplesOfSilence)
{
    DiagonalMatrix m;
    auto* cell = m.matrix.getCell (1, 1);
    m.matrix.setDelay (64);

    // Push something through so that the line is no longer silent and its write position moved.
    const std::vector<float> ones (16, 1.0f);
    std::vector<float> out (16);
    cell->process (ones.data(), out.data(), 16, false);
    // 16 samples written into a line of 64 move the position from 0 to 16, so the reset to 0 below
    // is a real change.
    ASSERT_EQ (cell->getWritePosition(), 16);

    m.matrix.setDelay (128);
    EXPECT_TRUE (holdsSilence (*cell, 128));
    EXPECT_EQ (cell->getWritePosition(), 0);

    m.matrix.setDelay (0);
    EXPECT_EQ (cell->getDelayLine().getNumSamples(), 0);
    // Without a delay the cell loses its line but goes on passing audio, so it has to remain in
    // the list.
    EXPECT_TRUE (m.matrix.getActiveCells().contains (cell));
}

TEST (ChannelMatrixTest, CellsOutsideAShrunkMatrixLeaveAtTheirNextRefresh)
{
    DiagonalMatrix m;
    auto* outside = m.matrix.getCell (1, 1);

    // Shrinking leaves the active list as it was, and the cell can still be reached through the
    // pointer taken before.
    m.matrix.setSize (1, 1);
    EXPECT_TRUE (m.matrix.getActiveCells().contains (outside));

    outside->refresh();
    EXPECT_FALSE (m.matrix.getActiveCells().contains (outside));
    EXPECT_EQ (m.matrix.getActiveCells().size(), 1);
}

TEST (ChannelMatrixTest, ADelayedCellShiftsAnImpulseAcrossBlocks)
{
    DiagonalMatrix m;
    auto* cell = m.matrix.getCell (0, 0);
    cell->setGain (0.5f);
    // Longer than one block of 64, so the impulse has to wait in the line across calls.
    m.matrix.setDelay (100);

    std::vector<float> out;

    for (int block = 0; block < 4; ++block)
    {
        std::vector<float> in (64, 0.0f), part (64, 0.0f);

        if (block == 0)
            in[3] = 1.0f;

        cell->process (in.data(), part.data(), 64, false);
        out.insert (out.end(), part.begin(), part.end());
    }

    // The impulse from sample 3 comes out at 3 + 100 = 103, sample 39 of the second block, scaled
    // by the gain of 0.5; all other samples stay exactly 0.
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ (out[i], i == 103 ? 0.5f : 0.0f) << i;
}

//==============================================================================
class AudioConnectionTest : public vrakt::test::MessageLoopTest
{
};

TEST_F (AudioConnectionTest, PushWritesTheFirstFeedAndAddsLaterOnes)
{
    TestNode a ("a", 0, 1), b ("b", 0, 1), sink ("sink", 1, 0);
    AudioConnection fromA (a.out(), sink.in());
    AudioConnection fromB (b.out(), sink.in());

    // A new connection joins equal channel numbers only.
    EXPECT_EQ (fromA.getMatrix().getActiveCells().size(), 2);

    for (auto* node : { &a, &b, &sink })
    {
        node->reserveBlockSize (8);
        node->prepareBlock (8);
    }

    // Old content that would show in the sum if the first feed added to the channel instead of
    // overwriting it.
    juce::FloatVectorOperations::fill (sink.in().getBuffer().getChannel (0).data, 99.0f, 8);
    juce::FloatVectorOperations::fill (a.out().getBuffer().getChannel (0).data, 1.0f, 8);
    juce::FloatVectorOperations::fill (b.out().getBuffer().getChannel (0).data, 2.0f, 8);
    juce::FloatVectorOperations::fill (a.out().getBuffer().getChannel (1).data, 4.0f, 8);
    juce::FloatVectorOperations::fill (b.out().getBuffer().getChannel (1).data, 8.0f, 8);
    // Mutes B's right channel, so the right side gets A's feed alone.
    fromB.setGain (1, 1, 0.0f);

    fromA.push();
    fromB.push();

    const auto& left = sink.in().getBuffer().getChannel (0);
    const auto& right = sink.in().getBuffer().getChannel (1);
    // Left is fed twice, 1 + 2 = 3. Right is fed once and holds 4; with B's 8 added it would be
    // 12.
    EXPECT_EQ (left.feedCount, 2);
    EXPECT_EQ (right.feedCount, 1);
    EXPECT_EQ (left.data[7], 3.0f);
    EXPECT_EQ (right.data[0], 4.0f);
}

TEST_F (AudioConnectionTest, SetDelayWaitsForTheDestinationNodesLock)
{
    TestNode a ("a", 0, 1), b ("b", 1, 0);
    AudioConnection connection (a.out(), b.in());
    juce::WaitableEvent done;
    // Declared outside the locked scope so that it can be joined after the release. Joining while
    // the lock is held would never return.
    std::thread setter;

    {
        // Stands for the audio thread pushing into b while the message thread changes the delay.
        const juce::ScopedLock renderingB (b.getNodeLock());
        // JUCE's critical section is re-entrant, so the same thread would walk straight through
        // the lock; a second thread is needed to see the wait.
        setter = std::thread ([&]
                              {
                                  connection.setDelay (256);
                                  done.signal(); });

        // The event is signalled after setDelay returns, so a timeout here means that the call is
        // still waiting.
        EXPECT_FALSE (done.wait (100));
    }

    EXPECT_TRUE (done.wait (5000));
    // Joins before the matrix is read, so the setter has finished with it.
    setter.join();
    EXPECT_EQ (connection.getMatrix().getCell (0, 0)->getDelay(), 256);
}
