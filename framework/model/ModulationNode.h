#pragma once

#include "framework/model/IconSource.h"
#include "framework/model/IdObject.h"
#include "framework/model/NamedObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

class ModulationNode;
class ModulationSource;
class ModulationSourceFactory;
class ModulationTarget;
class VraktHistory;

/** What the nodes at the two ends of a modulation connection ask of it; the connection kinds
    implement it. No connection kind exists yet, so no node ever holds one. */
class ModulationLink
{
public:
    virtual ~ModulationLink() = default;

    /** A node at one end turned active or inactive: the link re-evaluates itself against its ends. */
    virtual void nodeActivityChanged (bool nodeIsActive) = 0;

    virtual void setHighlighted (bool shouldBeHighlighted) = 0;
    virtual bool isHighlighted() const = 0;

    /** The target's value changed and its dependents were asked to follow. */
    virtual void targetChanged() = 0;

    /** Leaves the context list: undoably through the history when there is one, else for good. */
    virtual void removeFromContext (VraktHistory* history) = 0;

    /** Appends the link's own element to a target's "modulations" element. */
    virtual void writeLinkElement (juce::XmlElement& modulations, int flags) const = 0;

    /** The source the signal comes from, or null once it is gone. */
    virtual ModulationSource* getSource() const = 0;
    virtual bool isSourceHidden() const = 0;
};

/** The shared list of one context's connections; it links targets to sources and resolves stored
    links. No context kind exists yet, so every target works without one. */
class ModulationContext : public virtual juce::ChangeBroadcaster
{
public:
    ~ModulationContext() override { masterReference.clear(); }

    virtual bool acceptsConnection (ModulationSource* source, ModulationTarget& target) = 0;
    virtual ModulationLink* findConnection (ModulationSource* source, ModulationTarget& target, int index) = 0;
    virtual ModulationLink* connectSource (ModulationSource* source, ModulationTarget& target, int index, VraktHistory* history) = 0;

    /** Links what a target's stored "modulations" copy describes; each resolved child leaves the copy. */
    virtual void resolveModulations (ModulationTarget& target, juce::XmlElement& storedCopy, int flags, VraktHistory* history) = 0;

    /** Lets every target whose links could not be resolved yet try again. */
    virtual void resolvePending (int flags, VraktHistory* history) = 0;

    virtual void addModulationMenu (ModulationTarget& target, juce::PopupMenu& menu, int index) = 0;
    virtual void handleModulationMenuResult (ModulationTarget& target, int result, juce::Component* component, int index) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationContext)
};

/** An object that offers existing modulation sources. */
class ModulationSourceProvider : public virtual juce::ChangeBroadcaster
{
public:
    ~ModulationSourceProvider() override { masterReference.clear(); }

    virtual juce::Array<ModulationSource*> getModulationSources() = 0;

    /** A new source made from a stored link's "source" element, or null when this provider makes none. */
    virtual ModulationSource* createSourceFromXml (const juce::XmlElement&) { return nullptr; }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationSourceProvider)
};

/** An object whose targets are linked to sources; it offers those sources in turn. */
class ModulationConnectionSource : public ModulationSourceProvider
{
public:
    ~ModulationConnectionSource() override { masterReference.clear(); }

    /** The links of this object's targets. */
    virtual juce::Array<ModulationLink*> getConnections() = 0;

    juce::Array<ModulationSource*> getModulationSources() override { return getSourceElements(); }

    /** The sources of getConnections, last first, each once, without hidden ones. */
    juce::Array<ModulationSource*> getSourceElements();

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationConnectionSource)
};

/** Names the modulation context of an owner and the objects that offer or create its sources;
    owners hand it down to their parameters. */
class ModulationInfo : public virtual juce::ChangeListener
{
public:
    ModulationInfo() = default;
    ~ModulationInfo() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    /** Takes the other's context (and listens to it) and appends its providers and factories. */
    virtual void mergeModulationInfo (const ModulationInfo& other);

    /** Leaves the context and drops what the other lists; given itself, empties both lists. */
    virtual void removeModulationInfo (const ModulationInfo& other);

    /** Shares exactly what the other holds. */
    virtual void setModulationInfo (const ModulationInfo& other);

    virtual void modulationInfoChanged() {}

