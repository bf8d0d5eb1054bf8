/*
 * Links five channel switches through a shared recalculator and applies the resulting choice to
 * stereo audio. A flipped switch calls recalculate, which settles the other switches of the set,
 * passes the result on to the followers and then announces the change. Every switch written along
 * the way goes through setQuietly, because an ordinary write would start the same logic again. The
 * audio side only reads: renderListenChannel takes the forced channel or the switch states and
 * rewrites the block in place.
 */
#include "modules/analyser/ChannelSwitches.h"

#include "framework/model/ModifierKeysSource.h"
#include "framework/model/VraktHistory.h"

#include <cmath>

ChannelSwitches::ChannelSwitches (const juce::String& prefix, bool switchesOn, bool radio)
    : XmlAble (prefix)
    , all (prefix + "all", switchesOn)
    , mid (prefix + "mid", switchesOn)
    , side (prefix + "side", switchesOn)
    , left (prefix + "left", switchesOn)
    , right (prefix + "right", switchesOn)
    , radioMode ("radioMode", radio)
    , switches ({ &left, &right, &mid, &side, &all })
    , alwaysRadio (radio)
{
    const std::tuple<OnOffParameter*, const char*, const char*> setUp[] = {
        { &all, "c_all", "All" }, { &mid, "c_mid", "Mid" }, { &side, "c_side", "Side" }, { &left, "c_left", "Left" }, { &right, "c_right", "Right" }
    };

    for (auto [p, icon, description] : setUp)
    {
        p->setIconName (icon);
        p->setDescription (description);
        p->setUndoable (false);
    }

    // Names and switches are paired by position, so the switches list, getChannelName and the
    // Channel enum must keep the same order.
    for (int i = 0; i < switches.size(); ++i)
        switchMap.set (getChannelName (i), switches.getUnchecked (i));

    msRatio.setIconName ("listen");

    // The ratio reaches a power on the audio thread: documents stay inside its range.
    msRatio.setClampedOnRead (true);

    attachRecalculator (true);
}

ChannelSwitches::~ChannelSwitches()
{
    // Cleared first, so sets that hold this one as a follower read null from here on.
    masterReference.clear();
    attachRecalculator (false);
}

juce::String ChannelSwitches::getChannelName (int index)
{
    static const juce::StringArray names { "left", "right", "mid", "side", "all" };
    return names[index];
}

void ChannelSwitches::attachRecalculator (bool attach)
{
    for (auto* s : switches)
        s->setRecalculator (attach ? this : nullptr);
}

void ChannelSwitches::setQuietly (OnOffParameter& p, double v)
{
    // Puts back whichever recalculator was attached, not this set's own, because the switch may
    // belong to a follower. Without the detour, setValue would call recalculate again from inside
    // recalculate.
    auto* recalculator = p.getRecalculator();
    p.setRecalculator (nullptr);
    p.setValue (v, nullptr, {}, true);
    p.setRecalculator (recalculator);
}

void ChannelSwitches::recalculate (Parameter& changed)
{
    const auto keys = ModifierKeysSource::getCurrent();
    const bool radio = radioMode.isOn() != keys.isShiftDown();
    auto* changedSwitch = dynamic_cast<OnOffParameter*> (&changed);

    if ((radio || alwaysRadio) && changedSwitch != nullptr && switches.contains (changedSwitch))
    {
        double v = 0.0;

        // The switch was just turned off, so it goes back on and the click is read as a request
        // about the others. In a set that is not always radio, clicking the only lit switch finds
        // others off, so v is 1 and all five light up. Clicking one while all five are lit finds
        // none off once it is restored, so v is 0 and it alone stays on. An always-radio set keeps
        // v at 0, so its lit switch cannot be turned off.
        if (! changedSwitch->isOn())
        {
            setQuietly (*changedSwitch, 1.0);

            if (! alwaysRadio)
                v = std::any_of (switches.begin(), switches.end(), [] (const OnOffParameter* s)
                                 { return ! s->isOn(); })
                        ? 1.0
                        : 0.0;
        }

        for (auto* s : switches)
            if (s != changedSwitch)
                setQuietly (*s, v);

        const bool copyToFollowers = followMaster.isOn() != keys.isAltDown();

        for (int i = followers.size(); --i >= 0;)
        {
            auto* follower = followers.getReference (i).get();

            if (follower == nullptr)
                continue;

            if (v == 1.0 && follower->alwaysRadio)
            {
                setQuietly (follower->all, 1.0);
            }
            else if (copyToFollowers)
            {
                // Looked up by name rather than index, so a follower that remapped a name with
                // setSwitchForName receives the value on its own substitute.
                for (int c = 0; c < switches.size(); ++c)
                    if (auto* target = follower->getSwitch (getChannelName (c)))
                        setQuietly (*target, switches.getUnchecked (c)->getValue());
            }

            // The quiet writes bypassed the follower's recalculate, which would otherwise have
            // sent this message.
            follower->sendChangeMessage();
        }
    }

    sendChangeMessage();
}

