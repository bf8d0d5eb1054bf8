#pragma once

#include "framework/dsp/MultiOverSamplerRenderer.h"
#include "framework/fx/DelaySS2E.h"
#include "framework/model/AudioItem.h"
#include "framework/model/ChangeTransporter.h"
#include "framework/model/ModulationNode.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/ParameterList.h"
#include "framework/model/PercentageParameter.h"
#include "framework/model/PresetListMaker.h"
#include "framework/model/PropertySource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class MultiFXChain;
class MultiFxProduct;

/** An effect that can sit in a chain, and the frame it processes audio in: the host's float channel
    pairs become stereo frames, are raised to the oversampled rate, processed by the subclass, mixed
    with the dry signal and brought back. It owns "mono", "dry" and "wet", the subclass's list
    "parameters", the subclass's state frames and the parameters' modulation buffers, and persists
    all of it together with both oversampling settings.

    What a subclass (an EQ band, a saturation) provides:
    - its number of state frames and its name, given to the constructor; its parameters go into
      getParameterList(), those that offer modulation also into addModulationTarget, and sub-objects
      persisted as child elements of the element into attachXmlObject;
    - processOversampled (block, state): processes the first channel pair's frames at the
      oversampled rate in place, on the audio thread, under both samplers' locks. state addresses its
      getStateFrameCount() frames, which keep their values from block to block;
    - oversampledRateChanged (rate): told the oversampled rate whenever the live sampler's factor or
      host rate changes (also at every preparation), under that sampler's lock, after the element's
      own buffers were sized for it; redesign rate-dependent coefficients here;
    - clearState (state) when zeroed frames are not its reset state;
    - getLatency when its processing delays the signal: the dry path is then delayed by as many
      oversampled frames;
    - an override of prepareToPlay calls this class's; its own attributes are written in
      writeSubclassAttributes and read in an override of readAttributes that calls this class's.
*/
class MultiFXChainElement : public AudioItem,
                            public ModulationInfo,
                            public MultiOverSampler::Listener,
                            public virtual PropertySource,
                            public ModulationConnectionSource
{
    VRAKT_XMLABLE (MultiFXChainElement)

    ~MultiFXChainElement() override;

    //==============================================================================
    /** Stores the rate, prepares the modulation records and the state, then the renderers. Block
        sizes only grow: 0 keeps the largest seen so far. */
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}

    /** Appends a record per parameter, allocates and clears the state frames, and sets each
        record's neutral value (0 for additive, 1 for multiplicative modulation). */
    void prepareModulationRecords();

    /** Empties the state frames (their storage stays) and frees the modulation records. */
    void releaseStateAndModulation();

    /** A renderer and per-pair buffers for every channel pair the layout can form, then both
        samplers told the host rate. */
    virtual void prepareRenderers();

    /** In place at the host rate: needs a prior prepareToPlay. Only the first pair is processed;
        further pairs are resampled and otherwise pass unchanged, and channels that form no pair
        (or lie beyond the channel counts) are left as they are. */
    virtual void processBlock (juce::AudioBuffer<float>& buffer);

    /** One block of host-rate frames in place, with the parameters' per-sample modulation buffers
        filled first. */
    virtual void processModulated (SSE2Buffer& block);

    /** One two-channel float block in place with the caller's state; no dry/wet, no modulation. */
    virtual void processStereo (float* channel0, float* channel1, int numSamples, TwoLane* state);

    /** Fills the modulation buffers with the modulation alone, starting from the neutral values. */
    virtual void buildModulationBuffers (int numSamples);

    /** The subclass's processing; pass-through here. */
    virtual void processOversampled (SSE2Buffer& block, TwoLane* state);

    /** Must leave the state as after a reset; zeroes it here. */
    virtual void clearState (TwoLane* state);

    /** Oversampled frames the processing delays the signal by; the dry path is delayed to match. */
    virtual int getLatency() const { return 0; }

    //==============================================================================
    /** Takes both sampler locks and makes the offline sampler live while offline and not synced. */
    void setOfflineMode (bool offline);
    bool isOfflineMode() const noexcept { return offlineMode; }
    MultiOverSampler& getActiveOverSampler();

    /** The active sampler's latency in host-rate samples. */
    virtual int getOversamplingLatency();

    MultiOverSampler& getRealtimeOverSampler() noexcept { return realtimeOverSampler; }
    MultiOverSampler& getOfflineOverSampler() noexcept { return offlineOverSampler; }
    double getSampleRate() const noexcept { return sampleRate; }

    void oversampledRateChanged (double) override {}
    /** Told the same rate just before oversampledRateChanged, outside the samplers' locks: an element
        whose rate needs designs, plans or workers makes them here, and only swaps under the locks. */
    virtual void prepareForOversampledRate (double) {}
    void oversamplerChanged() override { notifyOversamplingChanged(); }

    /** Tells each dependant's oversamplerChanged. */
    virtual void notifyOversamplingChanged();
    void addDependant (MultiOverSampler::Listener* dependant) { dependants.addIfNotAlreadyThere (dependant); }
    void removeDependant (MultiOverSampler::Listener* dependant) { dependants.removeAllInstancesOf (dependant); }

    //==============================================================================
    /** True when the input count is even, "mono" is off and there is not exactly one output. */
    virtual bool isStereo() const;
    virtual bool writesStereoPairs() const { return numOutputChannels % 2 == 0; }

    /** Stores both and tells channelCountsChanged when either differs. */
    virtual void setChannelCounts (int ins, int outs);
    virtual void channelCountsChanged() {}
    virtual int getNumInputChannels() const { return numInputChannels; }
    virtual int getNumOutputChannels() const { return numOutputChannels; }

    //==============================================================================
    OnOffParameter& getMonoParameter() noexcept { return mono; }
    PercentageParameter& getDryParameter() noexcept { return *dry; }
    PercentageParameter& getWetParameter() noexcept { return *wet; }
    ParameterList& getParameterList() noexcept { return parameters; }

    /** A copy of the list "parameters". */
    virtual juce::Array<Parameter*> getParameters() const { return parameters.getParameters(); }

    /** The first five of getParameters, for the compact panel. */
    virtual juce::Array<Parameter*> getEditorParameters() const;

    struct ParameterGroupEntry
    {
        juce::String name;
        juce::Array<Parameter*> parameters;
    };

    /** One unnamed group of getParameters. */
    virtual std::vector<ParameterGroupEntry> getParameterGroups() const;

    int getStateFrameCount() const noexcept { return stateFrameCount; }
    const SSE2Buffer& getStateFrames() const noexcept { return stateFrames; }

    /** The relay that re-broadcasts the list's parameter changes while the element is in a chain. */
    ChangeTransporter& getChangeRelay() noexcept { return changeRelay; }

    virtual void notifyChanged() { sendChangeMessage(); }

    //==============================================================================
    /** Keeps a weak reference when the list is a chain, none otherwise. */
    void setOwnerChain (AudioItemList* chain);
    MultiFXChain* getOwnerChain() const;

    /** Follows the chain it moves to; unlike an item's, a move neither releases the element nor
        changes its owner list. */
    void listChanged (List* newList) override;

    /** The chains inside the element; none for an element that holds no chain. */
    virtual juce::Array<MultiFXChain*> getNestedChains() const { return {}; }

    //==============================================================================
    /** The distinct links of the modulation targets' parameters, last first. */
    virtual juce::Array<ModulationLink*> getModulationConnections();
    juce::Array<ModulationLink*> getConnections() override { return getModulationConnections(); }

    /** Hands the element's modulation context to every modulation target. */
    virtual void shareModulationInfo();
    void modulationInfoChanged() override { shareModulationInfo(); }

    /** The context changed. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override { notifyChanged(); }

    /** A deleted element takes the links into its parameters with it, undoably. */
    void aboutToBeTrashed (VraktHistory* history) override;

    //==============================================================================
    /** The subclass's attributes, written first. */
    virtual void writeSubclassAttributes (juce::XmlElement&, int /*flags*/) const {}

    /** "typename", "mono", "dry", "wet", the item's attributes, both samplers, "parameters" and the
        attached objects, in that order. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** The samplers only with flags 0; a list once stored as "pluginParameters" reads as "parameters". */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    //==============================================================================
    /** Made on first use for an element that has a factory, as "<factory>/presets"; null otherwise. */
    PresetListBase* getPresetList();

    juce::String getPropertySectionName() const override;
    juce::Array<juce::PropertyComponent*> getPropertyComponents() override;

    /** The element's section, then the realtime and the offline sampler's. */
    virtual void addToPropertyPanel (juce::PropertyPanel& panel);

    bool isShowingProperties() const noexcept { return showingProperties; }
    void toggleShowProperties();

    juce::String getIconName() const override { return XmlAbleFactoryProduct::getIconName(); }

    std::unique_ptr<juce::Component> createListComponent() override;
    juce::Component* createContextEditor() override;

    /** The subclass's parameter editor; none here. */
    virtual std::unique_ptr<juce::Component> createParameterEditor (juce::Component* /*current*/) { return nullptr; }

    /** The compact panel; the previous one is deleted. */
    virtual std::unique_ptr<juce::Component> createCompactGUI (std::unique_ptr<juce::Component> previous);

    virtual std::unique_ptr<juce::Component> createToolbar() { return nullptr; }

    /** The parameters a multi-effect toolbar shows beside "dry" and "wet"; none here. */
    virtual juce::Array<Parameter*> getToolbarParameters() const { return {}; }

    /** A component the multi-effect toolbar shows and owns; none here. */
    virtual std::unique_ptr<juce::Component> getExtraObject() { return nullptr; }

    /** The multi-effect product the element is the sound of; no product links itself yet. */
    virtual MultiFxProduct* getMultiFxProduct() const { return nullptr; }

    //==============================================================================
    /** The most recently dragged item when it is an element, or null. */
    static MultiFXChainElement* getFirstDraggedElement (HalvornTreeItemDragAndDropComponent* drag);

    /** An item's replacement drag, or an element that the chain takes and that is not this one. */
    bool isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag) override;

    /** The item's replacement, else the chain moves or copies the dragged element. */
    void itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

