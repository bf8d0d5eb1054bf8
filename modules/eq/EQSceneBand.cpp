#include "modules/eq/EQSceneBand.h"

#include "framework/dsp/filters/Butterworth.h"
#include "framework/dsp/filters/FilterDesign.h"
#include "framework/fx/DeZipper.h"
#include "framework/model/AudioThreadLocks.h"
#include "framework/model/EditorServices.h"
#include "framework/model/LockSource.h"
#include "framework/model/VraktHistory.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double convergence = 1e-8;

// Upright: an odd-order low cut must not turn its passband over, or a dynamic band cancels itself
// and a channel band puts the channels out of polarity.
using HighPass3 = Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::UprightHighPass<3>, 1>;
using HighPass1 = Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::UprightHighPass<1>, 1>;
using LowPass1 = Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::LowPass<1>, 1>;

std::unique_ptr<Dsp::Filter> makeDesign (int type, double rate)
{
    const int transition = (int) (rate * 0.01);

    switch ((BandType) type)
    {
        case BandType::highPass18dB:
            return std::make_unique<HighPass3> (transition);
        case BandType::highPass6dB:
            return std::make_unique<HighPass1> (transition);
        case BandType::lowPass6dB:
            return std::make_unique<LowPass1> (transition);
        default:
            return nullptr;
    }
}

bool isDesignType (int type) noexcept { return type >= (int) BandType::highPass18dB && type <= (int) BandType::lowPass6dB; }

} // namespace

EQSceneBand::EQSceneBand (bool withBandPassDetector)
{
    linearPhase.setDescription ("linear phase");
    linearPhase.setIconName ("phaseFlip");
    linearPhase.addOption (new ParameterOption ("minimal phase", "minphase", 0.0));
    linearPhase.addOption (new ParameterOption ("linear phase", "linphase", 1.0));
    bypassDynamics.setIconName ("dynamicsBypass");
    boostRatio.setDescription ("boost ratio");
    boostRatio.setIconName ("boostRatio");

    for (Parameter* p : { (Parameter*) &linearPhase, (Parameter*) &bypassDynamics, (Parameter*) &ratio, (Parameter*) &boostRatio, (Parameter*) &range })
        p->setRecalculator (this);

    getGainParameter().setTextReader (this);

    // The band's own keys: the names alone ("Q", "type", "boostRatio") are the EQ's defaults for new bands.
    const std::pair<Parameter*, const char*> helpKeys[] = {
        { &getFrequencyParameter(), "BandFrequency" }, { &getGainParameter(), "BandGain" }, { &getWidthParameter(), "BandWidth" },
        { &getTypeParameter(), "BandTypeControl" }, { &getChannelParameter(), "BandChannel" }, { &linearPhase, "LinearPhaseSwitch" },
        { &bypassDynamics, "DynamicBypass" }, { &range, "MakeupGain" }, { &ratio, "BandDynamicRatio" }, { &boostRatio, "BandBoostRatio" },
        { &strip.getThresholdParameter(), "BandDynamicThreshold" }
    };

    for (auto& [p, key] : helpKeys)
        p->setHelpKey (key);

    auto& list = getParameterList();

    for (Parameter* p : { (Parameter*) &linearPhase, (Parameter*) &bypassDynamics, (Parameter*) &boostRatio, (Parameter*) &strip.getThresholdParameter(), (Parameter*) &ratio, (Parameter*) &strip.getAttackParameter(), (Parameter*) &strip.getReleaseParameter(), (Parameter*) &range })
        list.addParameter (p);

    filterState.setBand (this);

    if (withBandPassDetector)
        setBandPassDetector (true);
}

EQSceneBand::~EQSceneBand()
{
    // The band's own parameters die before the base's list lets go of them.
    getParameterList().releaseAll();
    getGainParameter().setTextReader (nullptr);
    masterReference.clear();
}

void EQSceneBand::resetToDefaults (VraktHistory* history)
{
    EQSceneBand defaults (true);
    copyAttributesFrom (defaults, history, 1);
}

//==============================================================================
void EQSceneBand::attachToScene (EQScene* newScene)
{
    // Blocks read the scene while the band renders: a band attached again keeps it untouched.
    if (newScene == scene.get())
        return;

    auto params = getParameterList().getParameters();

    if (auto* old = scene.get())
        for (int i = params.size(); --i >= 0;)
            params.getUnchecked (i)->removeListener (old);

    scene = newScene;

    if (newScene != nullptr)
    {
        if (detector != nullptr)
            detector->attachToScene (newScene);

        for (int i = params.size(); --i >= 0;)
            params.getUnchecked (i)->addListener (newScene);
    }
}

juce::CriticalSection& EQSceneBand::getBandLock() const
{
    if (auto* s = scene.get())
        return s->getLock();

    return localLock;
}

bool EQSceneBand::isInSceneList() const
{
    return inSceneList.load (std::memory_order_acquire);
}

