#pragma once

#include "framework/gui/widgets/ToolbarSlider.h"
#include "modules/analyser/AnalyserSettings.h"

/** The panel of sliders that edits one analyser's settings: range, center, slope, smooth, release,
    refresh rate and transform size side by side. Letting go of the mouse on "release" asks every
    curve to drop what it holds. */
class AnalyserSetupGUI : public juce::Component
{
public:
    /** The settings must exist now; the panel tolerates their going later. */
    explicit AnalyserSetupGUI (AnalyserSettings* settings);
    ~AnalyserSetupGUI() override;

    /** Landscape: equal slots in child order, the last one widened to the edge. Portrait: range,
        center and release stacked in thirds of the height. */
    void resized() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    ToolbarSlider& getReleaseSlider() noexcept { return release; }

private:
    juce::WeakReference<AnalyserSettings> settings;
    ToolbarSlider range, center, release, slope, smooth, order, refreshRate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserSetupGUI)
};
