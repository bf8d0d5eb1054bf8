#pragma once

#include "framework/dsp/SpectralTransformer.h"
#include "framework/dsp/filters/Filter.h"
#include "framework/fx/EQBand.h"
#include "framework/fx/EQBandFilterState.h"
#include "framework/fx/EQbandFactory.h"
#include "framework/model/DBParameter.h"
#include "framework/model/OnOffParameter.h"
#include "modules/eq/Dependency.h"
#include "modules/eq/StripComp.h"

#include <cmath>
#include <complex>

class EQScene;
class EQScenes;

/** One band of an EQ scene: the EQ band with minimum- or linear-phase filtering, channel modes,
    the Butterworth designs for types 8 to 10, and dynamics: a level detector on its own input, the
    EQ's side chain or another EQ's signal, optionally band-passed by a detector band, decides how
    much of the filter sounds. */
class EQSceneBand : public EQBand,
                    public SpectralTransformer::Source,
                    public ParameterTextReader,
                    public Dependency
{
public:
    explicit EQSceneBand (bool withBandPassDetector);
    ~EQSceneBand() override;

    /** Copies a default band's attributes into this one. */
    void resetToDefaults (VraktHistory* history);

    //==============================================================================
    void attachToScene (EQScene* scene);
    EQScene* getScene() const { return scene.get(); }

    bool isLinearPhase() const noexcept { return linearPhase.getValue() != 0.0; }
    bool isDynamicActive() const noexcept { return ratio.getValue() != 0.0 && ! bypassDynamics.isOn(); }

    /** A low, high or band pass has no gain of its own: its gain value sets the resonance. */
    bool isGainResonance() const noexcept
    {
        const auto t = getCurrentType();
        return t == (int) BandType::lowPass || t == (int) BandType::highPass || t == (int) BandType::bandPass;
    }
    bool runsOwnTransformer() const noexcept { return (isLinearPhase() && isDynamicActive()) || tail; }
    bool hasLinearPhaseTail() const noexcept { return tail; }
    /** Whether the tail has rendered the transformer's delay and a frame since it began. */
    bool hasTailPlayed() const noexcept;
    /** Ends a tail that has played: a band out of the list stops rendering, and a transformer no
        longer in use stops. True when there was a tail. */
    bool finishTail();
    /** The tail starts counting its frames, and the scene watches for its end. */
    void beginTail();

    /** The own transformer's delay while it runs for linear phase or its tail, else 0. */
    int getLatencySamples() const;
    /** The delay the band gives once prepared for frames at factor x its EQ's host rate: known
        before the first preparation, as a host asks for it after a state. */
    int getLatencySamplesAtFactor (int factor) const;

    void setShown (bool shouldBeShown);
    bool isShown() const noexcept { return shown; }
    void setAuxiliary (bool shouldBeAuxiliary);
    bool isAuxiliary() const noexcept { return auxiliary; }

    //==============================================================================
    /** One oversampled block in place, on the audio thread under the scene lock. */
    void processSceneBlock (SSE2Buffer& block) noexcept;

    /** The band's filter from in into out (sized by the caller); linear phase takes the transformer. */
    void filterBlock (SSE2Buffer& in, SSE2Buffer& out) noexcept;

    /** The transformer and the dry delay: out filtered, in replaced by itself delayed as much. */
    void processLinearPhase (SSE2Buffer& in, SSE2Buffer& out) noexcept;

    /** Whether this block mixes dry and filtered by the detector: dynamics active on a gain that
        is not 0 dB. */
    bool appliesDynamicMix() const noexcept;

    /** The dynamic mix of block (dry, replaced by the result) and the filtered buffer. */
    void processDynamics (SSE2Buffer& block) noexcept;

    /** Sizes the work buffers for blocks of up to numFrames, so that processing never allocates. */
    void reserveFrames (int numFrames);

    //==============================================================================
    /** The response of this band and the static linear-phase bands after it in the list: the
        run of bands that its transformer filters. */
    void fillSpectralResponse (SSE2Buffer& leftRightGains, SSE2Buffer& sideMidGains) override;

    double getMagnitudeAt (double hz) const override;
    /** The band's complex response at hz as it sounds: the design's or the biquad's, or for a
        linear-phase band its magnitude, as the transformer adds no phase but its delay. */
    std::complex<double> getResponseAt (double hz) const;
    /** The band's curve in graph units at a horizontal graph position; with dynamics, the gain that
        the last dynamic weight makes heard. */
    double getDisplayResponse (double position, bool withDynamics) const;
    /** The dynamic mix's law: the share of the filtered signal that lets a share (0..1) of the
        band's gain be heard, in dB, where the filter has its gain, for the types whose gain is a
        level; the others mix the share itself. */
    struct DynamicMix
    {
        DynamicMix (int type, double gainDb) noexcept;
        double weightFor (double share) const noexcept { return inDecibels ? std::expm1 (share * logGain) / expm1Gain : share; }

        bool inDecibels = false;
        double logGain = 0.0, expm1Gain = 1.0;
    };
    /** The gain text is in dB: a fraction of the scene's gain range. */
    double getValueFromText (const Parameter& p, const juce::String& text) const override;

    //==============================================================================
    double getEffectiveQ() const override;
    double getGainRange() const override;
    double getMinFrequency() const override;
    double getMaxFrequency() const override;
    bool isAudible() const override;
    bool usesBiquadPath() const override { return getCurrentType() <= (int) BandType::gain; }
    /** Whether the scene's "view" switch of the band's channel is on. */
    bool isShownInView() const;
    void audibilityChanged() override;

    void recalculate (Parameter& changed) override { recalculateFor (&changed); }
    void recalculate() override { recalculateFor (nullptr); }

    /** The element's rate is the rate of the scene's frames, whatever the band's own samplers say:
        their notifications are ignored. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void oversampledRateChanged (double oversampledRate) override;
    /** The rate change proper: state, design, transformer sizes, then a recalculation. */
    void setBandRate (double rate);
    double getBandRate() const noexcept { return bandRate; }
    /** The rate the band's curves are designed at: its own once prepared, before that the
        coefficients' display rate, so an unprepared band still shows its true response. */
    double designRate() const noexcept { return bandRate > 0.0 ? bandRate : getCoefficientSampleRate(); }

    /** Told by the scene as the band joins and leaves its list. */
    void setInSceneList (bool isInList);

    /** Into the front of the scene's trash, where the scene's next new band comes from. */
    void removeFromScene (VraktHistory* history);
    void removeWithUndo (VraktHistory* history) override { removeFromScene (history); }

    /** The band's row and editor come from the EQ's editor; null until it is installed. */
    std::unique_ptr<juce::Component> createListComponent() override;
    std::unique_ptr<juce::Component> createEditor (juce::Component* current) override;
    using EQBand::createEditor;

    //==============================================================================
    void setBandPassDetector (bool on);
    bool hasBandPassDetector() const noexcept { return detector != nullptr; }
    EQSceneBand* getBandPassDetector() const noexcept { return detector.get(); }
    void setExternalSideChain (bool on);
    bool usesExternalSideChain() const noexcept { return externalSideChain.load (std::memory_order_relaxed); }
    void setSideChainSourceName (const juce::String& name);
    const juce::String& getSideChainSourceName() const noexcept { return sideChainSourceName; }
    /** The registered EQ that "sidechainsource" names, kept as a weak reference until the name
        changes; null without a name or when no registered EQ has it. */
    EQScenes* getSideChainSource();

    /** Ends the glide towards the current design: the next block starts there (a host's state). */
    void settleGlide();

    /** True for the band itself and for the registered EQ its side chain names. */
    bool dependsOn (Dependency* other) override;

    void writeSubclassAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    //==============================================================================
    SimpleParameter& getLinearPhaseParameter() noexcept { return linearPhase; }
    OnOffParameter& getBypassDynamicsParameter() noexcept { return bypassDynamics; }
    PercentageParameter& getRatioParameter() noexcept { return ratio; }
    SimpleParameter& getBoostRatioParameter() noexcept { return boostRatio; }
    DBParameter& getRangeParameter() noexcept { return range; }
    StripComp& getStrip() noexcept { return strip; }
    SpectralTransformer& getTransformer() noexcept { return transformer; }
    /** Switches the own transformer; the audio thread reads the state from a flag of the band's. */
    void setTransformerActive (bool on);
    bool isTransformerActive() const noexcept { return transformerOn.load (std::memory_order_acquire); }
    const SSE2Buffer& getDryDelayRing() const noexcept { return dryRing; }
    const SSE2Buffer& getSideChainDelayRing() const noexcept { return sideChainRing; }

    /** The last dynamic weight, (1, 1) until the dynamics ran. */
    TwoLane getDynamicWeight() const noexcept { return TwoLane (weight[0].load (std::memory_order_relaxed), weight[1].load (std::memory_order_relaxed)); }

private:
    void recalculateFor (Parameter* changed);
    /** The detector band narrows the detection by the band's own Q where the band has one. */
    void followWithDetector();
    /** The own transformer's order at that factor: the same time span as the EQ's transformer. */
    int getTransformerOrderFor (int factor) const;
    /** Builds the design for the current type aside and swaps it in under the lock. */
    void rebuildDesign();
    /** rebuildDesign, after the lock of a control's edit when there is one. */
    void rebuildDesignAfterEdit();
    /** A linear-phase band's transformer response (with active dynamics) and its delay rings; a
        stopped transformer of any other band starts afresh. */
    void makeLinearPhaseParts();
    void setDesignParameters();
    /** The scene's lock, or the band's own without a scene. */
    juce::CriticalSection& getBandLock() const;
    bool isInSceneList() const;

    void filterInline (SSE2Buffer& frames) noexcept;
    /** Fills the detector buffer with n frames of this block's detection signal: the EQ's side
        chain, another EQ's held block or the band's input. True for the side chain. */
    bool fillDetector (const SSE2Buffer& block, int n) noexcept;
    /** Resizes a delay ring to the transformer's latency, made aside and swapped in. */
    void resizeRing (SSE2Buffer& ring, int& index, int latency);

    SimpleParameter linearPhase { "linearPhase", 0.0, 1.0, 0.0 };
    OnOffParameter bypassDynamics { "bypassDynamics", false };
    PercentageParameter ratio { "ratio", 0.0, -1.0, 1.0 };
    SimpleParameter boostRatio { "boostRatio", -2.0, 2.0, 0.0 };
    DBParameter range { "range", -50.0, 50.0, 0.0 };
    StripComp strip;

    bool shown = true;
    // Whether the band is in its scene's list, kept by the scene: blocks read it, not the list.
    std::atomic<bool> auxiliary { false }, tail { false }, transformerOn { false }, inSceneList { false };
    std::atomic<int> channelChoice { 0 }, processingType { 0 }, tailFrames { 0 };
    int designType = -1;

    SpectralTransformer transformer { 13 };
    std::unique_ptr<Dsp::Filter> design;
    EQBandFilterState filterState { nullptr };
    TwoLane x1 { 0.0 }, x2 { 0.0 }, y1 { 0.0 }, y2 { 0.0 };
    double smoothedA = 1.0, smoothedW = 0.0, smoothedX = 1.0;

    SSE2Buffer dryRing, sideChainRing;
    int dryIndex = 0, sideChainIndex = 0;
    // Frames fed to the transformer since its last hop boundary: the frame that completes a hop is
    // always fed alone, so the delay never depends on where a block boundary falls.
    int fedInHop = 0;
    SSE2Buffer chunk;
    SSE2Buffer filtered, detection, envelope;
    // The last frame's mix weight, which the display reads while blocks run.
    std::atomic<double> weight[2] { { 1.0 }, { 1.0 } };
    double bandRate = 0.0;
    int reservedFrames = 0;

    std::unique_ptr<EQSceneBand> detector;
    // A detector's Q, taken from the band it serves; 0 where that band has none.
    double followedQ = 0.0;
    std::atomic<bool> externalSideChain { false };
    juce::String sideChainSourceName;
    bool hasSideChainSource = false;
    juce::WeakReference<EQScenes> sideChainSource;

    juce::WeakReference<EQScene> scene;
    mutable juce::CriticalSection localLock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EQSceneBand)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQSceneBand)
};

/** Makes the bands of a scene; a band made for the user asks for its type at once. */
class EQSceneBandFactory : public EQbandFactory
{
public:
    EQSceneBandFactory();
    ~EQSceneBandFactory() override;

    std::unique_ptr<XmlAbleFactoryProduct> createNewProduct (const juce::XmlElement* state) override;

    /** A new band with its detector; unless quiet, the type menu is shown. */
    std::unique_ptr<EQSceneBand> createBand (bool quiet);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQSceneBandFactory)
};
