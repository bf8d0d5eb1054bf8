/*
 * Replaces the rectangle with one parsed from text, then queues a change message even if nothing
 * changed.
 */
#include "framework/frame/PositionBroadcaster.h"

PositionBroadcaster::~PositionBroadcaster()
{
    masterReference.clear();
}

void PositionBroadcaster::setFromString (const juce::String& text)
{
    juce::Rectangle<int>::operator= (juce::Rectangle<int>::fromString (text));
    sendChangeMessage();
}
