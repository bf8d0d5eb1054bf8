#pragma once

#include "modules/analyser/AnalyserReference.h"
#include "modules/analyser/ChannelSwitches.h"
#include "modules/analyser/StereoAnalyzerRenderer.h"

class StereoAnalyzer;

/** A reference entry for a stereo analyser, with its own radio set of channel switches ("ref"):
    one channel at a time is drawn. Alt held while the master entry's switches change copies them
    to every other stereo entry of the list. */
class StereoAnalyzerReference final : public AnalyserReference
{
public:
    /** The analyser is given later with setAnalyser. */
    explicit StereoAnalyzerReference (StereoAnalyzer* unused = nullptr);
    ~StereoAnalyzerReference() override;

    /** The entry's row: its name, its switches and "add" on the master row, "delete" on the others;
        defined with the views. */
    class UI;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** A new UI for this entry; null until the editor layer is installed. */
    std::unique_ptr<juce::Component> createComponent() override;

    /** One new curve per switched-on channel, the highest index first, each reading the spectra of
        a renderer this entry owns over its analyser. */
    juce::Array<AnalyzerClient*> getCurves() override;

    void readState (const juce::XmlElement& element) override;
    void writeState (juce::XmlElement& element) const override;

    ChannelSwitches& getSwitchParameters() noexcept { return switches; }

private:
    ChannelSwitches switches { "ref", false, false };
    // Shared by the entry's curves, so one analysis per push serves all of them.
    std::unique_ptr<StereoAnalyzerRenderer> renderer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoAnalyzerReference)
};
