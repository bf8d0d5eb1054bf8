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

/** One run of glyphs as the root shows it: where it lies in the root, how high its font is on
    screen, whether it is turned off the horizontal or squeezed narrower than its font, and the
    contrast between its most distinct pixel and what the same pixel shows without any text. */
struct PaintedRun
{
    juce::String text;
    juce::Rectangle<float> area;
    float fontHeight = 0.0f;
    bool turned = false, squeezed = false;
    double contrast = 0.0;
};

/** Paints the root twice, with and without its glyphs, and measures every run. */
std::vector<PaintedRun> measurePaintedRuns (juce::Component& root);

/** The ratio of the lighter colour's relative luminance to the darker's, each plus 0.05 (1 to 21). */
double contrastRatio (juce::Colour a, juce::Colour b);
} // namespace vrakt::test
