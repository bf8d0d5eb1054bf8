#pragma once

#include "framework/gui/widgets/ParameterSlider.h"

/** A property-panel row of one parameter, 20 high: its display name on the left, a value slider in
    the look's content area (the right third). The slider follows its parameter by itself. */
class ParameterPropertyComp : public juce::PropertyComponent
{
public:
    explicit ParameterPropertyComp (Parameter* parameter);
    ~ParameterPropertyComp() override;

    void refresh() override {}

    ParameterSlider& getSlider() noexcept { return slider; }

private:
    ParameterSlider slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterPropertyComp)
};
