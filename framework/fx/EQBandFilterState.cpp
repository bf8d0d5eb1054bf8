/*
 * Starts a band's smoothing at the band's present section values, so a newly bound band does not
 * glide in from the settings of the one before.
 */
#include "framework/fx/EQBandFilterState.h"

EQBandFilterState::EQBandFilterState (EQBand* bandToBind)
    : band (bandToBind)
{
    history.clear();

    // These point into the history's storage, so they hold only while it is not reallocated.
    for (int i = 0; i < 6; ++i)
        frames[i] = history.getData() + i;

    if (band != nullptr)
        copyTargets();
}

EQBandFilterState::~EQBandFilterState() = default;

void EQBandFilterState::setBand (EQBand* newBand)
{
    if (newBand == band)
        return;

    band = newBand;

    if (band != nullptr)
        reset();
}

void EQBandFilterState::reset()
{
    if (band == nullptr)
        return;

    history.clear();
    copyTargets();
}

void EQBandFilterState::copyTargets()
{
    const auto& section = band->getSection();
    // Gain comes first here, the reverse of the lanes in EQBand's own targets frame.
    smoothedGainAndFrequency = TwoLane (section.gainFactor, section.angularFrequency);
    smoothedWidth = section.width;
}