void EQSceneBand::setInSceneList (bool isInList)
{
    inSceneList.store (isInList, std::memory_order_release);
}

int EQSceneBand::getLatencySamples() const
{
    return (tail || isLinearPhase()) && isTransformerActive() ? transformer.getLatencySamples() : 0;
}

int EQSceneBand::getLatencySamplesAtFactor (int factor) const
{
    // Blocks reach the transformer a frame at a time at every hop boundary: block size 1.
    return (tail || isLinearPhase()) && isTransformerActive() ? SpectralTransformer::getLatencyFor (getTransformerOrderFor (factor), 1) : 0;
}

int EQSceneBand::getTransformerOrderFor (int factor) const
{
    int order = 13;

    if (auto* s = scene.get())
        if (auto* owner = s->getOwner())
            order = juce::roundToInt (owner->getTransformer().order.getValue()) + juce::roundToInt (std::log2 ((double) juce::jmax (1, factor)));

    return juce::jlimit (SpectralTransformer::minOrder, SpectralTransformer::maxOrder, order);
}

void EQSceneBand::setTransformerActive (bool on)
{
    // The workers start and stop, and the frames are made, outside the lock the audio thread holds
    // for a whole block: the transformer swaps them in under its own. A block meanwhile either
    // skips the transformer (still off) or finds it passing the block through (already off).
    const bool changed = transformer.isActive() != on;

    if (changed)
        VraktHistory::runOutsideRenderLock ([this, on]
                                            { transformer.setActive (on); });

    const juce::ScopedLock sl (getBandLock());

    if (changed)
        fedInHop = 0;

    transformerOn.store (on, std::memory_order_release);
}

bool EQSceneBand::hasTailPlayed() const noexcept
{
    return tail && tailFrames.load (std::memory_order_relaxed) >= transformer.getLatencySamples() + transformer.getSize();
}

void EQSceneBand::beginTail()
{
    tailFrames.store (0, std::memory_order_relaxed);
    tail = true;

    if (auto* s = scene.get())
        s->watchTails();
}

bool EQSceneBand::finishTail()
{
    if (! tail)
        return false;

    tail = false;

    // Back in the list as a linear-phase band, it goes on filtering through the same transformer.
    if (isInSceneList() && isLinearPhase())
        return true;

    if (auto* s = scene.get(); s != nullptr && ! isInSceneList())
        s->removeActiveBand (this);

    setTransformerActive (false);
    return true;
}

void EQSceneBand::setShown (bool shouldBeShown)
{
    shown = shouldBeShown;
    sendChangeMessage();
}

void EQSceneBand::setAuxiliary (bool shouldBeAuxiliary)
{
    auxiliary = shouldBeAuxiliary;
    sendChangeMessage();
}

//==============================================================================
double EQSceneBand::getEffectiveQ() const
{
    if (followedQ > 0.0)
        return followedQ;

    double q = EQBand::getEffectiveQ();
    const int type = getCurrentType();
    const double gainDb = getGainDb();

    if (type >= (int) BandType::bandPass)
    {
        // On these types the gain sets the resonance, 0.01 to 100 over the full range.
        const double gainRange = getGainRange();
        q = gainRange == 0.0 ? 1.0 : std::pow (100.0, gainDb / gainRange);
    }

    if (auto* s = scene.get())
        q *= std::pow (0.1, s->getScaleQParameter().getValue());

    if (type == (int) BandType::peak)
    {
        const double boost = std::pow (10.0, -boostRatio.getValue());
        q = gainDb > 0.0 ? q * boost : q / boost;
    }

    return q;
}

double EQSceneBand::getGainRange() const
{
    if (auto* s = scene.get())
        return s->getGainRange();

    return 15.0;
}

double EQSceneBand::getMinFrequency() const
{
    if (auto* s = scene.get())
        return s->getBottomFrequency();

    return EQBand::getMinFrequency();
}

double EQSceneBand::getMaxFrequency() const
{
    if (auto* s = scene.get())
        return s->getTopFrequency();

    return EQBand::getMaxFrequency();
}

bool EQSceneBand::isAudible() const
{
    auto* s = scene.get();

    if (s == nullptr)
        return MuteSoloItem::isAudible();

    if (s->getGainRange() == 0.0)
        return false;

    if (! auxiliary && ! isInSceneList())
        return false;

    if (isMuted() || ! MuteSoloItem::isAudible())
        return false;

    if (! s->isChannelProcessed (channelChoice))
        return false;

    return s->isPowerOn() && ! s->getBypassEqParameter().isOn();
}

bool EQSceneBand::isShownInView() const
{
    if (! shown)
        return false;

    auto* s = scene.get();
    return s == nullptr || s->isChannelViewed (channelChoice);
}

void EQSceneBand::audibilityChanged()
{
    if (auto* s = scene.get())
        if (! s->isActiveBand (this) && isAudible())
            s->rebuildActiveBands();
}

