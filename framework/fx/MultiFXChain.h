#pragma once

#include "framework/fx/MultiFXChainElement.h"
#include "framework/model/TypedAudioItemList.h"

/** An ordered list of effect elements that is an item itself. It keeps the audible elements for
    its owner, who processes them in list order under the list's lock (the chain processes no audio
    of its own), pools their parameters, gathers their modulation links, hands them its modulation
    context, relays their parameter changes, makes new ones through the element factories, persists
    itself with "enabled" and has its own preset list, "multifxchain". */
class MultiFXChain : public TypedAudioItemList<MultiFXChainElement>,
                     public ParameterSource,
                     public ModulationInfo,
                     public AudioItem,
                     public ModulationConnectionSource
{
    VRAKT_XMLABLE (MultiFXChain)

    MultiFXChain();
    ~MultiFXChain() override;

    //==============================================================================
    /** Whether the chain takes part at all; changed only by reading XML. */
    bool isEnabled() const noexcept { return enabled; }
    bool isActive() const override { return enabled; }

    /** Re-broadcasts every parameter change of every element in the chain. */
    ChangeTransporter& getChangeRelay() noexcept { return changeRelay; }

    /** Null while the frame has not installed its preset lists. */
    PresetListBase* getPresetList() const noexcept { return presetList.get(); }

    //==============================================================================
    /** Joining: the element's relay follows its parameters and the chain's relay the element's;
        the element takes the chain's modulation context, the chain as owner, two channels in and
        out and a preparation at the chain's rate. */
    void itemAdded (MultiFXChainElement* element) override;
    void itemRemoved (MultiFXChainElement* element) override;

    /** Every element's modulation records first, then the list's preparation. */
    void prepareItems (int newBlockSize, double newSampleRate) override;

    /** The list's release, then every element's state frames and modulation records. */
    void releaseItems() override;

    /** As an item in a list, the chain prepares and releases its elements. */
    void prepareToPlay (double newSampleRate, int newBlockSize) override { prepareItems (newBlockSize, newSampleRate); }
    void releaseResources() override { releaseItems(); }

    /** From the element factories: one for the state's "typename", or the one picked from the
        creation menu, whose element becomes the context editor when it is first shown. */
    std::unique_ptr<AudioItem> newItem (const juce::XmlElement* state) override;

    //==============================================================================
    /** The elements' lists "parameters" concatenated in list order. */
    int getNumParameters() override;
    Parameter* getParameter (int index) override;

    /** The distinct links of every element, last first. */
    virtual juce::Array<ModulationLink*> getModulationConnections();
    juce::Array<ModulationLink*> getConnections() override { return getModulationConnections(); }

    /** Hands the chain's modulation context to every element. */
    virtual void shareModulationInfo();
    void modulationInfoChanged() override { shareModulationInfo(); }
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The chains inside the elements, elements last first. */
    virtual juce::Array<MultiFXChain*> getNestedChains() const;

    //==============================================================================
    /** Only a dragged element, and never into a chain inside that element. */
    bool isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag) override;
    void itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag) override;

    //==============================================================================
    /** The elements in list order, then the item's attributes and "enabled". */
    void writeItems (juce::XmlElement& element, int flags) const override;
    void writeAttributes (juce::XmlElement& element, int flags) const override { writeItems (element, flags); }

    /** "enabled" (else the opposite of "muted"), the elements, then the item's attributes. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** An element "multifxchain" holding the chain's element. */
    std::unique_ptr<Preset> createPreset (PresetListBase* list, int flags) override;
    juce::String getPresetName() override { return AudioItem::getPresetName(); }

    void presetLoaded (PresetListBase*, const juce::XmlElement& content, VraktHistory* history, int flags) override { loadPreset (content, history, flags); }

    /** Reads the preset's chain element without letting it rename the chain. */
    virtual void loadPreset (const juce::XmlElement& element, VraktHistory* history, int flags);

private:
    ChangeTransporter changeRelay;
    PresetListMaker::Owned presetList;
    bool enabled = true;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MultiFXChain)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiFXChain)
};
