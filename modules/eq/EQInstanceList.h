#pragma once

#include "framework/model/MuteSoloItem.h"
#include "framework/model/OwnedList.h"
#include "modules/eq/EQScenes.h"

/** The process-wide registry of the EQs made with registration: they find each other here by id or
    by name, mute and solo across instances through its set, and hear of every change through its
    change messages and list listeners. Instances insert and remove themselves; the registry never
    deletes one. */
class EQInstanceList final : public OwnedList<EQScenes>,
                             private juce::DeletedAtShutdown
{
public:
    EQInstanceList();
    ~EQInstanceList() override;

    /** Only an EQ not held yet is inserted; listeners and a change message follow in any case. */
    void insertItem (ListItem* item, int index) override;
    /** Takes the EQ out without deleting it; listeners and a change message follow in any case. */
    void removeItem (ListItem* item) override;

    /** The registered EQ with that id, searched from the last registered, or null. */
    EQScenes* findById (const juce::Uuid& id) const;
    /** The registered EQ with exactly that name, searched from the last registered, or null. */
    EQScenes* findByName (const juce::String& name) const;

    /** The registered EQs in registration order, taken under the list's lock. */
    juce::Array<EQScenes*> getInstances() const;

    MuteSoloSet& getMuteSoloSet() noexcept { return muteSoloSet; }

    JUCE_DECLARE_SINGLETON (EQInstanceList, false)

private:
    MuteSoloSet muteSoloSet;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQInstanceList)
};
