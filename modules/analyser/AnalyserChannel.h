#pragma once

#include "framework/model/AudioItem.h"

#include <juce_audio_basics/juce_audio_basics.h>

class Analyser;

/** One displayed channel of an analyser: an item with a colour and a one-channel buffer as long as
    the analysis was when the channel was made. */
class AnalyserChannel : public AudioItem, public ParameterListener
{
    VRAKT_XMLABLE (AnalyserChannel)

    /** analyser is never null. */
    AnalyserChannel (Analyser* analyser, const juce::Colour& colour);
    ~AnalyserChannel() override;

    /** The item's attributes, then "colour" as eight hex digits ARGB. */
    void writeAttributes (juce::XmlElement& element, int flags) const override;

    /** A "colour" that is missing or no colour text gives transparent black. */
    void readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history) override;

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void parameterChanged (Parameter*, juce::UndoManager*) override {}

    /** Whether the channel's curve is shown: its mute/solo audibility here. */
    virtual bool isSwitchedOn() const { return isAudible(); }

    juce::Colour getColour() const { return colour; }

    /** Null once the analyser is gone. */
    Analyser* getAnalyser() const;

    juce::AudioBuffer<float>& getBuffer() noexcept { return buffer; }

    /** Up to eight hex digits, as JUCE writes colours; anything else is transparent black. */
    static juce::Colour parseColour (const juce::String& text);

private:
    juce::AudioBuffer<float> buffer;
    juce::WeakReference<Analyser> analyser;
    juce::Colour colour;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AnalyserChannel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyserChannel)
};
