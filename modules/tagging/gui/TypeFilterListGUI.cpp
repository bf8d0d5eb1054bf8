/*
 * Gives each file type of the model a square switch, tagged with the type's key, and creates none
 * when the model is null.
 */
#include "modules/tagging/gui/TypeFilterListGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/tagging/Ostrima.h"

TypeFilterListGUI::TypeFilterListGUI (Ostrima* m)
    : model (m)
{
    if (m == nullptr)
        return;

    for (auto* type : m->getFileTypes())
    {
        const auto key = type->getDescriptor().getKey();
        auto* slider = switches.add (new ParameterSlider (0, type));
        slider->setIconName (key);
        slider->setComponentID ("ItemType" + key.toUpperCase());
        addAndMakeVisible (slider);
    }
}

TypeFilterListGUI::~TypeFilterListGUI() = default;

void TypeFilterListGUI::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->baseColour);
}

void TypeFilterListGUI::resized()
{
    const int h = getHeight();
    // Four switches in a 100 by 20 component start at x = 10; a row wider than the component
    // starts at 0.
    int x = juce::jmax (0, (getWidth() - switches.size() * h) / 2);

    for (auto* slider : switches)
    {
        slider->setBounds (x, 0, h, h);
        x += h;
    }
}
