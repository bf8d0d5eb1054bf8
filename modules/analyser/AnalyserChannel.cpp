/*
 * Holds a colour and a silent buffer sized from the analyser's FFT size at construction; a later
 * change of that size does not resize it here. The colour travels through the state as hex text.
 */
#include "modules/analyser/AnalyserChannel.h"

#include "modules/analyser/Analyser.h"

AnalyserChannel::AnalyserChannel (Analyser* owner, const juce::Colour& c)
    : AudioItem ({})
    , buffer (1, owner->getFftSize())
    , analyser (owner)
    , colour (c)
{
    // JUCE does not zero a newly allocated buffer.
    buffer.clear();
}

AnalyserChannel::~AnalyserChannel()
{
    masterReference.clear();
}

Analyser* AnalyserChannel::getAnalyser() const
{
    return analyser.get();
}

juce::Colour AnalyserChannel::parseColour (const juce::String& text)
{
    const auto digits = text.trim();

    if (digits.isEmpty() || digits.length() > 8 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return {};

    // Short text fills the low digits: "ff" is 0x000000ff, blue with zero alpha.
    return juce::Colour ((juce::uint32) digits.getHexValue32());
}

void AnalyserChannel::writeAttributes (juce::XmlElement& element, int flags) const
{
    AudioItem::writeAttributes (element, flags);
    element.setAttribute ("colour", colour.toString());
}

void AnalyserChannel::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    AudioItem::readAttributes (element, flags, history);
    colour = parseColour (element.getStringAttribute ("colour"));
}
