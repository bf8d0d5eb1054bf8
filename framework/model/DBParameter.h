#pragma once

#include "framework/model/SimpleParameter.h"

#include <atomic>

/** A level in dB; the audio code reads its linear gain, which modulation scales. */
class DBParameter : public SimpleParameter
{
public:
    DBParameter (const juce::String& name, double minimumDb, double maximumDb, double defaultDb);

    /** 10 ^ (dB / 20), safe to read from the audio thread. */
    double getLinearGain() const noexcept { return linearGain.load (std::memory_order_relaxed); }

    void setProcessingValue (double v) override;
    juce::String getValueText (const Parameter& p) const override;
    double getValueFromText (const Parameter& p, const juce::String& text) const override;

private:
    std::atomic<double> linearGain { 1.0 };
};