//==============================================================================
void EQSceneBand::recalculateFor (Parameter* changed)
{
    const bool typeChanged = changed == &getTypeParameter();

    // The recalculation must not reach the scene while the band itself is being built.
    if (typeChanged)
        rebuildDesignAfterEdit();

    const bool dynamic = isDynamicActive();

    for (Parameter* p : { (Parameter*) &strip.getThresholdParameter(), (Parameter*) &ratio, (Parameter*) &strip.getAttackParameter(), (Parameter*) &strip.getReleaseParameter(), (Parameter*) &bypassDynamics })
        p->setEnabled (dynamic);

    const int type = (int) Parameter::roundHalfToEven ((float) getTypeParameter().getValue());
    getWidthParameter().setEnabled (type != 3 && type != 4 && type != 5 && type != 6);
    getGainQInteractionParameter().setEnabled (type == (int) BandType::peak);
    boostRatio.setEnabled (getGainQInteractionParameter().isEnabled());

    channelChoice = juce::jlimit (0, 4, (int) Parameter::roundHalfToEven (getChannelParameter().getValue()));
    EQBand::recalculate();
    processingType = getCurrentType();

    if (isInSceneList())
        sendChangeMessage();

    // Under a control's lock (the one blocks take) the band is only marked: the response, the rings
    // or a fresh transformer are made once the lock is let go, and swapped in.
    LockSource::runAfterEdit (&transformer, [weak = juce::WeakReference<EQSceneBand> (this)]
                              {
                                  if (auto* b = weak.get())
                                      b->makeLinearPhaseParts();
                              });

    if (changed == &linearPhase)
    {
        if (isLinearPhase())
        {
            tail = false;
            setTransformerActive (true);
        }
        else if (isTransformerActive())
        {
            beginTail();
        }
        else
        {
            tail = false;
        }

        if (auto* s = scene.get())
            if (auto* owner = s->getOwner())
                owner->notifyElementListeners();
    }

    if (isDynamicActive() && detector != nullptr)
        followWithDetector();

    if (auto* s = scene.get())
        s->updateLinearPhaseGroups();

    if (designRate() > 0.0)
    {
        if (design == nullptr && isDesignType (getCurrentType()))
            rebuildDesignAfterEdit();
        else
            setDesignParameters();
    }

    if (auto* s = scene.get())
    {
        if (auto* monitor = s->getMonitorBand(); monitor != nullptr && monitor != this && ! auxiliary)
        {
            monitor->getWidthParameter().setValue (getWidthParameter().getValue(), nullptr, {}, true);
            monitor->getFrequencyParameter().setValue (getFrequencyParameter().getValue(), nullptr, {}, true);
        }
    }
}

void EQSceneBand::makeLinearPhaseParts()
{
    if (! isLinearPhase())
    {
        if (! isTransformerActive())
        {
            // A transformer still running its tail keeps its delay line intact: clearing it would
            // drop the delayed signal. A stopped one starts silent again when it is switched on, so
            // a change of a minimum-phase band builds no frames.
            const juce::ScopedLock sl (getBandLock());
            fedInHop = 0;
            dryRing.clear();
            dryIndex = 0;
        }

        return;
    }

    if (isDynamicActive())
    {
        VraktHistory::runOutsideRenderLock ([this]
                                            {
                                                VRAKT_EXPECT_NO_AUDIO_LOCK ("making a band's transformer response");
                                                transformer.updateResponse (*this); });
    }

    const int latency = transformer.getLatencySamples();
    resizeRing (dryRing, dryIndex, latency);
    resizeRing (sideChainRing, sideChainIndex, latency);
}

void EQSceneBand::rebuildDesignAfterEdit()
{
    LockSource::runAfterEdit (&design, [weak = juce::WeakReference<EQSceneBand> (this)]
                              {
                                  if (auto* b = weak.get())
                                  {
                                      b->rebuildDesign();
                                      b->setDesignParameters();
                                  }
                              });
}

void EQSceneBand::resizeRing (SSE2Buffer& ring, int& index, int latency)
{
    if (ring.getSize() == latency)
        return;

    // Made aside: the audio thread only ever sees a whole ring.
    SSE2Buffer fresh;
    VraktHistory::runOutsideRenderLock ([&fresh, latency]
                                        {
                                            VRAKT_EXPECT_NO_AUDIO_LOCK ("resizing a band's delay ring");
                                            fresh.setSize (latency);
                                            fresh.clear(); });

    const juce::ScopedLock sl (getBandLock());
    ring.swapWith (fresh);
    index = 0;
}

