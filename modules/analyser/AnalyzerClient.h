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
    virtual void paint (juce::Graphics& g, int width, int height, const juce::Colour& colour) = 0;

protected:
    /** The subclass's on/off switch. */
    std::unique_ptr<Parameter> parameter;

private:
    juce::WeakReference<AnalyserSettings> settings;
    const int type;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerClient)
};
