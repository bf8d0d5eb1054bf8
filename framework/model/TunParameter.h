#pragma once

#include "framework/model/SimpleParameter.h"

#include <atomic>

/** A transposition of -48..48 semitones; the audio code reads its pitch ratio. */
class TunParameter : public SimpleParameter
{
public:
    TunParameter();

    /** 2 ^ (semitones / 12), safe to read from the audio thread. */
    double getPitchRatio() const noexcept { return pitchRatio.load (std::memory_order_relaxed); }

    void setProcessingValue (double v) override;

private:
    std::atomic<double> pitchRatio { 1.0 };
};
