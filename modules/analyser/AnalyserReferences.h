#pragma once

#include "framework/model/OwnedList.h"
#include "framework/model/XmlAble.h"
#include "modules/analyser/AnalyserReference.h"
#include "modules/analyser/AnalyzerList.h"

/** The reference entries of one analyser: always a master entry for the analyser itself, kept in
    step with the registry, and persisted with the state. Stored entries of analysers that are not
    there (yet) are kept and written back unchanged, and restored once such an analyser registers. */
class AnalyserReferences : public juce::ChangeListener, public OwnedList<AnalyserReference>, public XmlAble
{
    VRAKT_XMLABLE (AnalyserReferences)

    AnalyserReferences (Analyser* owner, AnalyzerList* registry);
    ~AnalyserReferences() override;

    /** The registry or an analyser changed: sync; in every case a change message follows. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Makes the master entry when it is missing, and entries for registered analysers that the
        stored state names; never removes an entry. */
    void syncWithRegistry();

    int getNumReferences() const { return size(); }
    AnalyserReference* getReference (int index) const { return getItem (index); }
    AnalyserReference* getMasterReference() const { return masterEntry.get(); }
    Analyser* getOwnerAnalyser() const;
    AnalyzerList* getRegistry() const { return registry.get(); }

    /** The last entry that stands for the analyser: the one pointed at it, else one whose analyser is
        gone and whose id text is the analyser's. */
    AnalyserReference* findReference (Analyser* analyser) const;

    void writeAttributes (juce::XmlElement& element, int) const override { writeReferences (element); }
    void readAttributes (const juce::XmlElement& element, int, VraktHistory*) override { readReferences (element); }

    /** One "ref" per entry ("id", "master", the entry's state), then the kept ones no entry wrote. */
    virtual void writeReferences (juce::XmlElement& element) const;

    /** Replaces every entry by those the element and the registry give. */
    virtual void readReferences (const juce::XmlElement& element);

private:
    AnalyserReference* addEntryFor (Analyser& analyser);

    juce::HashMap<juce::String, juce::XmlElement*> idMap { 101 };
    juce::StringArray takenIds;
    std::unique_ptr<juce::XmlElement> keptElement;
    juce::WeakReference<AnalyzerList> registry;
    juce::WeakReference<AnalyserReference> masterEntry;
    juce::WeakReference<Analyser> owner;
    bool syncing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AnalyserReferences)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserReferences)
};
