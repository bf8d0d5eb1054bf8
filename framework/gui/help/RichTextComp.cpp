/*
 * Lays attributed text out once on construction and takes the layout's size, so painting only
 * draws the result.
 */
#include "framework/gui/help/RichTextComp.h"

RichTextComp::RichTextComp (const juce::AttributedString& text, int width)
{
    layout.createLayout (text, (float) width);
    setSize ((int) layout.getWidth(), (int) layout.getHeight());
}

void RichTextComp::paint (juce::Graphics& g)
{
    layout.draw (g, getLocalBounds().toFloat());
}
