#pragma once

#include "framework/gui/widgets/ParameterSlider.h"

class EQSceneBand;

/** The small pop-up of a band's gain, frequency and Q that its handle shows while the pointer rests
    on it; one at a time, in the shared pop-up. */
class EQPopup final : public juce::Component
{
public:
    EQPopup (EQSceneBand* band, juce::Component* target);
    ~EQPopup() override;

    EQSceneBand* getBand() const;
    ParameterSlider& getGainSlider() noexcept { return gain; }
    ParameterSlider& getFrequencySlider() noexcept { return frequency; }
    ParameterSlider& getQSlider() noexcept { return q; }

    /** Moves a pop-up already shown for the band to the target, else shows a new one there. */
    static void showFor (EQSceneBand* band, juce::Component* target);
    static void hide (int delayMs);

    void resized() override;

private:
    ParameterSlider gain, frequency, q;
    juce::WeakReference<EQSceneBand> band;
    juce::Component::SafePointer<juce::Component> target;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQPopup)
};
