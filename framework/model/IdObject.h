#pragma once

#include <juce_events/juce_events.h>

/** An object's identity: a random UUID that persistence restores, so references survive save and load. */
class IdObject : public virtual juce::ChangeBroadcaster
{
public:
    IdObject();
    ~IdObject() override;

    juce::Uuid getId() const { return objectId; }

    /** Stores the id and sends a change message, unless it is the current one. */
    void setId (const juce::Uuid& newId);

    /** Gives the object a fresh random id (copies call it so they never share their source's id). */
    void createNewId();

private:
    juce::Uuid objectId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IdObject)
};
