#pragma once

#include "support/MessageLoopFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrakt::test
{
/** A see-through layer that counts the paints of whatever lies under it: laid over a window's whole
    area on top of everything, it is painted with every part of the window that is repainted. */
class PaintCounter final : public juce::Component
{
public:
    PaintCounter()
    {
        setInterceptsMouseClicks (false, false);
        setAlwaysOnTop (true);
    }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        painted = painted.isEmpty() ? g.getClipBounds() : painted.getUnion (g.getClipBounds());
    }

    void reset()
    {
        paints = 0;
        painted = {};
    }

    /** Pumps the message loop until nothing was painted for quietMs (a window's first exposures
        come late on a busy machine); false when that did not happen within timeoutMs. */
    bool settle (int quietMs, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += quietMs)
        {
            reset();
            pumpMessagesUntil ([] { return false; }, quietMs);

            if (paints == 0)
                return true;
        }

        return false;
    }

    /** Pumps the message loop for ms and answers the paints in that time. */
    int countOver (int ms)
    {
        reset();
        pumpMessagesUntil ([] { return false; }, ms);
        return paints;
    }

    int paints = 0;
    /** Everything repainted since the last reset, in the counter's coordinates. */
    juce::Rectangle<int> painted;
};
} // namespace vrakt::test
