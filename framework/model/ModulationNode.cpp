/*
 * Keeps the links of a node in two forms: an array for the message thread and a read-only copy,
 * published through an atomic pointer, for the audio thread. Each change to the array publishes a
 * new copy and waits for readers of the old one, so a removed link can be deleted afterwards.
 * ModulationInfo carries the context, providers and factories that owners pass on, and listens to
 * at most one context at a time.
 */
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
    // Must come before the reference is overwritten, or this object would stay a listener there. A
    // context already destroyed reads as null.
    if (auto* c = context.get())
        c->removeChangeListener (this);

    context = nullptr;
}

void ModulationInfo::setModulationContext (ModulationContext* newContext)
{
    leaveContext();
    context = newContext;

    if (newContext != nullptr)
        newContext->addChangeListener (this);

    modulationInfoChanged();
}

void ModulationInfo::mergeModulationInfo (const ModulationInfo& other)
{
    // Merging with itself would lose the context just left and double both lists, so only the
    // notice below is sent.
    if (&other != this)
    {
        leaveContext();
        context = other.context;

        if (auto* c = context.get())
            c->addChangeListener (this);

        // Duplicates are not filtered here, which is why removal takes out all instances.
        providers.addArray (other.providers);
        factories.addArray (other.factories);
    }

    modulationInfoChanged();
}

void ModulationInfo::removeModulationInfo (const ModulationInfo& other)
{
    leaveContext();

    // Handled apart, since the loops below would otherwise remove entries from the array they
    // walk.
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
    // New readers now find no links; those that came earlier are waited for before the published
    // copy is freed with the members.
    readableLinks.store (nullptr);

    while (linkReaders.load() != 0)
        juce::Thread::yield();
}

juce::String ModulationNode::getOwnerName() const
{
    if (auto* o = owner.get())
        return o->getName();

    return getName();
}

void ModulationNode::setActive (bool shouldBeActive)
{
    // Set before the links are told, because they ask isActive() back.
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
    if (link != nullptr && connections.addIfNotAlreadyThere (link))
        publishConnections();
}

void ModulationNode::removeConnection (ModulationLink* link)
{
    // An unregistered link changes nothing here, so a link may unregister once on leaving and
    // again in its destructor.
    if (connections.removeAllInstancesOf (link) > 0)
        publishConnections();
}

// A thread that holds a LinkReader on this node must not get here, as it would wait for itself for
// ever.
void ModulationNode::publishConnections()
{
    std::unique_ptr<const std::vector<ModulationLink*>> fresh;

    // No links are published as null, which LinkReader reads as size 0.
    if (! connections.isEmpty())
        fresh = std::make_unique<const std::vector<ModulationLink*>> (connections.begin(), connections.end());

    readableLinks.store (fresh.get());
    // After the swap fresh owns the old copy, which is freed on return, once the wait is over.
    std::swap (publishedLinks, fresh);

    // A reader that came before the store may still walk the old copy, and its links: wait it out.
    // Readers keep a copy for one walk of a block, so this is short, and it is never the audio thread.
    while (linkReaders.load() != 0)
        juce::Thread::yield();
}

ModulationNode::LinkReader::LinkReader (const ModulationNode& n) noexcept
    : node (n)
{
    // Counted before the copy is taken, so that a publisher who finds no reader knows none holds it.
    node.linkReaders.fetch_add (1);
    // The count and the pointer rely on the default sequentially consistent order: either the
    // publisher sees this reader, or the reader gets the new copy.
    links = node.readableLinks.load();
}

ModulationNode::LinkReader::~LinkReader() noexcept
{
    node.linkReaders.fetch_sub (1);
}

int ModulationNode::LinkReader::size() const noexcept
{
    return links != nullptr ? (int) links->size() : 0;
}

ModulationLink* ModulationNode::LinkReader::operator[] (int index) const noexcept
{
    return links != nullptr && juce::isPositiveAndBelow (index, (int) links->size()) ? (*links)[(size_t) index] : nullptr;
}

void ModulationNode::removeAllConnections (VraktHistory* history)
{
    while (! connections.isEmpty())
    {
        // Taken out first: a link may delete itself as it leaves, and one that stays registered
        // must not keep this loop going.
        auto* link = connections.removeAndReturn (connections.size() - 1);
        // Needed here because the link, when it unregisters itself next, finds nothing left to
        // remove and so publishes nothing.
        publishConnections();
        link->removeFromContext (history);
    }
}

void ModulationNode::setBufferLength (int numSamples)
{
    numSamples = juce::jmax (0, numSamples);

    // After 512 a call with 256 keeps the memory and only shortens the length. Growing replaces
    // the block, so pointers from getBuffer go stale and the new samples are uninitialised.
    if (numSamples > bufferCapacity)
    {
        buffer.malloc ((size_t) numSamples);
        bufferCapacity = numSamples;
    }

    bufferLength = numSamples;
}
