#pragma once

#include <juce_core/juce_core.h>

/** Something that may have to be processed after another object: an EQ band after the instance it
    takes its side chain from, an EQ after its descendants. */
class Dependency
{
public:
    virtual ~Dependency() { masterReference.clear(); }

    virtual bool dependsOn (Dependency* other) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Dependency)
};

/** A dependency that lists what it depends on directly; the test looks through that list and,
    node by node, through the lists of the nodes in it. */
class DependecyNode : public Dependency
{
public:
    ~DependecyNode() override = default;

    /** What this node depends on directly. */
    virtual juce::Array<Dependency*> getDependencies() = 0;

    /** True when other is among the dependencies, last first, or one of them depends on it. Links
        read from a state may close a loop, so a node already looked at is never entered twice. */
    bool dependsOn (Dependency* other) override;
};
