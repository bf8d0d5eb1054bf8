#pragma once

#include "framework/dsp/SSE2Buffer.h"
#include "modules/analyser/StereoAnalyzer.h"

/** Analyses the newest frames of one stereo analyser when a curve asks for them, at most once per
    push however many curves paint. Message thread, apart from framesArrived. */
class StereoAnalyzerRenderer : public StereoAnalyzerListener
{
public:
    /** Either may be null. */
    StereoAnalyzerRenderer (StereoAnalyzer* analyser, AnalyserSettings* settings);
    ~StereoAnalyzerRenderer() override;

    /** Leaves the analyser it listened to (if still alive) and listens to this one (null allowed). */
    void setAnalyzer (StereoAnalyzer* analyser);
    StereoAnalyzer* getAnalyzer() const { return analyser.get(); }

    AnalyserSettings* getSettings() const { return settings.get(); }

    void framesArrived() override { dirty.store (true, std::memory_order_relaxed); }

    /** The magnitude spectra of the newest 2^order frames, scaled by 1 / N, in four channels of N
        values: 0 the feed's channel 0, 1 its channel 1, 2 their sum, 3 channel 0 minus channel 1.
        Bins 0 .. N/2 hold |X[k]| / N, the values past N/2 are 0. Without an analysis yet the buffer
        has no channels; with the analyser or the settings gone it is cleared. */
    const juce::AudioBuffer<double>& getSpectrum();

    /** Gives the analysis buffers back while no view draws from them; the next getSpectrum analyses
        anew from the analyser's frames. */
    void releaseBuffers();

private:
    void analyse (StereoAnalyzer& source, int order);

    std::atomic<bool> dirty { false };
    juce::AudioBuffer<double> spectrum;
    SSE2Buffer timeFrames, spectrumFrames;
    juce::int64 analysedCount = 0, analysedValidFrom = 0;
    juce::WeakReference<StereoAnalyzer> analyser;
    juce::WeakReference<AnalyserSettings> settings;

    JUCE_DECLARE_WEAK_REFERENCEABLE (StereoAnalyzerRenderer)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoAnalyzerRenderer)
};
