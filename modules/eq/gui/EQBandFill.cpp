#include "modules/eq/gui/EQBandFill.h"

#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/gui/EQBandGraph.h"

EQBandFill::EQBandFill (EQSceneBand* b, EQScenes* graphInstance)
    : band (b)
    , scene (b != nullptr ? b->getScene() : nullptr)
    , instance (graphInstance != nullptr ? graphInstance : (scene != nullptr ? scene->getOwner() : nullptr))
{
    setInterceptsMouseClicks (false, false);

    for (auto* s : sources())
        s->addChangeListener (this);

    changeListenerCallback (nullptr);
}

EQBandFill::~EQBandFill()
{
    for (auto* s : sources())
        s->removeChangeListener (this);
}

EQSceneBand* EQBandFill::getBand() const
{
    return band.get();
}

juce::Array<juce::ChangeBroadcaster*> EQBandFill::sources() const
{
    auto list = EQBandGraph::responseSources (scene.get(), instance.get());

    if (auto* b = band.get())
        list.add (b);

    return list;
}

void EQBandFill::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* b = band.get();
    const bool dynamic = b != nullptr && b->isDynamicActive();
    setBufferedToImage (! dynamic);

    if (dynamic)
    {
        const double rate = instance != nullptr ? instance->getFennoxSettings().getAnalyserSettings().refreshRate.getValue() : 20.0;
        const int interval = (int) (1000.0 / juce::jmax (1.0, rate));

        if (! isTimerRunning() || getTimerInterval() != interval)
            startTimer (interval);
    }
    else
    {
        stopTimer();
    }

    repaint();
}

void EQBandFill::paint (juce::Graphics& g)
{
    auto* b = band.get();

    if (b == nullptr || ! b->isShownInView())
        return;

    if (b->isDynamicActive())
    {
        drawResponse (g, *b, true, true);
        drawResponse (g, *b, false, false);
    }
    else
    {
        drawResponse (g, *b, false, true);
    }
}

void EQBandFill::drawResponse (juce::Graphics& g, EQSceneBand& b, bool dynamic, bool filled)
{
    auto* s = b.getScene();
    float a = 0.05f;

    if (b.isAudible() && s != nullptr && s->getBypassParameter().getValue() != 0.0)
        a = 0.15f;

    if (b.isHighlighted())
        a *= 1.5f;

    const int channel = (int) b.getChannelParameter().getValue();
    const auto colour = instance != nullptr ? instance->getBandColour (channel - 1, s != nullptr ? s->getOwner() : nullptr)
                                            : juce::Colours::white;

    if (channel == 0)
    {
        g.setColour (colour.withMultipliedAlpha (a));
    }
    else
    {
        g.setFillType (juce::FillType (StereoAnalyzerClientChannel::makeFillPattern (channel - 1, colour), {}));
        g.setOpacity (a);
    }

    const int w = getWidth();
    const float half = (float) (getHeight() / 2);
    const float h = (float) getHeight();
    const int parentWidth = getParentComponent() != nullptr ? getParentWidth() : w;

    juce::Path path;
    path.startNewSubPath ((float) parentWidth, half);
    path.lineTo (0.0f, half);

    for (int i = 0; i < w; ++i)
        path.lineTo ((float) i, h * (float) b.getDisplayResponse (w > 1 ? (double) i / (double) (w - 1) : 0.0, dynamic));

    path.closeSubPath();

    if (filled || b.isHighlighted())
        g.fillPath (path);

    if (! filled)
        g.strokePath (path, juce::PathStrokeType (1.0f));
}
