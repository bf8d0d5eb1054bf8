/*
 * Keeps one list of analysers per name for the whole process and resolves id clashes among them.
 * Joining makes the list a change listener of the analyser and records its id; later change
 * callbacks compare against that record to notice a new id. Members are raw pointers, so an
 * analyser has to be removed before it is destroyed.
 */
#include "modules/analyser/AnalyzerList.h"

#include "modules/analyser/Analyser.h"

#include <map>

AnalyzerList* AnalyzerList::getForName (const juce::String& name)
{
    // Weak: a registry deleted at shutdown leaves a dead entry, which a later call replaces.
    static std::map<juce::String, juce::WeakReference<AnalyzerList>> registries;
    auto& entry = registries[name];

    if (auto* live = entry.get())
        return live;

    // DeletedAtShutdown deletes it, so callers never own the result.
    auto* created = new AnalyzerList();
    entry = created;
    return created;
}

AnalyzerList::~AnalyzerList()
{
    masterReference.clear();

    for (auto& m : members)
        m.analyser->removeChangeListener (this);
}

int AnalyzerList::indexOf (const Analyser* analyser) const
{
    for (int i = 0; i < members.size(); ++i)
        if (members.getReference (i).analyser == analyser)
            return i;

    return -1;
}

bool AnalyzerList::isIdTakenByOther (const Analyser& analyser) const
{
    for (int i = members.size(); --i >= 0;)
        if (auto* other = members.getReference (i).analyser; other != &analyser && other->getId() == analyser.getId())
            return true;

    return false;
}

void AnalyzerList::addAnalyser (Analyser* analyser)
{
    if (analyser == nullptr)
        return;

    // Done before joining, so the id recorded below is already unique among the members.
    while (isIdTakenByOther (*analyser))
        analyser->createNewId();

    if (indexOf (analyser) < 0)
    {
        members.add ({ analyser, analyser->getId() });
        analyser->addChangeListener (this);
    }

    sendChangeMessage();
}

void AnalyzerList::removeAnalyser (Analyser* analyser)
{
    // Backwards, so that removing an entry does not shift the ones still to be visited.
    for (int i = members.size(); --i >= 0;)
    {
        if (members.getReference (i).analyser == analyser)
        {
            analyser->removeChangeListener (this);
            members.remove (i);
        }
    }

    sendChangeMessage();
}

void AnalyzerList::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto& m : members)
    {
        // Changes that leave the id as recorded end here.
        if (static_cast<juce::ChangeBroadcaster*> (m.analyser) != source || m.analyser->getId() == m.lastKnownId)
            continue;

        // Its id changed (a state was read into it): only the changed one gives way.
        while (isIdTakenByOther (*m.analyser))
            m.analyser->createNewId();

        m.lastKnownId = m.analyser->getId();
        sendChangeMessage();
        return;
    }
}
