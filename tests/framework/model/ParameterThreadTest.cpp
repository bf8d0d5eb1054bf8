#include "framework/model/ParameterKinds.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

// The audio thread reads processing values while the message thread sets parameters; run this
// under the ThreadSanitizer build (-DSANITIZE=thread) to see that no read races with a write.
TEST (ParameterThreads, TheAudioThreadReadsOnlyWholeProcessingValues)
{
    DBParameter gain ("gain", -24, 24, 0);
    TunParameter tun;
    PercentageParameter mix ("mix", 1, 0, 1);
    TargetChannelParameter chan;

    std::atomic<bool> running { true };
    std::atomic<int> reads { 0 };
    bool allValid = true;

    auto readLikeTheAudioThread = [&]
    {
        while (running.load())
        {
            const double db = 20.0 * std::log10 (gain.getLinearGain());
            const double semitones = 12.0 * std::log2 (tun.getPitchRatio());
            const float m = mix.getProcessingValue();
            const int c = chan.getChannel();

            // Only values some set produced: whole dB steps, whole semitones, 0 or 1, channel 0 or 3.
            allValid = allValid && std::abs (db - std::round (db)) < 1e-9 && gain.getProcessingValue() > 0.0f
                       && std::abs (semitones - std::round (semitones)) < 1e-9 && (m == 0.0f || m == 1.0f)
                       && (c == 0 || c == 3);
            reads.fetch_add (1);
        }
    };

    std::thread audio (readLikeTheAudioThread);

    for (int i = 0; i < 20000 || reads.load() < 100; ++i)
    {
        gain.setValue (i % 49 - 24, nullptr, {}, true);
        tun.setValue (i % 97 - 48, nullptr, {}, true);
        mix.setValue (i % 2, nullptr, {}, true);
        chan.setChannel ((i % 2) * 3);
    }

    running = false;
    audio.join();

    EXPECT_TRUE (allValid);
    EXPECT_GE (reads.load(), 100);
}