void ChannelSwitches::addFollower (ChannelSwitches* follower)
{
    for (auto& f : followers)
        if (f.get() == follower)
            return;

    followers.add (follower);
}

void ChannelSwitches::setTooltipPrefix (const juce::String& prefix)
{
    for (auto* s : switches)
        s->setExtraText (prefix + s->getDisplayName());
}

juce::Colour ChannelSwitches::getChannelColour (int index)
{
    switch (index)
    {
        case leftChannel:
            return juce::Colour (0xff5fdb76);
        case rightChannel:
            return juce::Colour (0xfffc9a9a);
        case midChannel:
            return juce::Colour (0xff589fff);
        case sideChannel:
            return juce::Colour (0xfffef365);
        case allChannel:
            return juce::Colours::white; // the look's text colour
        default:
            return {};
    }
}

void ChannelSwitches::renderListenChannel (juce::AudioBuffer<float>& block) const noexcept
{
    // Mono layouts have nothing to choose from.
    if (block.getNumChannels() < 2)
        return;

    block.setNotClear();

    int channel = getForcedChannel();

    // With several switches on, the first match wins: side and left together give side. The all
    // switch is not consulted, since it and an empty selection both end at 0, which leaves the
    // block unchanged.
    if (channel < 0)
        channel = side.isOn() ? 4 : mid.isOn() ? 3
                                : left.isOn()  ? 1
                                : right.isOn() ? 2
                                               : 0;

    // The ratio works in opposite directions on mid and side: at 0 both gains are 1, at 1 r is
    // 0.1, so mid is multiplied by 10 and side by 0.1.
    const auto r = (float) std::pow (0.1, msRatio.getValue());
    auto* l = block.getWritePointer (0);
    auto* rr = block.getWritePointer (1);
    const int n = block.getNumSamples();

    switch (channel)
    {
        case 1:
            std::copy (l, l + n, rr);
            break;
        case 2:
            std::copy (rr, rr + n, l);
            break;
        case 3:
        {
            const float gain = 1.0f / r;

            // The sum is computed before either sample is overwritten, which is what makes working
            // in place possible.
            for (int i = 0; i < n; ++i)
                l[i] = rr[i] = (l[i] + rr[i]) * gain;

            break;
        }
        case 4:
            for (int i = 0; i < n; ++i)
                l[i] = rr[i] = (l[i] - rr[i]) * r;

            break;
        default:
            break;
    }
}

void ChannelSwitches::writeAttributes (juce::XmlElement& element, int flags) const
{
    for (const Parameter* p : std::initializer_list<const Parameter*> { &all, &mid, &side, &left, &right, &msRatio, &radioMode, &followMaster })
        p->writeToXml (element, flags, {});
}

void ChannelSwitches::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    // With the radio logic attached, each switch read as on could turn off those read before it,
    // so a stored combination such as mid plus side would not survive loading.
    attachRecalculator (false);

    for (auto* p : std::initializer_list<Parameter*> { &all, &left, &right, &mid, &side, &msRatio, &radioMode, &followMaster })
        p->readFromXml (element, flags, history, {});

    attachRecalculator (true);
}
