#pragma once

#include <juce_core/juce_core.h>

/** Something with a length in samples (audio parts and loops). */
class Length
{
public:
    Length() = default;
    virtual ~Length() { masterReference.clear(); }

    virtual double getLength() const = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (Length)
    JUCE_DECLARE_NON_COPYABLE (Length)
};
