/*
 * Starts a voice on a short sample, renders frames and reads back its rate, position and output.
 * No audio device takes part, because the tests pass in the sample pointers and the output buffer
 * themselves.
 */
#include "modules/scratch/TriggerVoice.h"

#include "ScratchTestSupport.h"

#include <gtest/gtest.h>

TEST (TriggerVoice, TheLongestAttackReachesItsSpeedWithATimeConstantOfHalfASecond)
{
    // Zero and negative attacks share the full weight 1.0.
    EXPECT_EQ (TriggerVoice::rateSpeedFor (0.0, 44100.0), 1.0);
    EXPECT_EQ (TriggerVoice::rateSpeedFor (-0.2, 44100.0), 1.0);

    const std::vector<float> silence (100000, 0.0f);

    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        TriggerVoice voice;
        voice.start (0.0, 90000.0, 90000, 1.0, TriggerVoice::rateSpeedFor (1.0, rate));

        // The smoother is stepped once per frame at its own 44.1 kHz weight.
        std::vector<TwoLane> out ((size_t) (rate * 0.5), TwoLane (0.0));
        voice.render (out.data(), (int) out.size(), silence.data(), silence.data(), 90000);
        // Half a second is one time constant, so the rate has gone 1 - 1/e, about 0.632, of the
        // way from 0 to 1.
        EXPECT_NEAR (voice.getRate(), 1.0 - std::exp (-1.0), 1.0e-3);
    }
}

TEST (TriggerVoice, PositionsStayOnTheSample)
{
    const auto samples = scratchtest::makeBuffer (2, 200, [] (int c, int)
                                                  { return c == 0 ? 0.25 : 0.5; });

    TriggerVoice voice;
    voice.start (-50.0, 1.0e9, 100, 1.0, 1.0);
    EXPECT_EQ (voice.getPosition(), 0.0);
    EXPECT_EQ (voice.getEnd(), 100.0);

    std::vector<TwoLane> out (300, TwoLane (0.0));
    voice.render (out.data(), 300, samples.getReadPointer (0), samples.getReadPointer (1), 100);
    EXPECT_EQ (voice.getPosition(), 100.0);
    // The second channel pointer comes out in lane 0, the first in lane 1.
    EXPECT_NEAR (out[99].lane0(), 0.5, 1.0e-3);
    EXPECT_NEAR (out[99].lane1(), 0.25, 1.0e-3);
    EXPECT_EQ (out[100].lane1(), 0.0);

    // Start and end both lie past the 100 samples, so nothing is left to play.
    voice.start (150.0, 120.0, 100, 1.0, 1.0);
    EXPECT_EQ (voice.getPosition(), voice.getEnd());
}
