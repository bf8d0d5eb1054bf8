#include "framework/model/ModulationNode.h"

juce::Array<ModulationSource*> ModulationConnectionSource::getSourceElements()
{
    juce::Array<ModulationSource*> sources;
    const auto links = getConnections();

    for (int i = links.size(); --i >= 0;)
        if (auto* source = links.getUnchecked (i)->getSource())
            if (! links.getUnchecked (i)->isSourceHidden())
                sources.addIfNotAlreadyThere (source);

    return sources;
}

ModulationInfo::~ModulationInfo()
{
    leaveContext();
}

void ModulationInfo::leaveContext()
{
    if (auto* c = context.get())
        c->removeChangeListener (this);

    context = nullptr;
}

void ModulationInfo::mergeModulationInfo (const ModulationInfo& other)
{
    if (&other != this)
    {
        leaveContext();
        context = other.context;

        if (auto* c = context.get())
            c->addChangeListener (this);

        providers.addArray (other.providers);
        factories.addArray (other.factories);
    }

    modulationInfoChanged();
}

void ModulationInfo::removeModulationInfo (const ModulationInfo& other)
{
    leaveContext();

    if (&other == this)
    {
        providers.clear();
        factories.clear();
        return;
    }

    for (auto* p : other.providers)
        providers.removeAllInstancesOf (p);

    for (auto* f : other.factories)
        factories.removeAllInstancesOf (f);
}

void ModulationInfo::setModulationInfo (const ModulationInfo& other)
{
    removeModulationInfo (*this);
    mergeModulationInfo (other);
}

ModulationNode::ModulationNode (bool nodeIsTarget)
    : isTarget (nodeIsTarget)
{
}

ModulationNode::~ModulationNode()
{
    masterReference.clear();
}

juce::String ModulationNode::getOwnerName() const
{
    if (auto* o = owner.get())
        return o->getName();

    return getName();
}

void ModulationNode::setActive (bool shouldBeActive)
{
    active = shouldBeActive;

    for (int i = connections.size(); --i >= 0;)
        connections.getUnchecked (i)->nodeActivityChanged (shouldBeActive);
}

void ModulationNode::setConnectionsHighlighted (bool shouldBeHighlighted)
{
    for (auto* link : connections)
        link->setHighlighted (shouldBeHighlighted);
}

bool ModulationNode::isAnyConnectionHighlighted() const
{
    for (int i = connections.size(); --i >= 0;)
        if (connections.getUnchecked (i)->isHighlighted())
            return true;

    return false;
}

void ModulationNode::addConnection (ModulationLink* link)
{
    if (link != nullptr)
        connections.addIfNotAlreadyThere (link);
}

void ModulationNode::removeConnection (ModulationLink* link)
{
    connections.removeAllInstancesOf (link);
}

void ModulationNode::removeAllConnections (VraktHistory* history)
{
    while (! connections.isEmpty())
    {
        // Taken out first: a link may delete itself as it leaves, and one that stays registered
        // must not keep this loop going.
        auto* link = connections.removeAndReturn (connections.size() - 1);
        link->removeFromContext (history);
    }
}

void ModulationNode::setBufferLength (int numSamples)
{
    numSamples = juce::jmax (0, numSamples);

    if (numSamples > bufferCapacity)
    {
        buffer.malloc ((size_t) numSamples);
        bufferCapacity = numSamples;
    }

    bufferLength = numSamples;
}
