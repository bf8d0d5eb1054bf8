#pragma once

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

    int paints = 0;
    /** Everything repainted since the last reset, in the counter's coordinates. */
    juce::Rectangle<int> painted;
};
} // namespace vrakt::test
