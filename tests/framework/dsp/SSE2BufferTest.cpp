/*
 * Checks a buffer of two-lane double frames and the arithmetic of the frames themselves. The
 * buffer tests follow size, capacity and the storage pointer through growing, shrinking, swapping
 * and moving, since reuse without allocation depends on them. The last test runs the same random
 * and special operands through TwoLane and TwoLaneScalar and compares the results by their bits.
 */
#include "framework/dsp/SSE2Buffer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// Aligned SSE2 loads and stores need addresses divisible by 16. Null passes as well, so a capacity
// check goes along with it.
bool isAligned (const void* p) { return reinterpret_cast<std::uintptr_t> (p) % 16 == 0; }

// Lanes of opposite sign reveal a mix-up in every frame but the first.
void fillRamp (SSE2Buffer& buffer)
{
    for (int i = 0; i < buffer.getSize(); ++i)
        buffer[i] = TwoLane (i, -i);
}
} // namespace

TEST (SSE2Buffer, EmptyBufferHoldsNoStorage)
{
    SSE2Buffer buffer (0);
    EXPECT_EQ (buffer.getSize(), 0);
    EXPECT_EQ (buffer.getCapacity(), 0);
    EXPECT_EQ (buffer.getData(), nullptr);
}

TEST (SSE2Buffer, StorageGrowsToExactlyTheRequestAndNeverShrinks)
{
    SSE2Buffer buffer (512);
    EXPECT_EQ (buffer.getCapacity(), 512);
    EXPECT_TRUE (isAligned (buffer.getData()));
    auto* storage = buffer.getData();

    {
        // The inner scope limits the count to these calls, which stay within the 512 frames
        // already held.
        vrakt::test::ScopedAllocationCounter counter;
        buffer.setSize (256);
        EXPECT_EQ (buffer.getSize(), 256);
        buffer.setSize (512);
        buffer.setSizeKeepingContents (300);
        EXPECT_EQ (counter.getCount(), 0u);
    }

    EXPECT_EQ (buffer.getCapacity(), 512);
    EXPECT_EQ (buffer.getData(), storage);

    buffer.setSize (256);
    buffer.setSize (1024);
    EXPECT_EQ (buffer.getSize(), 1024);
    EXPECT_EQ (buffer.getCapacity(), 1024);
    EXPECT_TRUE (isAligned (buffer.getData()));
}

TEST (SSE2Buffer, GrowingKeepsTheFramesInUse)
{
    SSE2Buffer buffer (5);
    fillRamp (buffer);
    // Three frames are in use when the storage grows, so only these have to survive; frames 3 and
    // 4 are not checked.
    buffer.setSizeKeepingContents (3);
    buffer.setSizeKeepingContents (40);

    EXPECT_EQ (buffer.getCapacity(), 40);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (buffer[i].lane0(), i);
        EXPECT_EQ (buffer[i].lane1(), -i);
    }
}

TEST (SSE2Buffer, ClearSwapAndCopy)
{
    SSE2Buffer a (4), b (9);
    fillRamp (a);
    b.clear();

    auto* storageA = a.getData();
    a.swapWith (b);
    EXPECT_EQ (a.getSize(), 9);
    EXPECT_EQ (b.getSize(), 4);
    EXPECT_EQ (b.getData(), storageA);
    EXPECT_EQ (a[8].lane1(), 0.0);

    // b holds four frames, so frame 4 of a still reads the zero from the clear.
    a.copyFrom (b);
    EXPECT_EQ (a[3].lane0(), 3.0);
    EXPECT_EQ (a[3].lane1(), -3.0);
    EXPECT_EQ (a[4].lane0(), 0.0);

    a.clear();
    for (int i = 0; i < a.getSize(); ++i)
        EXPECT_EQ (a[i].lane0() + a[i].lane1(), 0.0);

    SSE2Buffer moved (std::move (b));
    EXPECT_EQ (moved.getData(), storageA);
    EXPECT_EQ (b.getCapacity(), 0);
}

TEST (SSE2Buffer, FloatPairIsStoredRightChannelFirst)
{
    // These values are exact in binary, so the way to double and back can be compared with
    // equality. Right goes to lane 0, left to lane 1.
    const float left[] = { 0.25f, 1.0f };
    const float right[] = { -0.5f, 2.0f };
    SSE2Buffer buffer (2);
    buffer.copyFromChannels (left, right, 2);

    EXPECT_EQ (buffer.getDoubles()[0], -0.5);
    EXPECT_EQ (buffer.getDoubles()[1], 0.25);
    EXPECT_EQ (buffer.getDoubles()[2], 2.0);

    float leftBack[2] = {}, rightBack[2] = {};
    buffer.copyToChannels (leftBack, rightBack, 2);
    EXPECT_EQ (leftBack[0], 0.25f);
    EXPECT_EQ (rightBack[0], -0.5f);
    EXPECT_EQ (leftBack[1], 1.0f);
    EXPECT_EQ (rightBack[1], 2.0f);
}

// The portable form must give exactly what the SSE2 form gives, special values included.
TEST (TwoLane, ScalarFormMatchesTheVectorFormBitForBit)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> value (-1.0e3, 1.0e3);
    const double specials[] = { 0.0, -0.0, 1.0e-310, std::numeric_limits<double>::infinity(), std::nan ("") };

    // Equality would reject NaN against itself and accept 0.0 for -0.0; comparing bytes does
    // neither.
    auto same = [] (double x, double y)
    { return std::memcmp (&x, &y, sizeof (double)) == 0; };

    for (int i = 0; i < 2000; ++i)
    {
        // The first 25 rounds pair every special with every special in lane 0: round 7 takes
        // 1.0e-310 with -0.0.
        const double a0 = i < 25 ? specials[i % 5] : value (random), a1 = value (random);
        const double b0 = i < 25 ? specials[i / 5] : value (random), b1 = value (random);
        const TwoLane a (a0, a1), b (b0, b1);
        const TwoLaneScalar sa (a0, a1), sb (b0, b1);

        const std::pair<TwoLane, TwoLaneScalar> results[] = {
            { a + b, sa + sb },
            { a - b, sa - sb },
            { a * b, sa * sb },
            { a / b, sa / sb },
            { -a, -sa },
            { TwoLane::min (a, b), TwoLaneScalar::min (sa, sb) },
            { TwoLane::max (a, b), TwoLaneScalar::max (sa, sb) },
            { TwoLane::abs (a), TwoLaneScalar::abs (sa) },
            { TwoLane::sqrt (a), TwoLaneScalar::sqrt (sa) },
        };

        for (auto& [vector, scalar] : results)
        {
            EXPECT_TRUE (same (vector.lane0(), scalar.lane0())) << a0 << " " << b0;
            EXPECT_TRUE (same (vector.lane1(), scalar.lane1())) << a1 << " " << b1;
        }
    }
}
