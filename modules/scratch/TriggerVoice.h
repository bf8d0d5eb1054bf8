#pragma once

#include "framework/dsp/TwoLane.h"
#include "framework/fx/DeZipper.h"

/** The one-shot that the trigger key fires over the playback region: it starts at standstill, runs up to
    its playback speed with the attack smoothing and fades in and out with its envelope. Audio thread
    only, allocation-free. */
class TriggerVoice final
{
public:
    TriggerVoice();
    ~TriggerVoice();

    /** The rate smoother's speed for an attack time B at the processing rate: none at B = 0, a time
        constant of about half a second at B = 1. */
    static double rateSpeedFor (double attack, double processingRate) noexcept;

    /** Restarts at startFrame at rate 0, heading for rateTarget sample frames per output frame, and
        sounds until endFrame; both are kept within the sample's length frames. */
    void start (double startFrame, double endFrame, int length, double rateTarget, double rateSpeed) noexcept;

    /** The envelope heads for 0; the voice keeps moving. */
    void release() noexcept;

    /** Silent at once, as when the sample it plays is gone. */
    void stop() noexcept;

    /** Adds numFrames frames of the voice into out, reading the sample's two channels, of which the
        voice never reads past length frames plus the four-point read's three. */
    void render (TwoLane* out, int numFrames, const float* left, const float* right, int length) noexcept;

    double getPosition() const noexcept { return position; }
    double getEnd() const noexcept { return end; }
    double getRate() const noexcept { return rate.getValue(); }
    double getEnvelope() const noexcept { return envelope.getValue(); }

private:
    DeZipper envelope, rate;
    double rateWeight = 0.0;
    double position = 0.0, end = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggerVoice)
};
