#pragma once

#include "framework/dsp/SpectralTransformer.h"
#include "framework/fx/ColorableObject.h"
#include "framework/fx/Meter.h"
#include "framework/fx/MultiFXChainElement.h"
#include "framework/model/LockSource.h"
#include "framework/model/SteppedParameter.h"
#include "modules/eq/BufferQue.h"
#include "modules/eq/Dependency.h"
#include "modules/eq/EQSceneHolder.h"
#include "modules/eq/FennoxIO.h"

#include <array>
#include <atomic>

class EQScenesChildren;

/** The EQ effect: one scene of bands run on oversampled stereo frames under the EQ's lock, the
    EQ's settings for new bands, and a spectral transformer that holds the combined response of
    the static linear-phase bands and lends its order and block size to the bands' own.

    It is also the pair of analyser views: while it has an owning chain each block feeds "pre" before
    the scene and "post" after it, at the rate of the frames fed.

    Made with registration, it joins the process-wide EQInstanceList (mute and solo across the
    registered EQs, unique names, parent links, side-chain sources); the product's EQ stays out. */
class EQScenes : public FennoxIO,
                 public MultiFXChainElement,
                 public SpectralTransformer::Source,
                 public SimpleColorableObject,
                 public DependecyNode,
                 public LockSource,
                 public ParameterListener,
                 private juce::AsyncUpdater
{
public:
    explicit EQScenes (bool registerInstance);
    ~EQScenes() override;

    //==============================================================================
    /** The product's audio entry: the frames at the oversampled rate, in place. */
    void processOversampled (SSE2Buffer& frames) noexcept;
    /** Inside a chain block the oversampled stage renders the scene alone; otherwise the product's path. */
    void processOversampled (SSE2Buffer& block, TwoLane*) override;

    /** In a chain at the host rate, under the EQ lock: the scene gain once, the scene at the
        oversampled rate while it has an active band, the listen rendering, and a cleared block
        while the EQ's mute/solo member is not audible. */
    void processBlock (juce::AudioBuffer<float>& buffer) override;
    /** The two stages for callers that run them directly: the gain, the raise to the oversampled
        rate and the meter; then the way back, the listen rendering and mute/solo. */
    void beginBlock (juce::AudioBuffer<float>& buffer) override;
    void endBlock (juce::AudioBuffer<float>& buffer) override;

    /** The scene's delay, which the dry path of the chain element follows. */
    int getLatency() const override { return getSceneLatency(); }

    juce::CriticalSection& getLock() override { return lock; }

    /** Sets the transformer's block size, then prepares the element. */
    void prepareToPlay (double sampleRate, int blockSize) override;

    /** For an owner that hands the EQ frames already at factor x the host rate: the EQ works at
        that rate whatever its own samplers' ratio, and sizes its work for up to maximumFrames. */
    void prepareForFrames (double hostRate, int factor, int maximumFrames);

    /** The oversampling factor of the frames the EQ processes. */
    int getFrameFactor();

    /** In a chain the scene is redesigned for the samplers' rate here, before their locks are taken. */
    void prepareForOversampledRate (double oversampledRate) override;
    void oversampledRateChanged (double) override {}
    void applyRate (double oversampledRate);
    double getLastOversampledRate() const noexcept { return lastOversampledRate; }

    /** The samplers' latency plus the scene's, in host samples. */
    int getOversamplingLatency() override;
    /** The scene's latency alone, in oversampled frames. */
    int getSceneLatency() const { return holder.getScene().getLatencySamples(); }
    /** The scene's latency in host samples once prepared for frames at factor x the host rate,
        rounded up: the frames are delayed by the rest of a host sample, so that this is the true
        delay. Right before the first preparation too, where a host asks for it after a state. */
    int getSceneHostLatency (int factor) const
    {
        factor = juce::jmax (1, factor);
        return (holder.getScene().getLatencySamplesAtFactor (factor) + factor - 1) / factor;
    }

    /** The EQ's external side chain: the oversampled frames of its second channel pair in the
        running chain block, when they are numFrames at rate; null otherwise (as in the product,
        which hands the EQ one pair of frames). */
    const SSE2Buffer* getExternalSideChain (int numFrames, double rate) noexcept;

    //==============================================================================
    void fillSpectralResponse (SSE2Buffer& leftRightGains, SSE2Buffer& sideMidGains) override;
    /** The combined response again, and the transformer on exactly while static linear-phase bands exist. */
    void refreshLinearPhaseResponse();

    /** Latency and processing may have changed: listeners of getElementChanges hear of it. */
    void notifyElementListeners();
    juce::ChangeBroadcaster& getElementChanges() noexcept { return elementChanges; }

    /** "referenceGroup" makes the registry broadcast, "order" prepares the EQ again, and a shared
        setting changed with an undo manager while Alt is held goes to every registered EQ. */
    void parameterChanged (Parameter* source, juce::UndoManager* undoManager) override;

    /** The saturations' types, "dotScale", then "type", "ratio", "sync" and "minRate" of the
        realtime and of the offline sampler: what Alt copies between EQs, by position. */
    const juce::Array<Parameter*>& getSharedSettings() const noexcept { return sharedSettings; }

    //==============================================================================
    /** A random hue at brightness 0.8, opaque. */
    void setRandomColour();
    /** The colour editors draw a band of that channel in (0 left, 1 right, 2 mid, 3 side, 4 or -1
        all): the channel's own while the reference list's item selection, selection set and focus
        set are all empty; else the colour of the band's own instance (owner, or this one). */
    juce::Colour getBandColour (int channel, EQScenes* owner) const;
    Meter& getMeter() noexcept { return meter; }

    //==============================================================================
    /** The reference list's focused instance's rows (this EQ's unless another has the focus): the
        element's rows, then its settings, through the parameters' property-row hook. */
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;

    /** The EQ's window from the EQ editor's hook; null until it is installed. */
    std::unique_ptr<juce::Component> createCompactGUI (std::unique_ptr<juce::Component> previous) override;
    /** The window without its resize border, which the chain editors' element editor wraps. */
    std::unique_ptr<juce::Component> createParameterEditor (juce::Component* current) override;
    std::unique_ptr<juce::Component> createToolbar() override;
    /** The editor of the EQ's analyser views. */
    std::unique_ptr<juce::Component> createEditor() override { return FennoxIO::createEditor(); }
    using MultiFXChainElement::createEditor;
    /** The chain editors' row, one icon size and a fifth high. */
    std::unique_ptr<juce::Component> createListComponent() override;

    //==============================================================================
    /** Whether the EQ joined the registry when it was made. */
    bool isRegistered() const noexcept { return registered; }
    /** The EQ's member of the registry's mute/solo set; null for an unregistered EQ. */
    MuteSoloItem* getMuteSoloItem() const noexcept { return muteSoloItem.get(); }
    /** Always true for an unregistered EQ. */
    bool isAudibleInRegistry() const noexcept { return muteSoloItem == nullptr || muteSoloItem->isAudible(); }

    /** The registered EQ whose id is the parent id (never this one), or null. */
    EQScenes* getParent();
    /** The parent id becomes the item's id, or the null id without an item. */
    void setParent (EQScenes* item);
    void setParentId (const juce::Uuid& id);
    juce::Uuid getParentId() const noexcept { return parentId; }

    /** The scene's bands, last first, then every registered EQ that descends from this one. */
    juce::Array<Dependency*> getDependencies() override;

    /** Whether the first side-chain queue holds a block; read without its lock. */
    bool hasSideChainBuffer() const noexcept { return sideChainQueues[0].hasPending(); }
    /** The first held block of the first queue, under its lock, or null. */
    SSE2Buffer* getSideChainBuffer() { return sideChainQueues[0].getFirst(); }
    bool hasSideChainOutput() const noexcept { return hasSideChainBuffer(); }
    SSE2Buffer* getSideChainOutput() { return getSideChainBuffer(); }
    /** One of the two queues (0 or 1); both are emptied at every rate change. */
    BufferQue<SSE2Buffer>& getSideChainQueue (int index) noexcept { return sideChainQueues[index != 0 ? 1 : 0]; }

    /** The name, with a number appended while a registered EQ other than this one has it. */
    void setNameIfChanged (const juce::String& newName) override;

    //==============================================================================
    EQScene& getScene() noexcept { return holder.getScene(); }

    /** The scene, and through it every band, takes the EQ's modulation context as well. */
    void shareModulationInfo() override;
    /** The references to the EQs of this one's group; null only while the EQ is made or goes. */
    EQScenesChildren* getChildren() const noexcept { return children.get(); }
    EQSceneHolder& getSceneHolder() noexcept { return holder; }
    SpectralTransformer& getTransformer() noexcept { return transformer; }
    using FennoxIO::getFennoxSettings;

    OnOffParameter& getLinPhaseParameter() noexcept { return linPhase; }
    OnOffParameter& getChooseOnCreateParameter() noexcept { return chooseOnCreate; }
    PercentageParameter& getGainQInteractionParameter() noexcept { return gainQInteraction; }
    BiquadWidthParameter& getDefaultQParameter() noexcept { return defaultQ; }
    BiquadWidthParameter& getBoostRatioParameter() noexcept { return boostRatio; }
    SteppedParameter& getReferenceGroupParameter() noexcept { return referenceGroup; }
    OnOffParameter& getLockParameter() noexcept { return lockParameter; }
    PercentageParameter& getDotScaleParameter() noexcept { return dotScale; }
    PercentageParameter& getGridContrastParameter() noexcept { return gridContrast; }
    OnOffParameter& getShowPopUpsParameter() noexcept { return showPopUps; }
    OnOffParameter& getInvertQWheelParameter() noexcept { return invertQWheel; }
    OnOffParameter& getMonitorFollowChannelParameter() noexcept { return monitorFollowChannel; }
    OnOffParameter& getMonitorLegacyModeParameter() noexcept { return monitorLegacyMode; }
    OnOffParameter& getBandListParameter() noexcept { return bandlist; }

    /** Whether the EQ window's key handling has the scene's monitor band sounding. */
    bool isMonitoring() const noexcept { return monitoring; }
    void setMonitoring (bool shouldMonitor) noexcept { monitoring = shouldMonitor; }

    //==============================================================================
    juce::String getTypeName() const override { return "eqscenes"; }
    juce::String getTagName() const override { return (getXmlName() + "EQScenes").toLowerCase(); }
    std::unique_ptr<juce::XmlElement> createXmlElement() const override;
    const juce::XmlElement* findXmlChild (const juce::XmlElement& parent) const override { return parent.getChildByName (getTagName()); }
    void writeXmlElement (juce::XmlElement& parent, int flags) const override;
    void readXmlElement (const juce::XmlElement& parent, int flags, VraktHistory* history) override;
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

private:
    void handleAsyncUpdate() override { refreshLinearPhaseResponse(); }

    bool hasActiveBands();
    juce::Array<juce::PropertyComponent*> getOwnPropertyComponents();
    /** The scene, then the frames that round its delay up to whole host samples. */
    void renderScene (SSE2Buffer& frames) noexcept;
    void applyBlockGain (juce::AudioBuffer<float>& buffer) noexcept;
    void finishBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void copyToRegisteredInstances (int index, double value, juce::UndoManager* undoManager);

    OnOffParameter bandlist { "bandlist", false };
    OnOffParameter linPhase { "linPhase", false };
    OnOffParameter invertQWheel { "invertQWheel", false };
    OnOffParameter monitorFollowChannel { "monitorFollowChannel", false };
    OnOffParameter monitorLegacyMode { "monitorLegacyMode", false };
    PercentageParameter gridContrast { "gridContrast", 0.2, 0.0, 1.0 };
    PercentageParameter gainQInteraction { "gainQInteraction", 0.0, 0.0, 2.0 };
    BiquadWidthParameter defaultQ { nullptr };
    BiquadWidthParameter boostRatio { nullptr };
    PercentageParameter dotScale { "dotScale", 1.0, 0.0, 2.0 };
    OnOffParameter showPopUps { "showPopUps", false };
    OnOffParameter chooseOnCreate { "chooseOnCreate", false };
    SteppedParameter referenceGroup { "referenceGroup", 1, 16, 1, true };
    OnOffParameter lockParameter { "lock", false };

    SpectralTransformer transformer { 13 };
    juce::AudioBuffer<float> scratch;
    juce::CriticalSection lock;
    VRAKT_WATCH_AUDIO_LOCK (lock)
    juce::ChangeBroadcaster elementChanges;
    const bool registered;
    std::unique_ptr<MuteSoloItem> muteSoloItem;
    BufferQue<SSE2Buffer> sideChainQueues[2];
    juce::Uuid parentId;
    juce::WeakReference<EQScenes> parentCache;
    Meter meter;
    juce::Array<Parameter*> sharedSettings;
    int chainBlockSize = 0;
    // Set only under the EQ lock, while processBlock runs the element's own block.
    bool inChainBlock = false;
    // Written while a state is prepared aside, read by the blocks that still run meanwhile.
    std::atomic<int> frameFactor { 0 };
    bool monitoring = false;
    double lastOversampledRate = 0.0;
    // At most factor - 1 frames; the largest factor is 64.
    std::array<TwoLane, 64> padRing {};
    int padLength = 0, padIndex = 0;

    // Last: the scene's bands ask the EQ for its transformer while they are built and prepared.
    EQSceneHolder holder { this };
    std::unique_ptr<EQScenesChildren> children;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EQScenes)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQScenes)
};