void EQSceneBand::rebuildDesign()
{
    const int type = (int) Parameter::roundHalfToEven ((float) getTypeParameter().getValue());

    // Types above 10 keep whatever design there is.
    const double rate = designRate();

    if (type > (int) BandType::lowPass6dB || rate <= 0.0)
        return;

    std::unique_ptr<Dsp::Filter> fresh;

    VraktHistory::runOutsideRenderLock ([this, &fresh, type, rate]
                                        {
                                            VRAKT_EXPECT_NO_AUDIO_LOCK ("designing a band's filter");
                                            fresh = makeDesign (type, rate);

                                            if (fresh != nullptr)
                                            {
                                                Dsp::FilterParams p;
                                                p[0] = rate;
                                                p[1] = type == (int) BandType::highPass18dB ? 3.0 : 1.0;
                                                p[2] = getFrequencyParameter().getFrequencyHz();

                                                if (std::isfinite (p[2]) && p[2] > 0.0)
                                                    fresh->setParams (p);
                                            } });

    {
        const juce::ScopedLock sl (getBandLock());
        design.swap (fresh);
        designType = type;
    }
    // The old design goes here, on this thread, once the audio thread can no longer see it.
}

void EQSceneBand::setDesignParameters()
{
    if (design == nullptr || ! isDesignType (designType))
        return;

    const double cutoff = getFrequencyParameter().getFrequencyHz();

    if (! std::isfinite (cutoff) || cutoff <= 0.0)
        return;

    const double rate = designRate();
    Dsp::FilterParams p;
    p[0] = rate;
    p[1] = designType == (int) BandType::highPass18dB ? 3.0 : 1.0;
    p[2] = juce::jmin (cutoff, rate * 0.499);

    const juce::ScopedLock sl (getBandLock());
    design->setParams (p);
}

//==============================================================================
void EQSceneBand::prepareToPlay (double sampleRate, int blockSize)
{
    EQBand::prepareToPlay (sampleRate, blockSize);
    setBandRate (sampleRate);
}

void EQSceneBand::oversampledRateChanged (double)
{
    // The band's own samplers never run: the scene's frames are already at its rate, which comes
    // with prepareToPlay. (Their notifications also arrive under their locks, which must never be
    // held while the scene lock is taken.)
}

void EQSceneBand::setBandRate (double rate)
{
    if (! (rate > 0.0) || ! std::isfinite (rate))
        return;

    auto* s = scene.get();

    if (s != nullptr && ! isInSceneList() && s->isActiveBand (this) && ! auxiliary)
        return;

    if (s != nullptr && rate == bandRate && s->getLoadState() != XmlAble::idleLoadState)
        return;

    tail = false;
    bandRate = rate;
    setSampleRate (rate);

    {
        const juce::ScopedLock sl (getBandLock());
        filterState.targetWeight = juce::jlimit (0.0, 1.0, 44.1 / rate);
        filterState.previousWeight = 1.0 - filterState.targetWeight;
        filterState.reset();
        x1 = x2 = y1 = y2 = TwoLane (0.0);
        strip.setSampleRate (rate);
        sideChainRing.clear();
        sideChainIndex = 0;
        const auto& section = getSection();
        smoothedA = section.gainFactor;
        smoothedW = section.angularFrequency;
        smoothedX = section.width;
    }

    if (detector != nullptr)
        detector->setBandRate (rate);

    auto* owner = s != nullptr ? s->getOwner() : nullptr;
    const int order = getTransformerOrderFor (owner != nullptr ? owner->getFrameFactor() : 1);

    {
        // Blocks skip the transformer while it is sized again aside, and start a new hop after.
        const juce::ScopedLock sl (getBandLock());
        transformerOn.store (false, std::memory_order_release);
        fedInHop = 0;
    }

    // Fed one frame at every hop boundary (see processLinearPhase), the transformer delays by
    // exactly its latency for a block size of 1, whatever the blocks' lengths.
    VraktHistory::runOutsideRenderLock ([this, order]
                                        {
                                            transformer.setBlockSize (1);
                                            transformer.order.setValue (juce::jlimit (SpectralTransformer::minOrder, SpectralTransformer::maxOrder, order), nullptr, {}, false);
                                            transformer.reset(); });

    {
        const juce::ScopedLock sl (getBandLock());
        fedInHop = 0;
    }

    setTransformerActive (isLinearPhase());

    if (isDesignType (getCurrentType()))
        rebuildDesign();

    recalculateFor (nullptr);
}

//==============================================================================
void EQSceneBand::reserveFrames (int numFrames)
{
    // A band that returns from the trash may still render its tail: what it holds stays untouched.
    if (numFrames <= reservedFrames)
        return;

    reservedFrames = numFrames;

    for (auto* buffer : { &filtered, &chunk, &detection, &envelope })
    {
        const int used = buffer->getSize();
        buffer->setSize (juce::jmax (numFrames, used));
        buffer->setSize (used);
    }

    if (detector != nullptr)
        detector->reserveFrames (numFrames);
}

