#include "framework/gui/widgets/ParameterPropertyComp.h"

namespace
{
juce::String displayNameOf (Parameter* p)
{
    return p != nullptr ? p->getDisplayName() : juce::String();
}
} // namespace

ParameterPropertyComp::ParameterPropertyComp (Parameter* p)
    : juce::PropertyComponent (displayNameOf (p), 20)
    , slider (0, p, displayNameOf (p), true)
{
    // Help and UI state belong to the row, not to its slider.
    slider.setComponentID ({});

    if (p != nullptr)
        setComponentID (p->getHelpKey());

    addAndMakeVisible (slider);
}

ParameterPropertyComp::~ParameterPropertyComp() = default;
