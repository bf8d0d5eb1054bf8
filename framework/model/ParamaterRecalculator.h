#pragma once

#include <juce_core/juce_core.h>

class Parameter;

/** An object that derives state from several parameters and recomputes it after every change of one
    of them (filter coefficients, smoothers, scenes). Parameters hold it weakly. */
class ParamaterRecalculator
{
public:
    virtual ~ParamaterRecalculator() { masterReference.clear(); }

    virtual void recalculate (Parameter& changed) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (ParamaterRecalculator)
};