void EQSceneBand::processSceneBlock (SSE2Buffer& block) noexcept
{
    const bool audible = isAudible();
    const bool linear = isLinearPhase();
    filtered.setSize (block.getSize());

    if ((tail && ! linear) || (linear && ! audible))
    {
        processLinearPhase (block, filtered);

        if (tail)
            tailFrames.fetch_add (block.getSize(), std::memory_order_relaxed);
    }

    if (! audible)
        return;

    filterBlock (block, filtered);

    if (appliesDynamicMix())
        processDynamics (block);
    else
        block.swapWith (filtered);
}

bool EQSceneBand::appliesDynamicMix() const noexcept
{
    // In single precision, as the display takes the gain: a gain that rounds to 0 dB mixes nothing.
    return (float) std::abs (getGainDb()) != 0.0f && isDynamicActive();
}

bool EQSceneBand::fillDetector (const SSE2Buffer& block, int n) noexcept
{
    const SSE2Buffer* source = nullptr;
    auto* owner = scene != nullptr ? scene->getOwner() : nullptr;

    // A state can ask for the side chain where the EQ gets no second pair: then the band listens
    // to its own input.
    if (externalSideChain && owner != nullptr)
        source = owner->getExternalSideChain (n, bandRate);

    const bool external = source != nullptr;

    if (source == nullptr)
        if (auto* other = getSideChainSource(); other != nullptr && other->hasSideChainBuffer())
            source = other->getSideChainBuffer();

    if (source == nullptr)
        source = &block;

    // A shorter source is completed with silence, a longer one cut to the block.
    const int copied = juce::jmin (n, source->getSize());
    std::copy (source->getData(), source->getData() + copied, detection.getData());
    std::fill (detection.getData() + copied, detection.getData() + n, TwoLane (0.0));
    return external;
}

void EQSceneBand::processDynamics (SSE2Buffer& block) noexcept
{
    const int n = block.getSize();
    detection.setSize (n);
    const bool external = fillDetector (block, n);

    if (detector != nullptr)
        detector->processSceneBlock (detection);

    // The band's own input comes already delayed by the transformer; the side chain is delayed as
    // much here, so that detection and audio line up.
    if (external && isLinearPhase())
    {
        if (const int ringSize = sideChainRing.getSize(); ringSize > 0)
        {
            auto* frames = detection.getData();
            auto* ring = sideChainRing.getData();

            for (int i = 0; i < n; ++i)
            {
                std::swap (frames[i], ring[sideChainIndex]);
                sideChainIndex = sideChainIndex + 1 < ringSize ? sideChainIndex + 1 : 0;
            }
        }
    }

    envelope.setSize (n);
    strip.computeEnvelope (detection, envelope);

    const double signedGain = (double) (float) getGainDb();
    const double g = std::abs (signedGain);
    const double r = std::abs (ratio.getValue());
    const bool inverted = ratio.getValue() < 0.0;
    const DynamicMix mix (processingType, signedGain);
    const TwoLane outputGain (range.getLinearGain());
    const TwoLane gain (g), zero (0.0), one = twoLane::one();
    const auto* env = envelope.getData();
    const auto* wet = filtered.getData();
    auto* out = block.getData();
    TwoLane v = getDynamicWeight();

    for (int i = 0; i < n; ++i)
    {
        v = TwoLane::max (TwoLane::min (env[i] * TwoLane (r), gain), zero) / gain;
        // The share of the band's gain heard: v of it for a positive ratio, the rest for a negative one.
        const TwoLane share = inverted ? one - v : v;
        const TwoLane w (mix.weightFor (share.lane0()), mix.weightFor (share.lane1()));
        const TwoLane dry = out[i];
        out[i] = outputGain * ((one - w) * dry + w * wet[i]);
    }

    weight[0].store (v.lane0(), std::memory_order_relaxed);
    weight[1].store (v.lane1(), std::memory_order_relaxed);
}

void EQSceneBand::filterBlock (SSE2Buffer& in, SSE2Buffer& out) noexcept
{
    if (isLinearPhase())
    {
        processLinearPhase (in, out);
        return;
    }

    const int n = in.getSize();
    out.setSize (n);
    const auto* src = in.getData();
    auto* dst = out.getData();
    const int chan = channelChoice;

    if (chan == 3 || chan == 4)
    {
        for (int i = 0; i < n; ++i)
            dst[i] = TwoLane (src[i].lane0() - src[i].lane1(), src[i].lane0() + src[i].lane1());
    }
    else
    {
        out.copyFrom (in);
    }

    if (isDesignType (processingType))
    {
        if (design != nullptr && designType == processingType)
        {
            TwoLane* channels[] = { dst };
            design->processStereoFrames (n, channels);
        }
    }
    else
    {
        filterInline (out);
    }

    switch (chan)
    {
        case 1:
            for (int i = 0; i < n; ++i)
                dst[i] = TwoLane (src[i].lane0(), dst[i].lane1());
            break;
        case 2:
            for (int i = 0; i < n; ++i)
                dst[i] = TwoLane (dst[i].lane0(), src[i].lane1());
            break;
        case 3:
            for (int i = 0; i < n; ++i)
            {
                const double s = src[i].lane0() - src[i].lane1();
                const double m = dst[i].lane1();
                dst[i] = TwoLane ((m + s) * 0.5, (m - s) * 0.5);
            }
            break;
        case 4:
            for (int i = 0; i < n; ++i)
            {
                const double m = src[i].lane0() + src[i].lane1();
                const double s = dst[i].lane0();
                dst[i] = TwoLane ((m + s) * 0.5, (m - s) * 0.5);
            }
            break;
        default:
            break;
    }
}

