#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vrakt::test
{
/** Lets the X errors of requests meant for a window manager pass, as JUCE's standalone does: Xvfb
    runs none, and without a handler the first such error ends the test program. */
void ignoreXErrors();

/** The pixels that the X server shows in the area of the screen; an invalid image without a display. */
juce::Image captureScreen (juce::Rectangle<int> area);

/** Whether a window of that name is mapped on the screen, and where. */
juce::Rectangle<int> findMappedWindow (const juce::String& name);

/** A left click of the server's own pointer at the point of the screen, as a user's would reach
    any program's window there; false without a display or its test extension. */
bool clickScreen (juce::Point<int> point);
} // namespace vrakt::test
