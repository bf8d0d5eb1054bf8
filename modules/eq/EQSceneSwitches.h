#pragma once

#include "modules/analyser/ChannelSwitches.h"

/** The scene's three channel switch sets, "proc", "view" and "listen", with the questions the scene
    and its bands ask of them by a band's channel choice (0 all, 1 left, 2 right, 3 mid, 4 side). */
class EQSceneSwitches final
{
public:
    EQSceneSwitches();
    ~EQSceneSwitches();

    /** Audio thread too: no lookup by name there. */
    bool isProcessed (int bandChannel) const noexcept { return isOn (procByBandChannel, bandChannel); }
    bool isViewed (int bandChannel) const noexcept { return isOn (viewByBandChannel, bandChannel); }

    /** The channel a new band takes from the listen switches: mid, side, left, right, else all. */
    int getListenChannelForNewBand() const;

    /** Audio thread: the listened channel of a two-channel block. */
    void renderListenChannel (juce::AudioBuffer<float>& block) const noexcept { listen.renderListenChannel (block); }

    /** "proc", "view", "listen", each as its own element. */
    void writeXml (juce::XmlElement& parent, int flags) const;
    void readXml (const juce::XmlElement& parent, int flags, VraktHistory* history);

    /** The band's channel option names, by channel choice. */
    static const char* getBandChannelName (int bandChannel);

    ChannelSwitches proc { "proc", true, false };
    ChannelSwitches view { "view", true, false };
    ChannelSwitches listen { "listen", false, true };

private:
    static bool isOn (OnOffParameter* const* byBandChannel, int bandChannel) noexcept;

    OnOffParameter* procByBandChannel[5] {};
    OnOffParameter* viewByBandChannel[5] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQSceneSwitches)
};