protected:
    explicit MultiFXChainElement (int stateFrameCount, const juce::String& name = {});

    void addModulationTarget (Parameter* parameter) { modulationTargets.addIfNotAlreadyThere (parameter); }
    void attachXmlObject (XmlAble* object) { attachedXmlObjects.addIfNotAlreadyThere (object); }

    /** Packs the buffer's pairs and raises them to the oversampled rate, then copies the scaled dry
        signal of the first pair. */
    virtual void beginBlock (juce::AudioBuffer<float>& buffer);

    /** Mixes dry and wet, lowers every pair that beginBlock raised and writes it back. */
    virtual void endBlock (juce::AudioBuffer<float>& buffer);

    /** out = wet x processed + dry x the (delayed) dry copy. */
    void mixDryWet (SSE2Buffer& processed);

    /** The oversampled frames of a channel pair that beginBlock raised in this block, or null. */
    SSE2Buffer* getOversampledPair (int pair) const noexcept { return pair >= 0 && pair < pairsInBlock ? oversampledBuffers[pair] : nullptr; }

private:
    /** Follows the live sampler for the element, so that the buffers are sized before the
        subclass hears of a new rate. */
    struct SamplerFollower final : public MultiOverSampler::Listener
    {
        explicit SamplerFollower (MultiFXChainElement& e)
            : element (e)
        {
        }
        void oversampledRateChanged (double rate) override;
        void oversamplerChanged() override { element.oversamplerChanged(); }
        MultiFXChainElement& element;
    };

    struct ScopedSamplerLocks
    {
        explicit ScopedSamplerLocks (MultiFXChainElement& e)
            : realtime (e.realtimeOverSampler.getLock())
            , offline (e.offlineOverSampler.getLock())
        {
        }
        const juce::ScopedLock realtime, offline;
    };

    struct ModulationRecord
    {
        float neutralValue = 0.0f;
    };

    void sizeBuffers();
    void takeDryCopy (const SSE2Buffer& oversampled);
    void fillModulationBuffers (int numSamples, bool relative);

    /** Raises host through the first renderer, processes with state and lowers it again. */
    void renderFirstPair (SSE2Buffer& host, TwoLane* state, bool mixing);

    ChangeTransporter changeRelay;
    std::unique_ptr<PercentageParameter> dry;
    std::unique_ptr<PercentageParameter> wet;
    OnOffParameter mono;
    ParameterList parameters;
    juce::Array<Parameter*> modulationTargets;
    juce::Array<XmlAble*> attachedXmlObjects;
    juce::OwnedArray<MultiOverSampler::Renderer> renderers;
    SSE2Buffer stateFrames;
    std::vector<ModulationRecord> modulationRecords;
    juce::Array<MultiOverSampler::Listener*> dependants;
    juce::OwnedArray<SSE2Buffer> oversampledBuffers;
    PresetListMaker::Owned presetList;
    int numInputChannels = 0, numOutputChannels = 0;
    MultiOverSampler realtimeOverSampler { 48 };
    MultiOverSampler offlineOverSampler { 48 };
    SamplerFollower samplerFollower { *this };
    DelaySS2E dryDelay;
    juce::OwnedArray<SSE2Buffer> hostFrames;
    SSE2Buffer dryBuffer;
    SSE2Buffer workBuffer;
    SSE2Buffer stereoBuffer;
    const int stateFrameCount;
    juce::WeakReference<MultiFXChain> ownerChain;
    bool offlineMode = true;
    bool showingProperties = false;
    double sampleRate = 0.0;

    // What one block works with, fixed at its start.
    int maximumBlockSize = 0;
    int pairsInBlock = 0;
    double blockDry = 0.0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MultiFXChainElement)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFXChainElement)
};
