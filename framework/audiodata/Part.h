#pragma once

#include "framework/model/Length.h"
#include "framework/model/ListItem.h"
#include "framework/model/NamedObject.h"

/** A stretch of audio material with a length, on which markers and regions are placed. */
class Part : public virtual ListItem,
             public virtual SimpleNamableObject,
             public virtual Length
{
public:
    Part() = default;
    ~Part() override;

    /** The nearest sample position a marker may take when it snaps to the material; here the position
        itself. */
    virtual double snapPosition (double samplePosition) { return samplePosition; }

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Part)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Part)
};
