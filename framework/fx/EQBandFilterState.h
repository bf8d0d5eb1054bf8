#pragma once

#include "framework/fx/EQBand.h"

/** A band's filter history and the values a smoothed band filter moves towards, kept by the code
    that runs a filter of its own for a band (it calls reset or setBand when the band changes). */
class EQBandFilterState final
{
public:
    /** Null binds nothing. */
    explicit EQBandFilterState (EQBand* band);
    ~EQBandFilterState();

    /** Binding the band already bound keeps the history; binding null keeps it too. */
    void setBand (EQBand* band);
    EQBand* getBand() const noexcept { return band; }

    /** Clears the history and takes the band's targets again, when a band is bound. */
    void reset();

    /** Frames 0 to 5 of the history, the filter's biquad history. */
    TwoLane* frames[6];
    /** Lane 0 the gain factor, lane 1 the angular frequency. */
    TwoLane smoothedGainAndFrequency { 1.0, 0.0 };
    double smoothedWidth = 1.0;
    SSE2Buffer history { 8 };
    /** The smoothing's target weight and previous-value weight, from DeZipper. */
    double targetWeight = 0.0, previousWeight = 1.0;

private:
    void copyTargets();

    EQBand* band = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQBandFilterState)
};
