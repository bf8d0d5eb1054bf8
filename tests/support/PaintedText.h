#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vrakt::test
{
/** The texts a component tree paints, read from the glyphs its paint calls draw (whitespace is not
    drawn, so a text comes back without its spaces). Image buffering is switched off below the
    root first, so every component paints for real. One string per run of glyphs on one baseline. */
juce::StringArray paintedTexts (juce::Component& root);

/** The runs among them that hold a missing translation's "!!" mark. */
juce::StringArray untranslatedTexts (juce::Component& root);
} // namespace vrakt::test
