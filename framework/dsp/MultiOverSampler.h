#pragma once

#include "framework/model/AudioThreadLocks.h"
#include "framework/model/NamedObject.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/PropertySource.h"
#include "framework/model/SimpleParameter.h"
#include "framework/model/XmlAble.h"

/** The oversampling settings of one processing block: they give the integer factor for the host rate and
    tell listeners the oversampled rate that results. */
class MultiOverSampler : public XmlAble, public PropertySource, public ParameterListener, public SimpleNamableObject
{
    VRAKT_XMLABLE (MultiOverSampler)

    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    enum OversamplingFilterType
    {
        polyphase = 0, // cascade of half-band IIR stages, no latency reported
        linearphase = 1, // windowed-sinc FIR, tapsPerPhase host samples of latency
    };

    /** Told the oversampled rate (effective factor x effective host rate) whenever the factor or rate changes. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void oversampledRateChanged (double oversampledRate) = 0;
        virtual void oversamplerChanged() {}
    };

    /** What the factor rule gives for a set of values: all that a renderer designs its filters for. */
    struct Settings
    {
        int stages = 0, factor = 1, filterType = linearphase;
        double hostRate = 0.0;

        bool operator== (const Settings& other) const noexcept
        {
            return stages == other.stages && factor == other.factor && filterType == other.filterType && hostRate == other.hostRate;
        }
        bool operator!= (const Settings& other) const noexcept { return ! operator== (other); }
    };

    /** The factor rule: stages from the ratio, raised until the rate reaches minRate, and a power of
        two for the half-band cascade. */
    static Settings computeSettings (double ratio, double filterType, double minRate, double hostRate, bool hostRateRefused = false);

    /** The settings in force: those the last factor change gave. */
    Settings getSettings() const;

    /** The settings that reading the element would give at the current host rate. */
    Settings getSettingsFor (const juce::XmlElement& element) const;

    class Renderer;

    explicit MultiOverSampler (int tapsPerPhase = 48);
    ~MultiOverSampler() override;

    /** Stores the host rate, re-runs the factor rule and notifies. A rate outside the supported range (or not
        finite) is refused: the sampler then does not oversample, reports a host rate of 0 and tells its
        listeners 0, so that owners can stay silent. */
    void setSampleRate (double newHostRate);

    /** Every rate a real host runs at lies in this range; only inside it is the factor rule applied. At its
        bottom the largest "minRate" gives a factor of 126 (128 in polyphase mode). */
    static constexpr double minimumHostRate = 8000.0;
    static constexpr double maximumHostRate = 768000.0;
    static bool isSupportedHostRate (double rate) noexcept { return rate >= minimumHostRate && rate <= maximumHostRate; }

    /** The most oversampled frames a block may need (block size x factor); owners check a block against it,
        in 64 bits, before they size anything. 64 MB of stereo frames. */
    static constexpr juce::int64 maxOversampledFrames = (juce::int64) 1 << 22;
    static bool fitsFrameBound (juce::int64 blockSize, juce::int64 factorToUse) noexcept
    {
        return blockSize >= 0 && factorToUse >= 1 && blockSize <= maxOversampledFrames / factorToUse;
    }

    /** Whether the last host rate given was refused. */
    bool isHostRateRefused() const noexcept { return hostRateRefused; }
    double getRefusedHostRate() const noexcept { return refusedHostRate; }

    /** Derives stages and factor from the parameters and the host rate, then notifies. */
    virtual void updateFactor();
    void parameterChanged (Parameter* source, juce::UndoManager* undoManager) override;

    int getFactor() const noexcept { return factor; }
    int getStages() const noexcept { return stages; }
    int getTapsPerPhase() const noexcept { return tapsPerPhase; }
    double getHostRate() const noexcept { return hostRate; }
    int getRatioIndex() const;
    virtual int getFilterType() const;

    /** Host-rate samples of delay of up- plus down-sampling. */
    int getLatencySamples() const noexcept;

    /** Owners hold it around every up- and down-sampling call; the sampler and its listeners hold it
        only to swap in what they made aside. Recursive. */
    juce::CriticalSection& getLock() noexcept { return lock; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** Follows other while "sync" is on (null stops following). Sends no notification. */
    void setSyncSource (MultiOverSampler* other);
    MultiOverSampler* getSyncSource() const noexcept { return syncSource.get(); }

    /** The sync source while it is alive and followed, else this sampler. */
    MultiOverSampler* getEffectiveSampler() noexcept;

    /** The rate listeners are told: the effective sampler's factor times its host rate. */
    double getOversampledRate() noexcept;

    /** Tells every listener the oversampled rate, without taking the lock. */
    void notifyListeners();

    juce::String getPropertySectionName() const override { return getName(); }
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;

    /** The parameters a property panel shows, in row order: "sync" (only while following a live sampler),
        "ratio", "type", "minRate". */
    juce::Array<Parameter*> getPropertyParameters();

    SimpleParameter ratio, type, minRate;
    OnOffParameter sync;

private:
    juce::CriticalSection lock;
    VRAKT_WATCH_AUDIO_LOCK (lock)

    // Serialises changes and their notifications; the audio thread never takes it.
    juce::CriticalSection changeLock;
    juce::Array<Listener*> listeners;
    bool reading = false;

    // Written under the lock; the message thread reads the latency they give without it.
    std::atomic<int> stages { 0 }, factor { 1 }, filterType { linearphase };
    const int tapsPerPhase;
    double hostRate = 0.0, refusedHostRate = 0.0;
    bool hostRateRefused = false;
    juce::WeakReference<MultiOverSampler> syncSource;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MultiOverSampler)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiOverSampler)
};
