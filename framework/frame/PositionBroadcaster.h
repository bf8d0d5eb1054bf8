#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

/** A node's rectangle in a routing view, telling its views when it moves. */
class PositionBroadcaster final : public juce::ChangeBroadcaster,
                                  public juce::Rectangle<int>
{
public:
    PositionBroadcaster() = default;
    ~PositionBroadcaster() override;

    /** Reads "x y width height" as written by the rectangle's text form (commas, semicolons and any
        white space separate; missing numbers are 0), then sends a change message. */
    void setFromString (const juce::String& text);

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (PositionBroadcaster)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PositionBroadcaster)
};
