#pragma once

#include "framework/fx/ColorableObject.h"
#include "framework/model/Parameter.h"

class AnalyserSettings;

/** The base of a curve that reads an analyser and draws itself, in its own colour. */
class AnalyzerClient : public juce::ChangeListener, public SimpleColorableObject
{
public:
    /** type: which curve of its analyser it draws. */
    explicit AnalyzerClient (int type);
    ~AnalyzerClient() override;

    /** Stops listening to the current settings, then listens to these and hears from them once. */
    void setSettings (AnalyserSettings* newSettings);
    AnalyserSettings* getSettings() const;

    int getType() const noexcept { return type; }

    virtual bool hasCurve() const = 0;
    virtual void processSpectrum (const double* values) = 0;
    /** Advances the curve one step and draws it. */
    virtual void paint (juce::Graphics& g, int width, int height, const juce::Colour& colour) = 0;

    /** For views that repaint only what moved: advances the curve one step for a view of that size
        and answers the columns whose drawing moved by a visible amount since they were last drawn
        by drawCurrent (empty when none did). A client that cannot tell answers the whole view. */
    virtual juce::Range<int> advance (int width, int) { return { 0, width }; }

    /** Draws the curve as the last advance left it; without an advance since the last drawing it
        advances first, as paint does. */
    virtual void drawCurrent (juce::Graphics& g, int width, int height, const juce::Colour& curveColour) { paint (g, width, height, curveColour); }

    /** A view that drew the curve is going: what only drawing needs, and the next advance or paint
        makes again, may be given back. */
    virtual void releaseViewBuffers() {}

protected:
    /** The subclass's on/off switch. */
    std::unique_ptr<Parameter> parameter;

private:
    juce::WeakReference<AnalyserSettings> settings;
    const int type;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerClient)
};