void EQSceneBand::filterInline (SSE2Buffer& frames) noexcept
{
    // A copy, like the smoothed values and the history: the frames written below could otherwise
    // alias them, and every frame would read them again.
    const BiquadSection section = getSectionForProcessing();
    const int type = processingType;
    const double a = filterState.targetWeight, b = filterState.previousWeight;
    auto* data = frames.getData();
    const int n = frames.getSize();
    double gainFactor = smoothedA, angle = smoothedW, width = smoothedX;
    TwoLane h1 = x1, h2 = x2, g1 = y1, g2 = y2;
    // A glide of the gain or the width alone soon steps the angle onto itself: its cosine and sine
    // are taken again only when it moved.
    double trigAngle = std::numeric_limits<double>::quiet_NaN(), cs = 1.0, sn = 0.0;
    int i = 0;

    // On the way to the targets every frame has a section of its own; once all three values are
    // within reach, nothing moves them again in this block.
    for (; i < n; ++i)
    {
        if (! (std::abs (gainFactor - section.gainFactor) > convergence || std::abs (angle - section.angularFrequency) > convergence
               || std::abs (width - section.width) > convergence))
            break;

        gainFactor = DeZipper::step (gainFactor, section.gainFactor, a, b);
        angle = DeZipper::step (angle, section.angularFrequency, a, b);
        width = DeZipper::step (width, section.width, a, b);

        if (angle != trigAngle)
        {
            trigAngle = angle;
            cs = std::cos (angle);
            sn = std::sin (angle);
        }

        const auto s = BiquadPeakEQCoeffs::designSection (type, gainFactor, angle, cs, sn, width);

        const TwoLane x = data[i];
        const TwoLane y = ((TwoLane (s.b0) * x + TwoLane (s.b1) * h1 + TwoLane (s.b2) * h2) - TwoLane (s.a2) * g2) - TwoLane (s.a1) * g1;
        h2 = h1;
        h1 = x;
        g2 = g1;
        g1 = y;
        data[i] = y;
    }

    // Arrived within the block: the rest runs on the targets' own section.
    if (i > 0 && i < n)
    {
        gainFactor = section.gainFactor;
        angle = section.angularFrequency;
        width = section.width;
    }

    EQBand::filterFrames (section, data + i, n - i, h1, h2, g1, g2);

    smoothedA = gainFactor;
    smoothedW = angle;
    smoothedX = width;
    x1 = h1;
    x2 = h2;
    y1 = g1;
    y2 = g2;
}

void EQSceneBand::processLinearPhase (SSE2Buffer& in, SSE2Buffer& out) noexcept
{
    out.setSize (in.getSize());
    out.copyFrom (in);

    if (! isTransformerActive())
        return;

    const int hop = transformer.getConstantBlockSize();
    auto* wet = out.getData();

    for (int pos = 0, n = out.getSize(); pos < n;)
    {
        const int toBoundary = hop - fedInHop;
        const int length = toBoundary > 1 ? juce::jmin (toBoundary - 1, n - pos) : 1;

        chunk.setSize (length);
        std::copy (wet + pos, wet + pos + length, chunk.getData());
        transformer.process (chunk);
        std::copy (chunk.getData(), chunk.getData() + length, wet + pos);

        fedInHop = (fedInHop + length) % hop;
        pos += length;
    }

    const int ringSize = dryRing.getSize();

    if (ringSize == 0)
        return;

    auto* frames = in.getData();
    auto* ring = dryRing.getData();

    for (int i = 0; i < in.getSize(); ++i)
    {
        std::swap (frames[i], ring[dryIndex]);
        dryIndex = dryIndex + 1 < ringSize ? dryIndex + 1 : 0;
    }
}

