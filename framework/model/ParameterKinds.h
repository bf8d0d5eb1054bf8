#pragma once

#include "framework/model/SimpleParameter.h"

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

/** A switch with the options "off" (0) and "on" (1). */
class OnOffParameter : public SimpleParameter
{
public:
    OnOffParameter (const juce::String& name, bool on);

    bool isOn() const { return getValue() > 0.0; }
};

/** A stereo position from -1 (left) to 1 (right), centred by default. */
class PanParameter : public SimpleParameter
{
public:
    explicit PanParameter (const juce::String& name);
};

/** A fraction shown and typed as a percentage. Note the order: default first, then the range. */
class PercentageParameter : public SimpleParameter
{
public:
    PercentageParameter (const juce::String& name, double defaultValue, double minimum, double maximum);

    juce::String getValueText (const Parameter& p) const override;
    double getValueFromText (const Parameter& p, const juce::String& text) const override;
};

/** A compression ratio r stored as 1 - 1/r in 0..1 and shown as "r:1". */
class RatioParameter : public SimpleParameter
{
public:
    RatioParameter (const juce::String& name, double defaultValue);

    juce::String getValueText (const Parameter& p) const override;
    double getValueFromText (const Parameter& p, const juce::String& text) const override;
};

/** An integer choice with one option per step, named by Roman numerals or decimal digits. */
class SteppedParameter : public SimpleParameter
{
public:
    SteppedParameter (const juce::String& name, int minimum, int maximum, int defaultValue, bool romanNumerals);

    juce::String getValueText (const Parameter& p) const override;
    /** A Roman numeral, else the text's leading integer. */
    double getValueFromText (const Parameter& p, const juce::String& text) const override;

    /** The Roman numeral of a positive number; empty for 0 and below. */
    static juce::String toRoman (int n);

    /** Reads I, V, X, L, C, D and M in either case, non-canonical forms included (IIII, IC); throws
        std::invalid_argument ("bad roman format") at any other character. */
    static int fromRoman (const juce::String& text);
};

/** The channel a band or meter works on: "all" 0, "left" 1, "right" 2, "mid" 3, "side" 4. */
class TargetChannelParameter : public SimpleParameter
{
public:
    TargetChannelParameter();

    /** Kept equal to the rounded value by the owner's recalculation; read by the audio thread. */
    int getChannel() const noexcept { return channel.load (std::memory_order_relaxed); }
    void setChannel (int newChannel) noexcept { channel.store (newChannel, std::memory_order_relaxed); }

private:
    std::atomic<int> channel { 0 };
};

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
