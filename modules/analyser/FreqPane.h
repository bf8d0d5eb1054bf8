#pragma once

#include <juce_events/juce_events.h>

/** The axes behind an analyser or EQ curve: the grid frequencies of the user's frequency list, a
    logarithmic frequency axis given by its top frequency and span, and the level axis's dB span. */
class FreqPane : public virtual juce::ChangeBroadcaster
{
public:
    /** Reads the frequency list, writing the defaults file when there is none yet. */
    FreqPane();
    ~FreqPane() override;

    /** The highest frequency of the axis, in Hz. */
    virtual double getTopFrequency() const = 0;

    /** The dB span of the level axis. */
    virtual double getGainRange() const = 0;

    /** The ratio between the highest and the lowest frequency of the axis. */
    virtual double getFrequencySpan() const = 0;

    /** The frequency at axis position p (0 left, 1 right) as a fraction of the top frequency. */
    double positionToFraction (double p) const;

    /** The axis position of the frequency x times the top frequency. */
    double fractionToPosition (double x) const;

    /** The grid frequencies in Hz, in the order the list holds them. */
    const juce::Array<float>& getGridFrequencies() const noexcept { return gridFrequencies; }

    /** "frequency lists/default.xml" in the user's maker folder. */
    static juce::File getFrequencyListFile();

    /** The grid of a fresh list, lowest first. */
    static juce::Array<float> getDefaultFrequencies();

private:
    void loadFrequencyList();

    juce::Array<float> gridFrequencies;

    JUCE_DECLARE_WEAK_REFERENCEABLE (FreqPane)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FreqPane)
};
