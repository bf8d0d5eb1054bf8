#pragma once

#include "framework/fx/ColorableObject.h"
#include "framework/model/AudioItem.h"
#include "framework/model/ParameterRadioGroup.h"
#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/eq/GraphClientSource.h"

class EQScenes;

/** One entry of an EQ's reference list: an EQ instance, found again by id in the registry whenever it
    is needed (or the owner itself when the owner stays out of the registry), with eight curves of its
    "pre" and "post" analysers, two display modes, its name as last seen and its colour passed both
    ways. It holds the instance only by weak reference. Message thread. */
class EQScenesInstanceReference : public AudioItem,
                                  public juce::ChangeListener,
                                  public SimpleColorableObject,
                                  public GraphClientSource
{
    VRAKT_XMLABLE (EQScenesInstanceReference)

    /** Takes the id (that of the instance it stands for) and resolves at once. */
    EQScenesInstanceReference (const juce::Uuid& id, EQScenes* owner);
    ~EQScenesInstanceReference() override;

    EQScenes* getOwner() const { return owner.get(); }

    /** The owner when it stays out of the registry; else the registered EQ of this id in the owner's
        reference group; else null. */
    EQScenes* getReferencedInstance() const;
    bool refersToOwner() const;

    /** Follows the resolved instance when it is a new one: its colour, name, change messages and
        analysers. A change message follows in every case. */
    void resolve();
    void refresh() { resolve(); }

    /** Stops listening to the followed instance; the weak reference stays until the next resolve. */
    void detach();

    void setAnalyserMode (int mode);
    void setCurveMode (int mode);
    int getAnalyserMode() const noexcept { return analyserMode; }
    int getCurveMode() const noexcept { return curveMode; }

    const juce::String& getInstanceName() const noexcept { return instanceName; }

    /** A "state" element the resolved instance wrote itself into with flags 1; null unresolved. */
    std::unique_ptr<juce::XmlElement> createStateElement() const;
    /** What a mix preset stores: the instance's state, or, while it does not resolve, the state the
        last applied preset gave this reference, so that saving again loses nothing. */
    std::unique_ptr<juce::XmlElement> getState() const;

    /** Keeps a copy of the state; a resolved instance whose "lock" is off reads it with flags 1. */
    void applyStateElement (const juce::XmlElement& state, VraktHistory* history);
    void applyState (const juce::XmlElement& state, VraktHistory* history) { applyStateElement (state, history); }

    /** The view of this reference's curves through the EQ editor's hook; null until it is installed. */
    std::unique_ptr<juce::Component> createSceneReferenceGUI();

    /** pre-left, post-left, pre-right, post-right, pre-mid, post-mid, pre-side, post-side. */
    StereoAnalyzerClientChannel& getChannel (int index) { return *channels[index]; }
    static constexpr int numChannels = 8;
    StereoAnalyzerRenderer& getPreRenderer() noexcept { return *preRenderer; }
    StereoAnalyzerRenderer& getPostRenderer() noexcept { return *postRenderer; }

    //==============================================================================
    /** The switches from post-side to pre-left, "analyser", "curve", then the item's attributes. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;
    /** The item's attributes, the modes, then the switches; no resolution (the list does that). */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    /** A copy that stands for the same instance: it keeps the id, which is the instance's. */
    AudioItem* duplicate (AudioItemList* into, VraktHistory* history) override;

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    /** The reference's row through the EQ editor's hook; null until it is installed. */
    std::unique_ptr<juce::Component> createListComponent() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    juce::Array<AnalyzerClient*> getGraphClients() override;

    /** Recolours the channels and the resolved instance; a new colour of its own is stored and told. */
    void setColour (juce::Colour newColour) override;
    /** The resolved instance's colour, else the reference's own. */
    juce::Colour getColour() const override;

private:
    void sendListChange();

    juce::WeakReference<EQScenes> owner, followed;
    juce::String instanceName;
    int analyserMode = 1, curveMode = 1;
    std::unique_ptr<StereoAnalyzerRenderer> preRenderer, postRenderer;
    juce::OwnedArray<StereoAnalyzerClientChannel> channels;
    ParameterRadioGroup radioGroup;
    std::unique_ptr<juce::XmlElement> keptState;

    JUCE_DECLARE_WEAK_REFERENCEABLE (EQScenesInstanceReference)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQScenesInstanceReference)
};
