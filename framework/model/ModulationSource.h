#pragma once

#include "framework/model/AudioItem.h"
#include "framework/model/ModulationTarget.h"

class ModulationConnection;

/** The start of modulation links: an item whose per-sample signal drives the targets it is linked
    to. No concrete kind exists yet. */
class ModulationSource : public ModulationNode,
                         public virtual AudioItem,
                         public ModulationConnectionSource
{
public:
    ~ModulationSource() override;

    /** A new link from this source to the target at that link index, in no list yet; null when the
        source makes none. */
    virtual std::unique_ptr<ModulationConnection> createConnection (ModulationTarget& target, int index) = 0;

    /** The id text stored links name this source by ("sourceid"). */
    virtual juce::String getSourceIdText() const { return getId().toString(); }

    juce::Array<ModulationLink*> getConnections() override { return ModulationNode::getConnections(); }

    bool isActive() const override { return ModulationNode::isActive(); }
    juce::String getIconName() const override { return AudioItem::getIconName(); }

protected:
    explicit ModulationSource (const juce::String& name);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationSource)
};

/** Makes new modulation sources for the "create new source" entries of a target's menu. */
class ModulationSourceFactory
{
public:
    virtual ~ModulationSourceFactory() = default;

    virtual juce::String getName() const = 0;
    virtual juce::String getIconName() const { return "star"; }

    /** A new source for the target, placed where the factory keeps its sources; null when none. */
    virtual ModulationSource* createSource (int index, ModulationTarget& target, juce::Component* component) = 0;
};
