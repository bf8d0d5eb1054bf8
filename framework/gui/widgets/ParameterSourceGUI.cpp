/*
 * Builds one slider for each parameter of the source and stacks them in equal rows. A change
 * message discards the whole set and builds it anew, so pointers to the sliders do not survive
 * one.
 */
#include "framework/gui/widgets/ParameterSourceGUI.h"

#include "framework/gui/widgets/ToolbarSlider.h"

ParameterSourceGUI::ParameterSourceGUI (ParameterSource* s)
    : source (s)
{
    rebuild();
}

ParameterSourceGUI::~ParameterSourceGUI()
{
    for (int i = sliders.size(); --i >= 0;)
        sliders.remove (i);
}

void ParameterSourceGUI::rebuild()
{
    for (int i = sliders.size(); --i >= 0;)
        sliders.remove (i);

    if (source == nullptr)
        return;

    for (int i = source->getNumParameters(); --i >= 0;)
    {
        auto* slider = sliders.add (new ToolbarSlider (i, source->getParameter (i), {}, false));
        addAndMakeVisible (slider);
    }

    resized();
}

void ParameterSourceGUI::resized()
{
    if (sliders.isEmpty())
        return;

    // Integer division: 100 pixels over 3 sliders gives rows of 33, and the last pixel stays
    // empty.
    const int h = getHeight() / sliders.size();

    for (int k = 0; k < sliders.size(); ++k)
        sliders.getUnchecked (k)->setBounds (0, k * h, getWidth(), h);
}

void ParameterSourceGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    rebuild();
}
