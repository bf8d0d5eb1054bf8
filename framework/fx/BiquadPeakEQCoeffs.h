#pragma once

#include "framework/fx/EQBandParameters.h"
#include "framework/model/PercentageParameter.h"

#include <atomic>
#include <limits>

/** One second-order section divided by its a0, with the gain factor, working width and angle it
    was built from. */
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double gainFactor = 1.0;
    double width = 1.0;
    double angularFrequency = 0.0;
};

/** The coefficient engine of one EQ band: owns the band's type, gain, frequency and width and
    recomputes its cookbook section whenever one of them or the rate changes. */
class BiquadPeakEQCoeffs : public ParamaterRecalculator, public virtual SimpleNamableObject
{
public:
    explicit BiquadPeakEQCoeffs (int initialType);
    ~BiquadPeakEQCoeffs() override;

    void recalculate (Parameter&) override { recalculate(); }
    /** Recomputes and publishes the section for the current type. */
    virtual void recalculate();

    /** Linear magnitude of the stored section at a frequency. */
    virtual double getMagnitudeAt (double hz) const;
    /** The gain value times the gain range. */
    virtual double getGainDb() const;
    /** The cookbook A, 10 ^ (dB / 40). */
    virtual double getGainFactor() const;
    virtual double getMinFrequency() const { return 20.0; }
    virtual double getMaxFrequency() const { return 20000.0; }
    virtual void updateParameterIcons();
    /** The dB that the gain value 1 stands for. */
    virtual double getGainRange() const { return 15.0; }
    virtual double getQ() const { return widthParameter.getQ(); }

    /** Rate of the coefficients; the frequency parameter follows it. */
    void setSampleRate (double rate);

    /** The rate a band is designed at until it is given its own: the last rate any band was given
        in this process, else 48 kHz. So a graph opened before the host prepares draws true curves. */
    static double getDisplayRate() noexcept;
    double getCoefficientSampleRate() const noexcept { return sampleRate; }

    /** Sets the type parameter when the type differs from the current one. */
    void setType (int type, juce::UndoManager* undoManager);
    int getCurrentType() const noexcept { return currentType; }

    /** The cookbook section of a type 0-7 from its gain factor A, angle and width term (the Q, or
        for the shelves the term whose product with sin w is 2 sqrt (A) alpha), divided by a0. */
    static BiquadSection designSection (int type, double gainFactor, double angularFrequency, double width) noexcept;
    /** The same with the cosine and sine of the angle already taken. */
    static BiquadSection designSection (int type, double gainFactor, double angularFrequency, double cosine, double sine, double width) noexcept;

    /** 20 log10 of a linear value; -1000 for anything below 9e-51. */
    static double toDecibels (double linear);

    /** The section last computed, for the message thread's queries. */
    const BiquadSection& getSection() const noexcept { return latest; }

    /** The newest published section, whole: for the one thread that filters with it, once per block.
        The reference stays valid until that thread's next call. */
    const BiquadSection& getSectionForProcessing() noexcept;

    BandTypeParameter& getTypeParameter() noexcept { return typeParameter; }
    BiquadGainParameter& getGainParameter() noexcept { return gainParameter; }
    BiquadFrequencyParameter& getFrequencyParameter() noexcept { return frequencyParameter; }
    BiquadWidthParameter& getWidthParameter() noexcept { return widthParameter; }
    PercentageParameter& getMixParameter() noexcept { return mix; }
    const BandTypeParameter& getTypeParameter() const noexcept { return typeParameter; }
    const BiquadGainParameter& getGainParameter() const noexcept { return gainParameter; }
    const BiquadFrequencyParameter& getFrequencyParameter() const noexcept { return frequencyParameter; }
    const BiquadWidthParameter& getWidthParameter() const noexcept { return widthParameter; }

private:
    /** Three sections handed from the writers to the one reader without a lock on the reader's side. */
    class SectionExchange
    {
    public:
        void publish (const BiquadSection& section) noexcept;
        const BiquadSection& acquire() noexcept;

    private:
        static constexpr int freshFlag = 4, indexMask = 3;

        BiquadSection slots[3];
        int back = 0;
        std::atomic<int> pending { 1 };
        int front = 2;
        juce::SpinLock writeLock;
    };

    void setIconIfChanged (Parameter& p, const char* icon);
    /** 10 ^ (dB / 40), computed again only when the gain changed. */
    double amplitudeOf (double gainDb) noexcept;
    /** The type parameter's value rounded, rounded again only when the value changed. */
    void updateCurrentType() noexcept;

    int currentType = 0;
    int iconsType = -1;
    BandTypeParameter typeParameter { this };
    BiquadGainParameter gainParameter { this };
    BiquadFrequencyParameter frequencyParameter { this };
    BiquadWidthParameter widthParameter { this };
    PercentageParameter mix { "mix", 1.0, 0.0, 1.0 };
    double sampleRate = 0.0;
    BiquadSection latest;
    SectionExchange exchange;
    double amplitudeGainDb = 0.0, amplitude = 1.0;
    double typeValue = std::numeric_limits<double>::quiet_NaN();
    double trigAngle = std::numeric_limits<double>::quiet_NaN(), trigCosine = 1.0, trigSine = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BiquadPeakEQCoeffs)
};
