#include "modules/analyser/AnalyserReferences.h"

#include "framework/model/MessageThreadPause.h"
#include "modules/analyser/Analyser.h"

AnalyserReferences::AnalyserReferences (Analyser* ownerAnalyser, AnalyzerList* analysers)
    : registry (analysers)
    , owner (ownerAnalyser)
{
    if (analysers != nullptr)
        analysers->addChangeListener (this);

    syncWithRegistry();
}

AnalyserReferences::~AnalyserReferences()
{
    masterReference.clear();

    if (auto* r = registry.get())
        r->removeChangeListener (this);
}

Analyser* AnalyserReferences::getOwnerAnalyser() const
{
    return owner.get();
}

AnalyserReference* AnalyserReferences::findReference (Analyser* analyser) const
{
    if (analyser == nullptr)
        return nullptr;

    for (int i = size(); --i >= 0;)
        if (auto* e = getItem (i); e != nullptr && e->getAnalyser() == analyser)
            return e;

    // By id only entries whose analyser is gone: while two live analysers briefly share an id (a state
    // read into both), matching live entries by id would hand each analyser the other's entry.
    const auto id = analyser->getId().toString();

    for (int i = size(); --i >= 0;)
        if (auto* e = getItem (i); e != nullptr && e->getAnalyser() == nullptr && e->getAnalyserId() == id)
            return e;

    return nullptr;
}

AnalyserReference* AnalyserReferences::addEntryFor (Analyser& analyser)
{
    auto* entry = analyser.createReference();

    if (entry == nullptr)
        return nullptr;

    entry->setReferenceList (this);
    entry->moveToList (this, -1, nullptr);
    return entry;
}

void AnalyserReferences::syncWithRegistry()
{
    // Pointing an entry at its analyser calls back into this list.
    if (syncing)
        return;

    const juce::ScopedValueSetter<bool> guard (syncing, true);
    auto* ownerAnalyser = owner.get();

    if (masterEntry == nullptr && ownerAnalyser != nullptr)
    {
        masterEntry = addEntryFor (*ownerAnalyser);

        if (auto* m = masterEntry.get())
            m->setAnalyser (ownerAnalyser);
    }

    auto* r = registry.get();

    for (int i = 0; r != nullptr && i < r->getNumAnalysers(); ++i)
    {
        auto* a = r->getAnalyser (i);
        auto* entry = findReference (a);
        const auto id = a->getId().toString();

        // A stored entry is taken once: read again at a later registry change, it would undo what
        // the user chose since, and bring back an entry the user deleted.
        auto* stored = takenIds.contains (id) ? nullptr : idMap[id];

        if (entry == nullptr && stored != nullptr && ! stored->getBoolAttribute ("master", false))
            entry = addEntryFor (*a);

        if (stored != nullptr)
        {
            if (stored->getBoolAttribute ("master", false) && masterEntry != nullptr)
                masterEntry->readState (*stored);
            else if (entry != nullptr)
                entry->readState (*stored);

            takenIds.add (id);
        }

        if (entry != nullptr)
            entry->setAnalyser (a);
    }
}

void AnalyserReferences::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == static_cast<juce::ChangeBroadcaster*> (registry.get()) || dynamic_cast<Analyser*> (source) != nullptr)
        syncWithRegistry();

    sendChangeMessage();
}

void AnalyserReferences::writeReferences (juce::XmlElement& element) const
{
    juce::StringArray written;

    for (int i = 0; i < size(); ++i)
    {
        auto* entry = getItem (i);
        auto* ref = new juce::XmlElement ("ref");
        ref->setAttribute ("id", entry->getAnalyserId());
        ref->setAttribute ("master", entry->isMaster() ? 1 : 0);
        entry->writeState (*ref);
        element.addChildElement (ref);
        written.add (entry->getAnalyserId());
    }

    if (keptElement == nullptr)
        return;

    for (int i = keptElement->getNumChildElements(); --i >= 0;)
    {
        auto* child = keptElement->getChildElement (i);
        const auto id = child->getStringAttribute ("id");

        // Only entries decide what is dropped: stored duplicates go back as they came.
        if (! written.contains (id))
            element.addChildElement (new juce::XmlElement (*child));
    }
}

void AnalyserReferences::readReferences (const juce::XmlElement& element)
{
    // Hosts restore on a thread of their own: a registry message synced on the message thread meanwhile
    // would read states into the very entries this deletes.
    const MessageThreadPause pause;
    clearWithUndo (nullptr);
    idMap.clear();
    takenIds.clear();

    keptElement = std::make_unique<juce::XmlElement> (element);

    for (auto* child : keptElement->getChildIterator())
        idMap.set (child->getStringAttribute ("id"), child);

    syncWithRegistry();
}
