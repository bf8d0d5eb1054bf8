#pragma once

#include "framework/model/OnOffParameter.h"
#include "modules/analyser/AnalyzerClient.h"
#include "modules/analyser/StereoAnalyzerRenderer.h"

#include <vector>

/** One drawn curve of a stereo analyser (left, right, mid or side): release ballistics and a peak hold
    over the renderer's spectrum, laid over a log axis from 9.977 Hz to 22 kHz at any sample rate, and
    painted as a hatched fill with a thin peak line. Each paint advances the ballistics once; arrays
    only grow, so after the first paint at a size nothing is allocated. Message thread. */
class StereoAnalyzerClientChannel final : public AnalyzerClient
{
public:
    /** type: 0 left, 1 right, 2 mid, 3 side. The renderer must have settings. */
    StereoAnalyzerClientChannel (int type, StereoAnalyzerRenderer* renderer, const juce::String& name);
    ~StereoAnalyzerClientChannel() override;

    /** The settings changed: the peak line restarts after an order change or a reset request. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    bool hasCurve() const override { return true; }

    /** One ballistic step over 2^order values: rises at once, falls by the release factor. */
    void processSpectrum (const double* values) override;

    void paint (juce::Graphics& g, int width, int height, const juce::Colour& colour) override;
    juce::Range<int> advance (int width, int height) override;
    void drawCurrent (juce::Graphics& g, int width, int height, const juce::Colour& colour) override;

    void setColour (juce::Colour newColour) override;

    /** The renderer's analysis; the curve's own ballistics and peak hold stay. */
    void releaseViewBuffers() override;

    /** Column levels, peak hold and both curves in pixels for the drawn size. */
    void buildCurves (int width, int height);

    /** A 10 x 10 tile: the colour at 0.8 of its alpha under three hatch lines of the type's direction. */
    static juce::Image makeFillPattern (int type, juce::Colour colour);

    OnOffParameter& getEnabledSwitch() noexcept { return *enabled; }

    const std::vector<float>& getHeldSpectrum() const noexcept { return held; }
    const std::vector<float>& getColumnLevels() const noexcept { return columns; }
    const std::vector<float>& getPeakColumns() const noexcept { return peaks; }
    const std::vector<float>& getCurve() const noexcept { return curve; }
    const std::vector<float>& getPeakCurve() const noexcept { return peakCurve; }

    /** The lowest column frequency is 22000 Hz divided by the settings' span. */
    static constexpr double topColumnFrequency = 22000.0;

private:
    /** One ballistic step from the renderer's spectrum; false while there is nothing to draw. */
    bool step();
    void resetPeakHold();
    void toPixels (const std::vector<float>& levels, std::vector<float>& pixels, int height) const;

    OnOffParameter* enabled = nullptr;
    std::vector<float> held, binLevels, columns, peaks, curve, peakCurve;
    std::vector<double> tilts;
    double tiltSlope = 0.0;
    float tiltNyquist = 0.0f;
    juce::Image fillPattern;
    juce::WeakReference<StereoAnalyzerRenderer> renderer;
    int lastResetRequest = 0;
    bool drawable = false, steppedSinceDraw = false;
    int builtHeight = 0;
    // Both curves as last drawn, clamped to the view, per column; empty where nothing was drawn.
    std::vector<float> drawnCurve, drawnPeakCurve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoAnalyzerClientChannel)
};
