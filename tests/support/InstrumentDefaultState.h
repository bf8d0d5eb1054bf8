#pragma once

#include "TempMakerFolders.h"

#include <juce_core/juce_core.h>

namespace vrakt::test
{
/** The instrument as a user leaves it, written as the user's default state that every new instance
    starts from: "tone.wav" (a second of a 0.5 sine) in the common folder on the sample slot, the
    needle on controller 16 from the middle, four times oversampling with the linear-phase filter.
    Answers the state file, or a file that does not exist when it could not be written. */
juce::File writeInstrumentDefaultState (const TempMakerFolders& folders);
} // namespace vrakt::test
