// One repaint of the EQ's response graph at 1200 x 400 with 8 and 16 bands: ours repaints every band
// fill, the summed curve and the dots; the reference takes each band's magnitudes from
// juce::dsp::IIR::Coefficients<double>::getMagnitudeForFrequencyArray, fills one juce::Path per band
// and strokes their sum, rendered by JUCE into the same image (goal: at most 1.5 times the
// reference). "frame_share" is the repaint's part of a frame at 60 fps.

#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandFills.h"
#include "modules/eq/gui/EQBandGraph.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>

namespace
{
constexpr int width = 1200, height = 400;
constexpr double rate = 48000.0;

/** Peaks, shelves and passes spread over the range, in turns. */
struct Band
{
    int type;
    double position, gainValue;
};

Band bandSpec (int k, int count)
{
    constexpr int types[] = { 0, 1, 0, 2, 0, 5, 0, 4 };
    return { types[k % 8], 0.1 + 0.8 * k / juce::jmax (1, count - 1), (k % 2 == 0 ? 0.4 : -0.3) };
}

void setFrameShare (benchmark::State& state, double seconds)
{
    state.counters["frame_share"] = state.iterations() > 0 ? seconds / (double) state.iterations() * 60.0 : 0.0;
}

void EQGraph_Ours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    EQScenes eq (false);
    eq.prepareForFrames (rate, 1, 512);
    const int count = (int) state.range (0);

    for (int k = 0; k < count; ++k)
    {
        const auto spec = bandSpec (k, count);
        eq.getScene().addBand (nullptr, spec.type, spec.position, spec.gainValue);
    }

    juce::Component holder;
    EQBandFills fills (&eq.getChildren()->getBandReader(), &eq);
    EQBandGraph graph (&eq.getScene(), &eq);
    EQBandGraphDotPane dots (&eq.getScene(), &eq);

    for (auto* c : std::initializer_list<juce::Component*> { &fills, &graph, &dots })
    {
        holder.addAndMakeVisible (c);
        c->setBounds (0, 0, width, height);
    }

    holder.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();

        // Every layer's buffered image is out of date, as after an edit of every band.
        for (int k = 0; k < fills.getNumFills(); ++k)
            fills.getFill (k)->repaint();

        graph.repaint();

        for (auto* h : dots.getHandles())
            h->repaint();

        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        holder.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    setFrameShare (state, seconds);
}

void EQGraph_Reference (benchmark::State& state)
{
    using Coefficients = juce::dsp::IIR::Coefficients<double>;
    const int count = (int) state.range (0);
    std::vector<Coefficients::Ptr> filters;

    for (int k = 0; k < count; ++k)
    {
        const auto spec = bandSpec (k, count);
        const double hz = 22000.0 * std::pow (2205.0, spec.position - 1.0);
        const double gain = juce::Decibels::decibelsToGain (spec.gainValue * 15.0);

        switch (spec.type)
        {
            case 1:
                filters.push_back (Coefficients::makeLowShelf (rate, hz, 0.7, gain));
                break;
            case 2:
                filters.push_back (Coefficients::makeHighShelf (rate, hz, 0.7, gain));
                break;
            case 4:
                filters.push_back (Coefficients::makeLowPass (rate, hz));
                break;
            case 5:
                filters.push_back (Coefficients::makeHighPass (rate, hz));
                break;
            default:
                filters.push_back (Coefficients::makePeakFilter (rate, hz, 1.0, gain));
                break;
        }
    }

    std::vector<double> frequencies ((size_t) width), magnitudes ((size_t) width), sum ((size_t) width);

    for (int i = 0; i < width; ++i)
        frequencies[(size_t) i] = 22000.0 * std::pow (2205.0, (double) i / (width - 1) - 1.0);

    juce::Image image (juce::Image::ARGB, width, height, true);
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        std::fill (sum.begin(), sum.end(), 0.0);

        for (auto& f : filters)
        {
            f->getMagnitudeForFrequencyArray (frequencies.data(), magnitudes.data(), (size_t) width, rate);
            juce::Path p;
            p.startNewSubPath ((float) width, height * 0.5f);
            p.lineTo (0.0f, height * 0.5f);

            for (int i = 0; i < width; ++i)
            {
                const double db = juce::Decibels::gainToDecibels (magnitudes[(size_t) i], -100.0);
                sum[(size_t) i] += db;
                p.lineTo ((float) i, (float) (height * (0.5 - db / 30.0)));
            }

            p.closeSubPath();
            g.setColour (juce::Colours::white.withAlpha (0.15f));
            g.fillPath (p);
        }

        juce::Path curve;
        curve.startNewSubPath (0.0f, (float) (height * (0.5 - sum[0] / 30.0)));

        for (int i = 1; i < width; ++i)
            curve.lineTo ((float) i, (float) (height * (0.5 - sum[(size_t) i] / 30.0)));

        g.setColour (juce::Colours::white);
        g.strokePath (curve, juce::PathStrokeType (1.5f));
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    setFrameShare (state, seconds);
}
} // namespace

BENCHMARK (EQGraph_Ours)->Arg (8)->Arg (16)->Unit (benchmark::kMillisecond);
BENCHMARK (EQGraph_Reference)->Arg (8)->Arg (16)->Unit (benchmark::kMillisecond);
