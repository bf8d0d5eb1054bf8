#include "modules/eq/gui/EQBandGraph.h"

#include "modules/analyser/ChannelSwitches.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

EQBandGraph::EQBandGraph (EQScene* s, EQScenes* graphInstance)
    : scene (s)
    , instance (graphInstance != nullptr ? graphInstance : (s != nullptr ? s->getOwner() : nullptr))
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);

    for (auto* b : sources())
        b->addChangeListener (this);

    changeListenerCallback (nullptr);
}

EQBandGraph::~EQBandGraph()
{
    for (auto* b : sources())
        b->removeChangeListener (this);
}

juce::Array<juce::ChangeBroadcaster*> EQBandGraph::responseSources (EQScene* s, EQScenes* i)
{
    juce::Array<juce::ChangeBroadcaster*> list;

    if (s != nullptr)
    {
        for (auto* set : { &s->getSwitches().view, &s->getSwitches().proc })
            for (auto* p : set->getSwitches())
                list.add (p);

        list.add (&s->getBypassParameter());

        if (auto* owner = s->getOwner())
            list.add (owner);

        list.add (&s->getControlChanges());
        list.add (s);
    }

    if (i != nullptr)
        if (auto* children = i->getChildren())
            list.add (&children->getFocusSet());

    return list;
}

juce::Array<juce::ChangeBroadcaster*> EQBandGraph::sources() const
{
    return responseSources (scene.get(), instance.get());
}

void EQBandGraph::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void EQBandGraph::paint (juce::Graphics& g)
{
    if (scene == nullptr || getWidth() <= 0)
        return;

    std::vector<float> sum ((size_t) getWidth(), 0.0f);
    drawChannelCurve (g, sum, 0, false);

    for (int c = 1; c <= 4; ++c)
    {
        auto copy = sum;
        drawChannelCurve (g, copy, c, false);
    }
}

void EQBandGraph::drawChannelCurve (juce::Graphics& g, std::vector<float>& sum, int channel, bool dynamicPass)
{
    auto* s = scene.get();
    const int w = getWidth();
    const float h = (float) getHeight();
    bool matched = false;

    for (int k = s->size(); --k >= 0;)
    {
        auto* b = dynamic_cast<EQSceneBand*> (s->getItem (k));

        if (b == nullptr || b->getScene() != s || ! b->isShownInView() || ! b->isAudible()
            || (int) b->getChannelParameter().getValue() != channel || b->isDynamicActive() != dynamicPass)
            continue;

        matched = true;

        // Display positions sum as decibels do: each is linear in the band's dB.
        for (int i = 0; i < w; ++i)
            sum[(size_t) i] += (float) ((b->getDisplayResponse (w > 1 ? (double) i / (double) (w - 1) : 0.0, false) - 0.5) * h);
    }

    if (! matched && ! (channel == 0 && ! dynamicPass))
        return;

    if (! dynamicPass)
    {
        auto copy = sum;
        drawChannelCurve (g, copy, channel, true);
    }

    const float half = (float) (getHeight() / 2);
    juce::Path path;
    path.startNewSubPath (0.0f, sum[0] + half);

    for (int i = 1; i < w; ++i)
        path.lineTo ((float) i, sum[(size_t) i] + half);

    auto* i = instance.get();
    g.setColour (i != nullptr ? i->getBandColour (channel - 1, s->getOwner()) : ChannelSwitches::getChannelColour (channel == 0 ? 4 : channel - 1));

    if (dynamicPass)
    {
        const float dashes[] = { 0.5f, 5.0f };
        juce::Path dashed;
        juce::PathStrokeType (0.5f).createDashedStroke (dashed, path, dashes, 2);
        g.fillPath (dashed);
    }
    else
    {
        g.strokePath (path, juce::PathStrokeType (channel == 0 ? 1.5f : 1.0f));
    }
}
