/*
 * Lines up an element's compact sliders in a row and sizes itself to fit them, rebuilding both on
 * each change message.
 */
#include "framework/gui/chains/MultiFXGUI.h"

#include "framework/gui/look/DrommelLook.h"

MultiFXGUI::MultiFXGUI (MultiFXChainElement* elementToShow, bool)
    : element (elementToShow)
{
    if (elementToShow != nullptr)
        elementToShow->addChangeListener (this);

    changeListenerCallback (elementToShow);
}

MultiFXGUI::~MultiFXGUI()
{
    if (auto* e = element.get())
        e->removeChangeListener (this);

    sliders.clear();
}

void MultiFXGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    sliders.clear();

    if (auto* e = element.get())
        ToolbarSlider::addSliders (*this, sliders, e->getEditorParameters());

    const int b = (int) (DrommelLook::getInstance()->iconSize * 1.2);

    // An unchanged size would not trigger resized(), leaving the new sliders without bounds. An
    // icon size of 24 gives b = 28, so five sliders make 140 by 28.
    if (getWidth() == b * sliders.size() && getHeight() == b)
        resized();
    else
        setSize (b * sliders.size(), b);
}

void MultiFXGUI::resized()
{
    const int h = getHeight();

    for (int k = 0; k < sliders.size(); ++k)
        sliders.getUnchecked (k)->setBounds (k * h, 0, h, h);
}
