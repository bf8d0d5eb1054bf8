#pragma once

#include "framework/model/DBParameter.h"

class BiquadPeakEQCoeffs;

/** The filter type of an EQ band, as stored and as the coefficients switch on it. */
enum class BandType
{
    peak = 0,
    lowShelf = 1,
    highShelf = 2,
    bandPass = 3,
    lowPass = 4,
    highPass = 5,
    notch = 6,
    gain = 7,
    highPass18dB = 8,
    highPass6dB = 9,
    lowPass6dB = 10
};

/** A band's width, held as -log10 of its Q (-2 to 2, Q 100 to 0.01). */
class BiquadWidthParameter final : public SimpleParameter
{
public:
    /** The owner (it may be null) names the parameter and registers itself as its recalculator
        once all its parameters exist. */
    explicit BiquadWidthParameter (BiquadPeakEQCoeffs* owner);

    double getQ() const noexcept { return q.load (std::memory_order_relaxed); }

    void setProcessingValue (double v) override;
    juce::String getName() const override;
    juce::String getValueText (const Parameter& p) const override;
    /** Q, clamped to 0.01 ... 100. */
    double getValueFromText (const Parameter& p, const juce::String& text) const override;

private:
    BiquadPeakEQCoeffs* const owner;
    std::atomic<double> q { 1.0 };
};

/** A band's centre or corner frequency: the normalised position on the owner's logarithmic
    frequency axis, written to documents in Hz so that it survives a change of the axis. */
class BiquadFrequencyParameter final : public SimpleParameter
{
    VRAKT_XMLABLE (BiquadFrequencyParameter)

    explicit BiquadFrequencyParameter (BiquadPeakEQCoeffs* owner);

    virtual double getFrequencyRatio() const;
    virtual double getMinFrequency() const;
    virtual double getMaxFrequency() const;
    /** Stores the rate, derives the angular frequency again and sends a change message. */
    virtual void setSampleRate (double rate);
    virtual double getFrequencyHz() const;

    /** Radians per sample of the current value; 0 until a sample rate is known. */
    double getAngularFrequency() const noexcept { return angularFrequency.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate; }

    /** The normalised position of a frequency in Hz (not clamped). */
    double hzToNormalised (double hz) const;

    void setProcessingValue (double v) override;
    juce::String getName() const override;
    juce::String getValueText (const Parameter& p) const override;
    /** Typed text is a number of Hz. */
    double getValueFromText (const Parameter& p, const juce::String& text) const override;

    /** The base's element with "absolute" 1 and "value" in Hz. */
    std::unique_ptr<juce::XmlElement> createXml (const juce::String& suffix, int flags) const override;
    /** An "absolute" element's value is read as Hz and only as Hz; others as positions. */
    void readFromXml (const juce::XmlElement& parent, int flags, juce::UndoManager* undoManager, const juce::String& suffix) override;
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

private:
    double hzOf (double normalised) const;
    /** Radians per sample of a position at the current range and rate. */
    double angleOf (double normalised);
    /** Turns an "absolute" element's Hz value into its position, so that the base reads it once. */
    void convertStoredHz (juce::XmlElement& element) const;

    BiquadPeakEQCoeffs* const owner;
    double sampleRate = 0.0;
    std::atomic<double> angularFrequency { 0.0 };

    /** The logarithms of the position's mapping with the range and rate they were taken for, read by
        any thread without a lock (a reader that meets a write takes the logarithms itself). */
    class AngleMapping
    {
    public:
        bool read (double minHz, double maxHz, double rate, double& logRatio, double& logTopAngle) const noexcept
        {
            const auto before = version.load (std::memory_order_acquire);
            const bool same = keys[0].load (std::memory_order_relaxed) == minHz && keys[1].load (std::memory_order_relaxed) == maxHz
                              && keys[2].load (std::memory_order_relaxed) == rate;
            logRatio = logs[0].load (std::memory_order_relaxed);
            logTopAngle = logs[1].load (std::memory_order_relaxed);
            std::atomic_thread_fence (std::memory_order_acquire);
            return same && (before & 1u) == 0 && version.load (std::memory_order_relaxed) == before;
        }

        void write (double minHz, double maxHz, double rate, double logRatio, double logTopAngle) noexcept;

    private:
        std::atomic<unsigned> version { 0 };
        std::atomic<double> keys[3] { { 0.0 }, { 0.0 }, { 0.0 } };
        std::atomic<double> logs[2] { { 0.0 }, { 0.0 } };
        juce::SpinLock writeLock;
    };
    AngleMapping angleMapping;
};

/** A band's gain as a fraction (-1 to 1) of the owner's gain range; text shows and reads dB. */
class BiquadGainParameter final : public DBParameter
{
public:
    explicit BiquadGainParameter (BiquadPeakEQCoeffs* owner);

    juce::String getName() const override;
    juce::String getValueText (const Parameter& p) const override;
    double getValueFromText (const Parameter& p, const juce::String& text) const override;

private:
    double getGainRange() const;

    BiquadPeakEQCoeffs* const owner;
};

/** A band's filter type: one of the eleven band types, offered in menu order. */
class BandTypeParameter final : public SimpleParameter
{
public:
    explicit BandTypeParameter (BiquadPeakEQCoeffs* owner);

    juce::String getName() const override;

    /** An ownerless instance that only offers the type menu; it lives until the process ends. */
    static BandTypeParameter& getSharedInstance();

    /** Shows the type menu; the chosen type, or -1 when the menu is dismissed. */
    static int chooseTypeFromMenu();

private:
    BiquadPeakEQCoeffs* const owner;
};
