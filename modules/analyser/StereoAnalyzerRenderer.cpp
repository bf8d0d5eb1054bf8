#include "modules/analyser/StereoAnalyzerRenderer.h"

#include "framework/dsp/FFTWrapper.h"

#include <cmath>

StereoAnalyzerRenderer::StereoAnalyzerRenderer (StereoAnalyzer* a, AnalyserSettings* s)
    : settings (s)
{
    setAnalyzer (a);
}

StereoAnalyzerRenderer::~StereoAnalyzerRenderer()
{
    setAnalyzer (nullptr);
    masterReference.clear();
}

void StereoAnalyzerRenderer::setAnalyzer (StereoAnalyzer* newAnalyser)
{
    if (auto* old = analyser.get())
        old->removeListener (this);

    analyser = newAnalyser;

    if (newAnalyser != nullptr)
        newAnalyser->addListener (this);

    dirty = true;
}

const juce::AudioBuffer<double>& StereoAnalyzerRenderer::getSpectrum()
{
    auto* a = analyser.get();
    auto* s = settings.get();

    if (a == nullptr || s == nullptr)
    {
        if (! spectrum.hasBeenCleared())
            spectrum.clear();

        return spectrum;
    }

    const int order = s->getOrder();
    const bool analysed = spectrum.getNumChannels() > 0;

    // The count tells new frames even if a push's call of framesArrived was missed; an analysis of
    // another size must not be handed to curves that now read 2^order values.
    const bool fresh = dirty.exchange (false, std::memory_order_relaxed) || a->getFramesWritten() != analysedCount
                       || a->getFirstValidFrame() != analysedValidFrom || (analysed && spectrum.getNumSamples() != (1 << order));

    if (fresh && (analysed || a->getFramesWritten() > 0 || a->getFirstValidFrame() > 0))
        analyse (*a, order);

    return spectrum;
}

void StereoAnalyzerRenderer::releaseBuffers()
{
    spectrum = juce::AudioBuffer<double>();
    SSE2Buffer().swapWith (timeFrames);
    SSE2Buffer().swapWith (spectrumFrames);
    dirty = true;
}

void StereoAnalyzerRenderer::analyse (StereoAnalyzer& source, int order)
{
    const int n = 1 << order;
    const int half = n / 2;

    timeFrames.setSize (n);
    spectrumFrames.setSize (n);

    {
        const juce::ScopedLock sl (source.getLock());
        analysedValidFrom = source.getFirstValidFrame();
        analysedCount = source.getFramesWritten();
        source.copyFrames (analysedCount - n, n, timeFrames.getData());
    }

    auto* fft = FFTWrapper::getInstance();
    fft->forwardTransform (spectrumFrames.getDoubles(), timeFrames.getDoubles(), order);
    fft->rescale (spectrumFrames.getDoubles(), order);

    if (spectrum.getNumChannels() != StereoAnalyzer::numCurves || spectrum.getNumSamples() != n)
        spectrum.setSize (StereoAnalyzer::numCurves, n, false, false, true);

    // Lane 1 of a point is the feed's channel 0. Packed: Re X[k] at k, -Im X[k] at N/2 + k, with bins
    // 0 and N/2 real; the sign of the imaginary parts is the same for both channels, so sums hold.
    const auto* x = spectrumFrames.getDoubles();
    auto* c0 = spectrum.getWritePointer (0);
    auto* c1 = spectrum.getWritePointer (1);
    auto* mid = spectrum.getWritePointer (2);
    auto* side = spectrum.getWritePointer (3);

    for (int k = 0; k <= half; ++k)
    {
        const double re0 = x[2 * k + 1], re1 = x[2 * k];
        const bool real = k == 0 || k == half;
        const double im0 = real ? 0.0 : x[2 * (half + k) + 1];
        const double im1 = real ? 0.0 : x[2 * (half + k)];

        c0[k] = std::sqrt (re0 * re0 + im0 * im0);
        c1[k] = std::sqrt (re1 * re1 + im1 * im1);
        mid[k] = std::sqrt ((re0 + re1) * (re0 + re1) + (im0 + im1) * (im0 + im1));
        side[k] = std::sqrt ((re0 - re1) * (re0 - re1) + (im0 - im1) * (im0 - im1));
    }

    for (int ch = 0; ch < StereoAnalyzer::numCurves; ++ch)
        std::fill (spectrum.getWritePointer (ch) + half + 1, spectrum.getWritePointer (ch) + n, 0.0);

    spectrum.setNotClear();
}
