#pragma once

#include "framework/model/ModulationSource.h"

/** A link from a modulation source to a target, an item of its context's list. It is registered at
    both ends only while it is in a context list, so undoing its creation takes the link away. No
    concrete kind exists yet. */
class ModulationConnection : public AudioItem,
                             public juce::ChangeListener,
                             public ModulationLink
{
    VRAKT_XMLABLE (ModulationConnection)

    ~ModulationConnection() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Active while both ends live and are active; the context and the link's listeners are told. */
    void nodeActivityChanged (bool nodeIsActive) override;

    /** The item's highlight; a change is told to the source, the target and the link's listeners. */
    void setHighlighted (bool shouldBeHighlighted) override;
    bool isHighlighted() const override { return ListItem::isHighlighted(); }

    void targetChanged() override {}

    /** With a history the link goes to its trash; without, it is taken out and deleted. */
    void removeFromContext (VraktHistory* history) override;

    void writeLinkElement (juce::XmlElement& modulations, int flags) const override { writeXmlElement (modulations, flags); }

    ModulationSource* getSource() const override;
    bool isSourceHidden() const override { return false; }

    /** The item's attributes and "sourceid", by which a later read finds the source again. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** Registers at both ends on joining a context list and leaves them on leaving it. */
    void listChanged (List* newList) override;

    ModulationTarget* getTarget() const { return target.get(); }
    int getLinkIndex() const { return linkIndex; }
    bool isConnectionActive() const { return connectionActive; }

    /** Read by the audio thread while the message thread may set it. */
    double getAmount() const { return amount.load (std::memory_order_relaxed); }
    void setAmount (double newAmount) { amount.store (newAmount, std::memory_order_relaxed); }

    /** The item (effect element) the source belongs to, when the source says so. */
    AudioItem* getSourceElement() const { return sourceElement.get(); }
    void setSourceElement (AudioItem* element) { sourceElement = element; }

    /** The source's signal for the current block, or null. */
    const double* getSourceBlock() const;

protected:
    ModulationConnection (const juce::String& name, ModulationSource& source, ModulationTarget& target, int linkIndex);

private:
    void registerAtEnds (bool shouldBeRegistered);

    juce::WeakReference<AudioItem> sourceElement;
    juce::WeakReference<ModulationNode> source;
    juce::WeakReference<ModulationTarget> target;
    int linkIndex;
    bool connectionActive = false;
    std::atomic<double> amount { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationConnection)
};
