#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class EQSceneBand;

/** The static display responses of bands per pixel column, shared by the graph's fills and summed
    curves, so that a band's response is taken once per change for all of them. A band's response is
    taken anew only when one of a few probe columns reads differently: every change of a band's
    parameters, of its scene's axis or of its rate moves its response at all of them. Message thread. */
class BandResponseRows final
{
public:
    /** The band's display positions (0 top, 0.5 the 0 dB line, 1 bottom) for width columns. */
    static const std::vector<double>& get (const EQSceneBand& band, int width);

private:
    struct Entry
    {
        juce::WeakReference<EQSceneBand> band;
        std::vector<double> probes, positions;
    };

    static std::vector<Entry>& entries();
};
