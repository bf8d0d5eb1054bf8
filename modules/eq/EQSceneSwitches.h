#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class VraktHistory;

/** The scene's three channel switch sets, "proc", "view" and "listen", as the scene and its bands
    ask them: by the band's channel choice (0 all, 1 left, 2 right, 3 mid, 4 side). */
class EQSceneSwitches final
{
public:
    EQSceneSwitches();
    ~EQSceneSwitches();

    bool isProcessed (int bandChannel) const;
    bool isViewed (int bandChannel) const;

    /** The channel a new band takes from the listen switches: mid, side, left, right, else all. */
    int getListenChannelForNewBand() const;

    /** Turns a two-channel block into the listened channel, on the audio thread. */
    void renderListenChannel (juce::AudioBuffer<float>& block) const noexcept;

    void writeXml (juce::XmlElement& parent, int flags) const;
    void readXml (const juce::XmlElement& parent, int flags, VraktHistory* history);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQSceneSwitches)
};
