#pragma once

#include "framework/fx/Saturation.h"
#include "framework/model/AudioThreadLocks.h"
#include "framework/model/ChangeTransporter.h"
#include "framework/model/DBParameter.h"
#include "framework/model/OnOffParameter.h"
#include "framework/model/PercentageParameter.h"
#include "framework/model/TypedAudioItemList.h"
#include "modules/analyser/FreqPane.h"
#include "modules/eq/EQSceneBand.h"
#include "modules/eq/EQSceneSwitches.h"

class EQScenes;

/** The band set of one EQ: its bands in list order, rendered last first, with the scene-wide power,
    gain range, Q scaling, saturation before and after the bands, the channel switches and a hidden
    monitor band. It is also the frequency axis that the grid behind its curves is drawn on. */
class EQScene : public TypedAudioItemList<EQSceneBand>,
                public AudioItem,
                public EQSceneBandFactory,
                public ParamaterRecalculator,
                public ParameterListener,
                public FreqPane,
                public virtual ModulationInfo,
                private juce::Timer
{
public:
    explicit EQScene (EQScenes* owner);
    ~EQScene() override;

    EQScenes* getOwner() const { return owner; }

    //==============================================================================
    /** One oversampled block in place, on the audio thread inside the EQ's lock. */
    void renderBlock (SSE2Buffer& block) noexcept;

    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override;

    /** Sizes every band's work buffer for blocks of up to numFrames, bands made later included. */
    void reserveFrames (int numFrames);

    /** The bands to render: the list's audible bands, the last first; empty with power off. */
    void rebuildActiveBands();
    bool isActiveBand (const EQSceneBand* band) const;
    void removeActiveBand (EQSceneBand* band);
    /** Whether some band renders a linear-phase tail that has not yet played out. */
    bool hasPendingTails() const;
    /** Starts watching the tails: each one ends, and the latency is told, once it has played. */
    void watchTails();
    /** Ends every tail that has played; true when one ended. */
    bool finishPlayedTails();
    /** Changed on the message thread under the scene lock: read freely there, elsewhere only under the lock. */
    const juce::Array<EQSceneBand*>& getActiveBands() const noexcept { return activeBands; }

    //==============================================================================
    /** A spare band from the trash, or a new one, attached and at the end of the trash; every
        parameter of a new band takes the scene's modulation context. */
    EQSceneBand* createBand (bool quiet);
    EQSceneBand* createItemFromXml (VraktHistory* history, const juce::XmlElement* element, int flags);
    void attachBand (EQSceneBand* band);
    /** A band the editor adds: its type, frequency and gain, the EQ's defaults for new bands, and
        the channel the listen switches choose. */
    EQSceneBand* addBand (VraktHistory* history, int type, double frequency, double gain);
    /** Every band into the trash, so that reading back reuses them in order. */
    void removeAllBands (VraktHistory* history);

    void startMonitoring();
    void stopMonitoring();

    //==============================================================================
    double getTopFrequency() const override { return 22000.0; }
    double getBottomFrequency() const { return 10.0; }
    double getGainRange() const override { return scale.getValue(); }
    double getFrequencySpan() const override;
    double positionToFrequency (double x) const;
    double gainToPosition (double gainDb) const;
    double positionToFrequencyAndGain (double x, double y, double& frequency, double& gain) const;

    int getLatencySamples() const;
    /** The active bands' delay once prepared at that oversampling factor, in its frames. */
    int getLatencySamplesAtFactor (int factor) const;
    bool usesBandTransformers (bool countDynamic) const;
    bool hasMinimumPhaseBands() const;
    /** Some band is audible, linear phase and without active dynamics. */
    bool hasStaticLinearPhaseBands() const;

    /** Each run of consecutive static linear-phase bands is filtered by its first band's transformer. */
    void updateLinearPhaseGroups();

    //==============================================================================
    bool isPowerOn() const noexcept { return bypass.isOn(); }
    bool isChannelProcessed (int bandChannel) const { return switches.isProcessed (bandChannel); }
    bool isChannelViewed (int bandChannel) const { return switches.isViewed (bandChannel); }
    EQSceneSwitches& getSwitches() noexcept { return switches; }

    OnOffParameter& getBypassParameter() noexcept { return bypass; }
    SimpleParameter& getGainingParameter() noexcept { return gaining; }
    DBParameter& getGainParameter() noexcept { return gain; }
    DBParameter& getScaleParameter() noexcept { return scale; }
    const SimpleParameter& getScaleQParameter() const noexcept { return scaleQ; }
    SimpleParameter& getScaleQParameter() noexcept { return scaleQ; }
    PercentageParameter& getDriveParameter() noexcept { return drive; }
    OnOffParameter& getSaturationParameter() noexcept { return saturation; }
    const OnOffParameter& getBypassEqParameter() const noexcept { return bypassEq; }
    OnOffParameter& getBypassEqParameter() noexcept { return bypassEq; }
    Saturation& getInputSaturation() noexcept { return inputSaturation; }
    Saturation& getOutputSaturation() noexcept { return outputSaturation; }
    EQSceneBand* getMonitorBand() noexcept { return monitorBand.get(); }
    SimpleOwnedList& getTrash() noexcept { return trash; }
    const juce::Array<Parameter*>& getMasterParameters() const noexcept { return masterParameters; }
    ChangeTransporter& getControlChanges() noexcept { return controlChanges; }

    /** The parameters of all bands, band by band in list order. */
    int getNumParameters();
    Parameter* getParameter (int index);

    //==============================================================================
    void parameterChanged (Parameter* source, juce::UndoManager* undoManager) override;
    void recalculate (Parameter&) override { recalculateBands(); }
    void recalculateBands();

    //==============================================================================
    std::unique_ptr<AudioItem> newItem (const juce::XmlElement* xml) override;
    AudioItem* createItem (VraktHistory* history, const juce::XmlElement* xml, int flags) override { return createItemFromXml (history, xml, flags); }
    void clearWithUndo (VraktHistory* history) override { removeAllBands (history); }
    void itemAdded (EQSceneBand* band) override { attachBand (band); }
    /** However it leaves (removed, undone, moved), a band stops rendering, or plays its tail out. */
    void itemRemoved (EQSceneBand* band) override;

    juce::String getTypeName() const override { return "eqscene"; }
    juce::String getTagName() const override { return (getXmlName() + "EQScene").toLowerCase(); }
    std::unique_ptr<juce::XmlElement> createXmlElement() const override;
    const juce::XmlElement* findXmlChild (const juce::XmlElement& parent) const override { return parent.getChildByName (getTagName()); }
    void writeXmlElement (juce::XmlElement& parent, int flags) const override;
    void readXmlElement (const juce::XmlElement& parent, int flags, VraktHistory* history) override;
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    bool isInterestedInDrag (HalvornTreeItemDragAndDropComponent*) override { return false; }
    void itemsDropped (int, int, HalvornTreeItemDragAndDropComponent*) override {}

    //==============================================================================
    /** The scene's row in a list of scenes, made by the EQ's editor; null until it is installed. */
    std::unique_ptr<juce::Component> createComponent() override;
    std::unique_ptr<juce::Component> createListComponent() override { return createComponent(); }

    /** The item's own name is "scene"; as a named object the scene reads as the bands it makes. */
    juce::String getName() const override { return getProductTypeName(); }

    bool acceptsTaggedItem (TaggedItemBase*) override { return false; }
    void handleTaggedItem (TaggedItemBase*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    /** The bands' parameters follow a new context. */
    void modulationInfoChanged() override;

private:
    void updateEnabledStates();
    void prepareSaturations();
    void timerCallback() override;

    // The owner holds the scene for its whole life, so a plain pointer never dangles.
    EQScenes* const owner;

    OnOffParameter bypass { "bypass", true };
    SimpleParameter gaining { "gaining", 0.0, 1.0, 1.0 };
    DBParameter gain { "gain", -60.0, 60.0, 0.0 };
    DBParameter scale { "scale", 0.0, 48.0, 15.0 };
    SimpleParameter scaleQ { "scaleQ", -1.0, 1.0, 0.0 };
    PercentageParameter drive { "drive", 0.0, 0.0, 1.0 };
    OnOffParameter saturation { "saturation", false };
    OnOffParameter bypassEq { "bypassEq", false };

    EQSceneSwitches switches;
    Saturation inputSaturation, outputSaturation;
    std::unique_ptr<EQSceneBand> monitorBand;
    SimpleOwnedList trash;
    juce::Array<EQSceneBand*> activeBands;
    juce::Array<Parameter*> masterParameters;
    ChangeTransporter controlChanges;
    double sampleRate = 0.0;
    int reservedFrames = 0;

#if VRAKT_LOCK_CHECKS
    AudioThreadLocks::Watch sceneLockWatch { getLock() };
#endif

    JUCE_DECLARE_WEAK_REFERENCEABLE (EQScene)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQScene)
};
