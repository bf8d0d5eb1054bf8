#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AnalyzerClient;
class AnalyserSettings;
class GraphClientSource;

/** The analyser curves of one source, each drawn in its own colour, advanced at the settings'
    refresh rate and repainted where they moved. The clients belong to the source, so they are used
    only while it lives. */
class EQSceneReferenceGUI final : public juce::Component,
                                  public juce::ChangeListener,
                                  public juce::Timer
{
public:
    EQSceneReferenceGUI (GraphClientSource* source, AnalyserSettings* settings);
    ~EQSceneReferenceGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    int getNumClients() const;

private:
    juce::WeakReference<GraphClientSource> source;
    juce::WeakReference<AnalyserSettings> settings;
    juce::Array<AnalyzerClient*> clients;
    juce::Array<juce::Colour> paintedColours;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQSceneReferenceGUI)
};