    /** How an owner names what offers or creates its sources before handing the holder down. */
    void addProvider (ModulationSourceProvider* provider) { providers.addIfNotAlreadyThere (provider); }
    void addFactory (ModulationSourceFactory* factory) { factories.addIfNotAlreadyThere (factory); }

    ModulationContext* getModulationContext() const { return context.get(); }

    /** Joins the context (and listens to it), leaving the one before; null leaves it only. */
    void setModulationContext (ModulationContext* newContext);

    const juce::Array<ModulationSourceProvider*>& getProviders() const { return providers; }
    const juce::Array<ModulationSourceFactory*>& getFactories() const { return factories; }

private:
    void leaveContext();

    juce::WeakReference<ModulationContext> context;
    juce::Array<ModulationSourceProvider*> providers;
    juce::Array<ModulationSourceFactory*> factories;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationInfo)
};

/** The common part of modulation sources and targets: a per-sample signal buffer and the links
    that start or end here. */
class ModulationNode : public virtual juce::ChangeBroadcaster,
                       public virtual SimpleNamableObject,
                       public virtual IdObject,
                       public virtual IconSource
{
public:
    ~ModulationNode() override;

    /** The owner's name while it lives, else the node's own. */
    virtual juce::String getOwnerName() const;
    void setOwner (NamedObject* newOwner) { owner = newOwner; }

    virtual bool isModulationTarget() const { return isTarget; }
    virtual bool isActive() const { return active; }

    /** Stores the flag and passes it to each link, last first. */
    void setActive (bool shouldBeActive);

    void setConnectionsHighlighted (bool shouldBeHighlighted);
    bool isAnyConnectionHighlighted() const;

    /** The message thread's view of the links; the audio thread reads them through a LinkReader. */
    juce::Array<ModulationLink*> getConnections() const { return connections; }
    int getNumConnections() const { return connections.size(); }
    ModulationLink* getConnection (int index) const { return connections[index]; }

    /** Links register here at both of their ends. Each change publishes a new copy of the links for
        the audio thread; a link leaves only once no reader can still see it, so that it may then be
        deleted. Message thread. */
    void addConnection (ModulationLink* link);
    void removeConnection (ModulationLink* link);

    /** The links as the audio thread reads them: the copy published last, which stays in place for
        as long as the reader lives. Takes no lock and allocates nothing; keep it for one walk. */
    class LinkReader final
    {
    public:
        explicit LinkReader (const ModulationNode& node) noexcept;
        ~LinkReader() noexcept;

        int size() const noexcept;
        ModulationLink* operator[] (int index) const noexcept;

    private:
        const ModulationNode& node;
        const std::vector<ModulationLink*>* links;

        JUCE_DECLARE_NON_COPYABLE (LinkReader)
    };

    /** Every link leaves its context, last first, undoably when a history is given. */
    void removeAllConnections (VraktHistory* history);

    /** Grows the buffer to hold numSamples (contents are not kept) and sets its length; call it
        while preparing, never while processing. */
    void setBufferLength (int numSamples);
    int getBufferLength() const { return bufferLength; }
    /** The samples the buffer holds without growing. */
    int getBufferCapacity() const { return bufferCapacity; }
    double* getBuffer() { return buffer.get(); }
    const double* getBuffer() const { return buffer.get(); }

    float getLastIndex() const { return lastIndex; }
    void setLastIndex (float index) { lastIndex = index; }

    juce::CriticalSection& getLock() { return lock; }

protected:
    explicit ModulationNode (bool nodeIsTarget);

private:
    float lastIndex = -1.0f;
    int bufferLength = 0;
    int bufferCapacity = 0;
    juce::HeapBlock<double> buffer;
    juce::WeakReference<NamedObject> owner;
    /** Swaps in a copy of the connections and waits until no reader can hold the old one. */
    void publishConnections();

    juce::CriticalSection lock;
    juce::Array<ModulationLink*> connections;
    std::unique_ptr<const std::vector<ModulationLink*>> publishedLinks;
    std::atomic<const std::vector<ModulationLink*>*> readableLinks { nullptr };
    mutable std::atomic<int> linkReaders { 0 };
    bool active = false;
    const bool isTarget;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ModulationNode)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationNode)
};
