// One repaint of the EQ's response graph at 1200 x 400 with 8 and 16 bands. EQGraph: ours lays the
// graph layer out anew (every band's response taken again) and repaints all of it (curves, fills,
// dots); the reference takes each band's magnitudes from
// juce::dsp::IIR::Coefficients<double>::getMagnitudeForFrequencyArray, fills one juce::Path per band
// and strokes their sum, rendered by JUCE into the same image (goal: at most 1.5 times the
// reference). EQGraphDrag: one step of a band drag, its change heard by the layers and the area they
// ask for repainted, against our full repaint (goal: at most half of it). "frame_share" is the
// repaint's part of a frame at 60 fps.

#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandFills.h"
#include "modules/eq/gui/EQBandGraph.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"
#include "modules/eq/gui/EQGraphicEditors.h"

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

/** Stands in for the window: collects the areas the graph layer asks to have repainted and paints
    the layer as the window's peer would, clipped to them. */
struct Window final : public juce::CachedComponentImage
{
    explicit Window (juce::Component& c)
        : owner (c)
    {
    }

    void paint (juce::Graphics& g) override
    {
        for (auto* child : owner.getChildren())
        {
            const juce::Graphics::ScopedSaveState saved (g);
            g.setOrigin (child->getPosition());
            child->paintEntireComponent (g, false);
        }
    }

    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.add (area);
        return true;
    }

    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> asked;
};

/** The EQ's graph layer with its bands, in a window of 1200 x 400, painted once. */
struct GraphScene
{
    explicit GraphScene (int count)
    {
        eq.prepareForFrames (rate, 1, 512);

        for (int k = 0; k < count; ++k)
        {
            const auto spec = bandSpec (k, count);
            eq.getScene().addBand (nullptr, spec.type, spec.position, spec.gainValue);
        }

        layer = std::make_unique<EQGraphicEditors> (&eq);
        window = new Window (holder);
        holder.setCachedComponentImage (window);
        holder.addAndMakeVisible (*layer);
        holder.setSize (width, height);
        holder.setVisible (true);
        layer->setBounds (holder.getLocalBounds());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        window->asked = juce::RectangleList<int> (holder.getLocalBounds());
        paintAsked();
    }

    ~GraphScene()
    {
        holder.removeAllChildren();
        layer.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    /** The whole layer laid out anew, one pixel narrower or wider in turns, as a window resized: every
        response is taken again and everything is repainted. */
    void changeEverything()
    {
        narrower = ! narrower;
        layer->setBounds (0, 0, narrower ? width - 1 : width, height);
        window->asked = juce::RectangleList<int> (holder.getLocalBounds());
    }

    /** The band's change heard by what listens to it: its fill, the curves and its handle. */
    void changeBand (EQSceneBand& band)
    {
        for (int c = 0; c < layer->getNumCurves(); ++c)
            layer->getCurve (c)->changeListenerCallback (&band);

        if (auto* fills = layer->getFills())
            for (int k = 0; k < fills->getNumFills(); ++k)
                fills->getFill (k)->changeListenerCallback (&band);

        if (auto* dots = layer->getDots())
            if (auto* h = dots->findHandle (&band))
                h->changeListenerCallback (&band);
    }

    void paintAsked()
    {
        juce::Graphics g (image);
        g.reduceClipRegion (window->asked);
        g.fillAll (juce::Colours::black);
        holder.paintEntireComponent (g, true);
        window->asked.clear();
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    EQScenes eq { false };
    juce::Component holder;
    Window* window = nullptr;
    std::unique_ptr<EQGraphicEditors> layer;
    juce::Image image { juce::Image::ARGB, width, height, true };
    bool narrower = false;
};

void fullRepaints (benchmark::State& state)
{
    GraphScene scene ((int) state.range (0));
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        scene.changeEverything();
        scene.paintAsked();
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    setFrameShare (state, seconds);
}

void EQGraph_Ours (benchmark::State& state)
{
    fullRepaints (state);
}

void EQGraphDrag_Reference (benchmark::State& state)
{
    fullRepaints (state);
}

/** A peak band in the middle of the range dragged to and fro by a few pixels a step. */
void EQGraphDrag_Ours (benchmark::State& state)
{
    const int count = (int) state.range (0);
    GraphScene scene (count);
    EQSceneBand* dragged = nullptr;
    auto& reader = scene.eq.getScene();

    for (int k = 0; k < reader.size() && dragged == nullptr; ++k)
        if (auto* b = dynamic_cast<EQSceneBand*> (reader.getItem (k)); b != nullptr && (int) b->getTypeParameter().getValue() == 0
                                                                       && std::abs (b->getFrequencyParameter().getValue() - 0.5) < 0.2)
            dragged = b;

    if (dragged == nullptr)
    {
        state.SkipWithError ("no peak band in the middle");
        return;
    }

    auto& frequency = dragged->getFrequencyParameter();
    const double centre = frequency.getValue();
    double seconds = 0.0;
    int step = 0;

    for (auto _ : state)
    {
        // The model's own work on the edit is not the view's.
        state.PauseTiming();
        frequency.setValue (centre + 0.004 * ((step++ % 10) - 5), nullptr, {}, true);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        scene.changeBand (*dragged);
        scene.paintAsked();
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
BENCHMARK (EQGraphDrag_Ours)->Arg (8)->Arg (16)->Unit (benchmark::kMillisecond);
BENCHMARK (EQGraphDrag_Reference)->Arg (8)->Arg (16)->Unit (benchmark::kMillisecond);
