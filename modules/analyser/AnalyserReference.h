#pragma once

#include "framework/model/ListItem.h"

class Analyser;
class AnalyserReferences;
class AnalyzerClient;

/** One entry of an analyser's reference list: it stands for one analyser, found again after a reload
    by that analyser's id, and follows its name and id. Message thread. */
class AnalyserReference : public juce::ChangeListener, public ListItem, public SimpleNamableObject
{
public:
    AnalyserReference() = default;
    ~AnalyserReference() override;

    /** Follows the analyser's name and id, then tells the list. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Listens to the analyser and its name holder and takes their name and id. */
    virtual void setAnalyser (Analyser* analyser);

    /** The entry's row, made by the editor layer; null until it is installed. */
    std::unique_ptr<juce::Component> createComponent() override;

    /** New curve objects of this entry, owned by the caller; entries may be null. */
    virtual juce::Array<AnalyzerClient*> getCurves() = 0;

    /** Renaming the entry renames the analyser it stands for. */
    using SimpleNamableObject::setName;
    void setName (const juce::String& newName) override;

    /** The entry's own part of its "ref" element. */
    virtual void readState (const juce::XmlElement&) {}
    virtual void writeState (juce::XmlElement&) const {}

    void setReferenceList (AnalyserReferences* list);
    AnalyserReferences* getReferenceList() const;
    Analyser* getAnalyser() const;

    /** The id text of the analyser last seen; what the state keeps. */
    juce::String getAnalyserId() const { return analyserId; }

    /** Whether it stands for the list's own analyser. */
    bool isMaster() const;

private:
    void stopListening();

    juce::WeakReference<AnalyserReferences> referenceList;
    juce::String analyserId;
    juce::WeakReference<Analyser> analyser;
    juce::WeakReference<NamableObject> nameHolder;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AnalyserReference)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserReference)
};
