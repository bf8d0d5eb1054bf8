/*
 * Fills a component with one slider per element parameter, throwing them away and building them
 * anew on each change message, then laying them out as a centred grid.
 */
#include "framework/gui/chains/MultiFXEditor.h"

#include "framework/gui/look/DrommelLook.h"

MultiFXEditor::MultiFXEditor (MultiFXChainElement* elementToShow)
    : element (elementToShow)
{
    if (elementToShow != nullptr)
        elementToShow->addChangeListener (this);

    // Registering sends no message, so the first set of sliders is built by a direct call.
    changeListenerCallback (elementToShow);
}

MultiFXEditor::~MultiFXEditor()
{
    if (auto* e = element.get())
        e->removeChangeListener (this);

    sliders.clear();
}

void MultiFXEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sliders.clear();

    if (auto* e = element.get())
        ToolbarSlider::addSliders (*this, sliders, e->getParameters());

    resized();
}

void MultiFXEditor::resized()
{
    const int w = getWidth(), h = getHeight();

    // Below three pixels a cell would be empty.
    if (sliders.isEmpty() || w < 3 || h < 3)
        return;

    const int s = std::min ({ (int) (w * 0.3333333333333333), (int) (h * 0.3333333333333333), 3 * DrommelLook::getInstance()->iconSize });
    const int perRow = std::min (w / s, sliders.size());
    // Rounds up. With w = 300, h = 200, an icon size of 24 and 6 sliders, s is 66, perRow 4 and
    // rows 2, so the grid starts at (18, 34).
    const int rows = (sliders.size() + perRow - 1) / perRow;
    const int x0 = (w - s * perRow) / 2;
    const int y0 = (h - s * rows) / 2;

    int x = 0, y = 0;

    for (auto* slider : sliders)
    {
        slider->setBounds (x0 + x, y0 + y, s, s);

        if (w < x + 2 * s)
        {
            x = 0;
            y += s;
        }
        else
        {
            x += s;
        }
    }
}
