#pragma once

#include "framework/model/OnOffParameter.h"
#include "framework/model/PanParameter.h"
#include "framework/model/XmlAble.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Five on/off switches choosing channels (left, right, mid, side, all), with a mid/side level ratio,
    a radio mode that makes them exclusive, and other sets that follow it. The listen set also turns a
    stereo block into the chosen channel on the audio thread. */
class ChannelSwitches : public SimpleNamableObject, public ParamaterRecalculator, public XmlAble
{
    VRAKT_XMLABLE (ChannelSwitches)

    /** Channel indices, in the order of getSwitches. */
    enum Channel
    {
        leftChannel = 0,
        rightChannel,
        midChannel,
        sideChannel,
        allChannel
    };

    /** The prefix names the five switches and the element ("listen" gives "listenleft" and
        "listenchannelswitches"); a radio set keeps exactly one switch on whatever "radioMode" says. */
    ChannelSwitches (const juce::String& prefix, bool switchesOn, bool radio);
    ~ChannelSwitches() override;

    /** A switch was flipped: radio logic and followers, read with the modifier keys held now (Shift
        inverts the radio mode, Alt whether followers copy this set). */
    void recalculate (Parameter& changed) override;

    /** 1 left, 2 right, 3 mid, 4 side override the switches while listening; 0 passes the block
        unchanged; negative follows the switches. Safe against the audio thread. */
    void setForcedChannel (int channel) noexcept { forcedChannel.store (channel, std::memory_order_relaxed); }
    int getForcedChannel() const noexcept { return forcedChannel.load (std::memory_order_relaxed); }

    /** Remembers follower weakly, once; a null entry stands for one that is gone. */
    void addFollower (ChannelSwitches* follower);

    /** left, right, mid, side, all. */
    juce::Array<OnOffParameter*> getSwitches() const { return switches; }

    /** The switch of a channel name ("left", "right", "mid", "side", "all"), or null. */
    OnOffParameter* getSwitch (const juce::String& channelName) const { return switchMap[channelName]; }

    /** Makes a channel name stand for another switch (a stereo analyser's "all" is its mid). */
    void setSwitchForName (const juce::String& channelName, OnOffParameter* target) { switchMap.set (channelName, target); }

    /** "left", "right", "mid", "side", "all" for the indices 0 .. 4. */
    static juce::String getChannelName (int index);

    bool isAlwaysRadio() const noexcept { return alwaysRadio; }

    /** Each switch's tooltip becomes prefix followed by its display name. */
    void setTooltipPrefix (const juce::String& prefix);

    /** The colours of left, right, mid, side and all; transparent black for any other index. */
    static juce::Colour getChannelColour (int index);

    /** Audio thread: turns a stereo block in place into the listened channel (the forced one, else the
        first switched on of side, mid, left, right). A block of fewer than two channels stays as it is. */
    void renderListenChannel (juce::AudioBuffer<float>& block) const noexcept;

    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** Reads the eight values without running the radio logic or touching the followers. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    OnOffParameter all, mid, side, left, right;
    PanParameter msRatio { "msRatio" };
    OnOffParameter radioMode;
    OnOffParameter followMaster { "followMaster", false };

private:
    /** Sets a switch without re-entering any set's radio logic. */
    static void setQuietly (OnOffParameter& p, double v);
    void attachRecalculator (bool attach);

    juce::HashMap<juce::String, OnOffParameter*> switchMap { 101 };
    juce::Array<juce::WeakReference<ChannelSwitches>> followers;
    juce::Array<OnOffParameter*> switches;
    const bool alwaysRadio;
    std::atomic<int> forcedChannel { -1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ChannelSwitches)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelSwitches)
};
