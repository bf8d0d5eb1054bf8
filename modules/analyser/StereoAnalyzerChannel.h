#pragma once

#include "modules/analyser/AnalyserChannel.h"

class StereoAnalyzer;

/** A channel of a stereo analyser, shown while the analyser's switch of its name is on. */
class StereoAnalyzerChannel final : public AnalyserChannel
{
public:
    explicit StereoAnalyzerChannel (StereoAnalyzer* analyser);
    ~StereoAnalyzerChannel() override;

    /** False for a name that is no switch name, and once the analyser is gone. */
    bool isSwitchedOn() const override;

private:
    juce::WeakReference<StereoAnalyzer> stereoAnalyzer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoAnalyzerChannel)
};