//==============================================================================
void EQSceneBand::fillSpectralResponse (SSE2Buffer& leftRightGains, SSE2Buffer& sideMidGains)
{
    juce::Array<EQSceneBand*> run;

    for (ListItem* item = this; item != nullptr; item = item->getItemAfter())
    {
        auto* band = dynamic_cast<EQSceneBand*> (item);

        if (band == nullptr)
            break;

        if (! band->isAudible())
            continue;

        if (band->isDynamicActive())
            break;

        if (band->isLinearPhase())
            run.add (band);

        if (getParentList() == nullptr)
            break;
    }

    if (isDynamicActive())
        run.add (this);

    const int n = juce::jmin (leftRightGains.getSize(), sideMidGains.getSize());

    if (n < 2)
        return;

    const double rate = bandRate > 0.0 ? bandRate : 44100.0;
    const double hostRate = getSampleRate() > 0.0 ? getSampleRate() : rate;
    const int half = n / 2;

    auto gainsAt = [&run] (double f, TwoLane& leftRight, TwoLane& sideMid)
    {
        double g[5] = { 1.0, 1.0, 1.0, 1.0, 1.0 };

        for (auto* band : run)
        {
            auto& slot = g[band->channelChoice.load()];
            slot *= band->getMagnitudeAt (f);

            if (std::isnan (slot))
                slot = 0.0;
        }

        leftRight = TwoLane (g[2] * g[0], g[1] * g[0]);
        sideMid = TwoLane (g[4], g[3]);
    };

    auto* lr = leftRightGains.getData();
    auto* ms = sideMidGains.getData();

    for (int k = 0; k < half; ++k)
        gainsAt (juce::jmax (k * rate / n, 10.0 / hostRate), lr[k], ms[k]);

    // The packed spectrum holds the Nyquist bin's real part at N/2 and bin k's imaginary part at N/2 + k.
    gainsAt (rate * 0.5, lr[half], ms[half]);

    for (int k = 1; k < half; ++k)
    {
        lr[half + k] = lr[k];
        ms[half + k] = ms[k];
    }
}

double EQSceneBand::getMagnitudeAt (double hz) const
{
    if (isDesignType (getCurrentType()) && design != nullptr)
        return std::abs (design->response (hz / designRate()));

    return BiquadPeakEQCoeffs::getMagnitudeAt (hz);
}

std::complex<double> EQSceneBand::getResponseAt (double hz) const
{
    if (isLinearPhase())
        return getMagnitudeAt (hz);

    if (isDesignType (getCurrentType()) && design != nullptr)
        return design->response (hz / designRate());

    const auto& c = getSection();
    const double rate = designRate();
    const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * hz / rate);
    return (c.b0 + (c.b1 + c.b2 * z1) * z1) / (1.0 + (c.a1 + c.a2 * z1) * z1);
}

EQSceneBand::DynamicMix::DynamicMix (int type, double gainDb) noexcept
    : inDecibels ((type <= (int) BandType::highShelf || type == (int) BandType::gain) && gainDb != 0.0)
{
    // Where the filter has its full gain G the mix gives 1 + w (G - 1): G^share for w = (G^share - 1) / (G - 1).
    if (inDecibels)
    {
        logGain = gainDb * (std::log (10.0) / 20.0);
        expm1Gain = std::expm1 (logGain);
    }
}

double EQSceneBand::getDisplayResponse (double position, bool withDynamics) const
{
    auto* s = scene.get();

    if (s == nullptr)
        return 0.5;

    const double hz = s->positionToFrequency (position);
    double db = 0.0;

    if (withDynamics && isAudible() && appliesDynamicMix())
    {
        // The gain heard: the mix of dry and filtered at the last weight, then the range.
        const double v = (double) (float) getDynamicWeight().lane0();
        const double w = DynamicMix (getCurrentType(), (double) (float) getGainDb()).weightFor (ratio.getValue() > 0.0 ? v : 1.0 - v);
        db = BiquadPeakEQCoeffs::toDecibels (std::abs ((1.0 - w) + w * getResponseAt (hz))) + range.getValue();
    }
    else
    {
        db = BiquadPeakEQCoeffs::toDecibels (getMagnitudeAt (hz));
    }

    return s->gainToPosition (db);
}

double EQSceneBand::getValueFromText (const Parameter& p, const juce::String& text) const
{
    auto* s = scene.get();

    if (s == nullptr || s->getGainRange() == 0.0)
        return 0.0;

    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! (trimmed.containsOnly ("0123456789.-+eE dB")))
        return p.getValue();

    // A number too large for a double reads as infinite: it changes nothing, as other text does.
    const double db = trimmed.getDoubleValue();
    return std::isfinite (db) ? db / s->getGainRange() : p.getValue();
}

//==============================================================================
void EQSceneBand::removeFromScene (VraktHistory* history)
{
    auto* s = scene.get();

    if (s == nullptr)
    {
        ListItem::removeWithUndo (history);
        return;
    }

    // The move takes the list's lock for the list edit alone; leaving the list, the band stops
    // rendering or plays its tail out.
    MultiFXChainElement::aboutToBeTrashed (history);
    moveToList (&s->getTrash(), 0, history);
}

