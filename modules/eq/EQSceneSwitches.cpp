/*
 * Keeps three sets of channel switches, proc, view and listen, and answers channel questions from
 * them. The constructor makes view and listen followers of each other and caches the proc and view
 * switches by band channel, so isOn needs no lookup by name. The names, both caches and the
 * channel picked for a new band share one index order, 0 to 4, and must change together.
 */
#include "modules/eq/EQSceneSwitches.h"

#include "framework/model/Translate.h"

EQSceneSwitches::EQSceneSwitches()
{
    auto* translations = Translate::getInstance();
    proc.setTooltipPrefix (translations->getText ("Xentrulio", 0));
    view.setTooltipPrefix (translations->getText ("Xentrulio", 1));
    listen.setTooltipPrefix (translations->getText ("Xentrulio", 2));

    // What is listened to is what is shown, and the other way round.
    listen.addFollower (&view);
    view.addFollower (&listen);
    listen.followMaster.setExtraText (translations->getText ("Xentrulio", "viewFollow"));
    view.followMaster.setExtraText (translations->getText ("Xentrulio", "listenFollow"));
    view.radioMode.setExtraText (translations->getText ("Xentrulio", "radioView"));

    listen.all.setValue (1.0, nullptr, {}, false);

    for (int c = 0; c < 5; ++c)
    {
        procByBandChannel[c] = proc.getSwitch (getBandChannelName (c));
        viewByBandChannel[c] = view.getSwitch (getBandChannelName (c));
    }
}

EQSceneSwitches::~EQSceneSwitches() = default;

const char* EQSceneSwitches::getBandChannelName (int bandChannel)
{
    static const char* const names[] = { "all", "left", "right", "mid", "side" };
    return juce::isPositiveAndBelow (bandChannel, 5) ? names[bandChannel] : names[0];
}

bool EQSceneSwitches::isOn (OnOffParameter* const* byBandChannel, int bandChannel) noexcept
{
    // Channel 3 reads the mid entry; -1 or 5 falls back to entry 0, and a null entry counts as on.
    const auto* s = juce::isPositiveAndBelow (bandChannel, 5) ? byBandChannel[bandChannel] : byBandChannel[0];
    return s == nullptr || s->isOn();
}

int EQSceneSwitches::getListenChannelForNewBand() const
{
    // The first switch found on wins: mid and left together give 3, and none of the four gives 0,
    // "all".
    if (listen.mid.isOn())
        return 3;
    if (listen.side.isOn())
        return 4;
    if (listen.left.isOn())
        return 1;
    if (listen.right.isOn())
        return 2;
    return 0;
}

void EQSceneSwitches::writeXml (juce::XmlElement& parent, int flags) const
{
    for (const auto* set : { &proc, &view, &listen })
        set->writeXmlElement (parent, flags);
}

void EQSceneSwitches::readXml (const juce::XmlElement& parent, int flags, VraktHistory* history)
{
    for (auto* set : { &proc, &view, &listen })
        set->readXmlElement (parent, flags, history);
}
