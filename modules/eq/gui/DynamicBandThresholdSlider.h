#pragma once

#include "framework/gui/widgets/ToolbarSlider.h"

class EQSceneBand;

/** The dynamics threshold of a band; its menu offers the threshold's modulation and switches the
    band's band-pass detector. */
class DynamicBandThresholdSlider : public ToolbarSlider
{
public:
    explicit DynamicBandThresholdSlider (EQSceneBand* band);
    ~DynamicBandThresholdSlider() override;

    /** Apart from every modulation entry's id. */
    static constexpr int bandPassDetectorId = 1;

    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::WeakReference<EQSceneBand> band;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicBandThresholdSlider)
};

/** The dynamics ratio of a band; its menu holds the ratio's modulation entries only. */
class DynamicBandRatioSlider : public ToolbarSlider
{
public:
    explicit DynamicBandRatioSlider (EQSceneBand* band);
    ~DynamicBandRatioSlider() override;

    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::WeakReference<EQSceneBand> band;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicBandRatioSlider)
};