//==============================================================================
void EQSceneBand::setBandPassDetector (bool on)
{
    std::unique_ptr<EQSceneBand> old;

    if (on && detector == nullptr)
    {
        auto fresh = std::make_unique<EQSceneBand> (false);
        fresh->setAuxiliary (true);
        fresh->setType ((int) BandType::bandPass, nullptr);
        // Made after the band was prepared (a state read later), it must not grow in a block.
        fresh->reserveFrames (reservedFrames);

        // Sized while no block can see it and its lock is still its own, not the scene's.
        if (bandRate > 0.0)
            fresh->setBandRate (bandRate);

        fresh->attachToScene (scene.get());

        const juce::ScopedLock sl (getBandLock());
        detector = std::move (fresh);
    }
    else if (! on && detector != nullptr)
    {
        const juce::ScopedLock sl (getBandLock());
        old = std::move (detector);
    }

    // A detector made while the dynamics run follows the band at once, not at its next change.
    if (on && detector != nullptr && isDynamicActive())
        followWithDetector();
}

void EQSceneBand::followWithDetector()
{
    detector->getFrequencyParameter().setValue (getFrequencyParameter().getValue(), nullptr, {}, true);
    detector->getWidthParameter().setValue (getWidthParameter().getValue(), nullptr, {}, true);

    // The peak, the shelves and the resonant types 3 to 6 have a Q; the gain and the Butterworth
    // types leave the detector at its own.
    const bool hasQ = getCurrentType() <= (int) BandType::notch;
    const double q = hasQ ? getEffectiveQ() : 0.0;

    if (q != detector->followedQ)
    {
        detector->followedQ = q;
        detector->recalculate();
    }
}

void EQSceneBand::setExternalSideChain (bool on)
{
    externalSideChain = on;
    sendChangeMessage();
}

void EQSceneBand::setSideChainSourceName (const juce::String& name)
{
    {
        // The audio thread reads the name and the cache under this lock.
        const juce::ScopedLock sl (getBandLock());
        sideChainSourceName = name;
        hasSideChainSource = name.isNotEmpty();
        sideChainSource = nullptr;

        // Looked up here first, so that blocks find the cache filled and take no lock of the registry's.
        if (hasSideChainSource)
            if (auto* found = EQInstanceList::getInstance()->findByName (name))
                sideChainSource = found;
    }

    sendChangeMessage();
}

void EQSceneBand::settleGlide()
{
    const juce::ScopedLock sl (getBandLock());
    const auto& section = getSection();
    smoothedA = section.gainFactor;
    smoothedW = section.angularFrequency;
    smoothedX = section.width;
}

bool EQSceneBand::dependsOn (Dependency* other)
{
    if (other == nullptr)
        return false;

    if (other == this)
        return true;

    if (! hasSideChainSource)
        return false;

    auto* source = EQInstanceList::getInstance()->findByName (sideChainSourceName);
    return source != nullptr && other == static_cast<Dependency*> (source);
}

EQScenes* EQSceneBand::getSideChainSource()
{
    if (! hasSideChainSource)
        return nullptr;

    if (auto* cached = sideChainSource.get())
        return cached;

    // Without a registry nothing is registered: the product's EQ never makes one.
    auto* registry = EQInstanceList::getInstanceWithoutCreating();
    auto* found = registry != nullptr ? registry->findByName (sideChainSourceName) : nullptr;

    if (found != nullptr)
        sideChainSource = found;

    return found;
}

void EQSceneBand::writeSubclassAttributes (juce::XmlElement& element, int flags) const
{
    element.setAttribute ("bandPassDetector", detector != nullptr ? 1 : 0);
    element.setAttribute ("externalsidechain", externalSideChain ? 1 : 0);
    element.setAttribute ("sidechainsource", sideChainSourceName);
    ratio.writeToXml (element, flags, {});
}

void EQSceneBand::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    EQBand::readAttributes (element, flags, history);

    setBandPassDetector (element.getBoolAttribute ("bandPassDetector", detector != nullptr));
    setExternalSideChain (element.getBoolAttribute ("externalsidechain", externalSideChain));
    setSideChainSourceName (element.getStringAttribute ("sidechainsource", sideChainSourceName));
    ratio.readFromXml (element, flags, history, {});
}

//==============================================================================
EQSceneBandFactory::EQSceneBandFactory()
    : EQbandFactory ("eq")
{
}

EQSceneBandFactory::~EQSceneBandFactory() = default;

std::unique_ptr<XmlAbleFactoryProduct> EQSceneBandFactory::createNewProduct (const juce::XmlElement* state)
{
    return createBand (state != nullptr);
}

std::unique_ptr<EQSceneBand> EQSceneBandFactory::createBand (bool quiet)
{
    auto band = std::make_unique<EQSceneBand> (true);

    if (! quiet)
        band->getTypeParameter().showOptionsMenu (nullptr);

    return band;
}

//==============================================================================
std::unique_ptr<juce::Component> EQSceneBand::createListComponent()
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createBandListComponent (*this);

    return nullptr;
}

std::unique_ptr<juce::Component> EQSceneBand::createEditor (juce::Component*)
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createBandEditor (*this);

    return nullptr;
}
