/*
 * Builds the source end of links, marked as not a target.
 */
#include "framework/model/ModulationSource.h"

// AudioItem is a virtual base, so a concrete source must construct it itself.
ModulationSource::ModulationSource (const juce::String& name)
    : AudioItem (name)
    , ModulationNode (false)
{
}

ModulationSource::~ModulationSource() = default;
