/*
 * Decides whether a channel is shown by looking its name up among the analyser's switches on each
 * call, through a weak reference that turns null with the analyser.
 */
#include "modules/analyser/StereoAnalyzerChannel.h"

#include "modules/analyser/StereoAnalyzer.h"

StereoAnalyzerChannel::StereoAnalyzerChannel (StereoAnalyzer* owner)
    : AnalyserChannel (owner, juce::Colours::black)
    , stereoAnalyzer (owner)
{
}

StereoAnalyzerChannel::~StereoAnalyzerChannel() = default;

bool StereoAnalyzerChannel::isSwitchedOn() const
{
    if (auto* a = stereoAnalyzer.get())
        if (auto* s = a->getSwitches().getSwitch (getName()))
            return s->getValue() != 0.0;

    return false;
}
