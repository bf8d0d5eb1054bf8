#pragma once

#include "framework/fx/ColorableObject.h"
#include "modules/analyser/AnalyserReferences.h"
#include "modules/analyser/AnalyserSettings.h"
#include "modules/analyser/AnalyzerClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The curves of every entry of an analyser's reference list, advanced at the settings' refresh rate
    and repainted where they moved. Its lock keeps a rebuild of the curves away from their layout and
    painting. */
class AnalyzerReferencesGraph : public juce::Component, public juce::ChangeListener, public juce::Timer, public ColorListener
{
public:
    /** Null settings: those of the list's own analyser. */
    AnalyzerReferencesGraph (AnalyserReferences* references, AnalyserSettings* settings);
    ~AnalyzerReferencesGraph() override;

    /** A "refreshRate" change restarts the timer; any other change rebuilds the curves. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Advances the curves and repaints the columns where they moved visibly. */
    void timerCallback() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The colour every curve is drawn in. */
    void colourChanged (juce::Colour newColour) override;
    using juce::Component::colourChanged;

    juce::CriticalSection& getLock() noexcept { return lock; }
    int getNumCurves() const;
    AnalyzerClient* getCurve (int index) const;
    juce::Colour getGraphColour() const { return graphColour; }

private:
    void restartTimer();
    void rebuildCurves();

    juce::WeakReference<AnalyserReferences> references;
    juce::CriticalSection lock;
    juce::WeakReference<AnalyserSettings> settings;
    juce::Colour graphColour;
    juce::OwnedArray<AnalyzerClient> curves;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerReferencesGraph)
};
