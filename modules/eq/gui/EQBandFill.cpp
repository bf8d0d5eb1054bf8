#include "modules/eq/gui/EQBandFill.h"

#include "modules/analyser/StereoAnalyzerClientChannel.h"
#include "modules/eq/EQScene.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/gui/BandResponseRows.h"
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

    // The fill hears every change of its scene; it repaints when its own drawing changed.
    const auto before = drawnArea;
    const bool moved = updateResponses();
    const auto style = currentStyle();

    if (moved || style != drawnStyle)
        repaint (before.getUnion (drawnArea));

    drawnStyle = style;
}

EQBandFill::Style EQBandFill::currentStyle() const
{
    Style style;

    if (auto* b = band.get())
    {
        auto* s = b->getScene();
        style.opacity = opacityOf (*b);
        style.channel = (int) b->getChannelParameter().getValue();
        style.colour = instance != nullptr ? instance->getBandColour (style.channel - 1, s != nullptr ? s->getOwner() : nullptr)
                                           : juce::Colours::white;
        style.highlighted = b->isHighlighted();
    }

    return style;
}

float EQBandFill::opacityOf (EQSceneBand& b)
{
    auto* s = b.getScene();
    float a = 0.05f;

    if (b.isAudible() && s != nullptr && s->getBypassParameter().getValue() != 0.0)
        a = 0.15f;

    if (b.isHighlighted())
        a *= 1.5f;

    return a;
}

void EQBandFill::resized()
{
    updateResponses();
}

void EQBandFill::timerCallback()
{
    const auto before = drawnArea;

    if (updateResponses())
        repaint (before.getUnion (drawnArea));
}

bool EQBandFill::updateResponses()
{
    auto* b = band.get();
    const int w = getWidth();
    const auto h = (float) getHeight();
    const bool nowShown = b != nullptr && b->isShownInView() && w > 0;
    const bool nowDynamic = nowShown && b->isDynamicActive();
    bool moved = nowShown != shown || nowDynamic != dynamicShown;
    shown = nowShown;
    dynamicShown = nowDynamic;

    const auto take = [&] (std::vector<float>& rows, bool dynamic, bool wanted)
    {
        if (! wanted)
        {
            rows.clear();
            return;
        }

        moved = moved || rows.size() != (size_t) w;
        rows.resize ((size_t) w);
        const auto* shared = dynamic ? nullptr : &BandResponseRows::get (*b, w);

        for (int i = 0; i < w; ++i)
        {
            const double position = shared != nullptr ? (*shared)[(size_t) i] : b->getDisplayResponse (w > 1 ? (double) i / (double) (w - 1) : 0.0, true);
            const auto y = h * (float) position;
            // A dynamic response moves with the signal; what moves by less than a visible amount
            // keeps its drawn place until it does.
            if (std::abs (y - rows[(size_t) i]) >= (dynamic ? 0.25f : 0.0f) || ! std::isfinite (rows[(size_t) i]))
            {
                moved = moved || y != rows[(size_t) i];
                rows[(size_t) i] = y;
            }
        }
    };

    take (staticRows, false, nowShown);
    take (dynamicRows, true, nowDynamic);

    if (moved)
        drawnArea = findDrawnArea();

    return moved;
}

juce::Rectangle<int> EQBandFill::findDrawnArea() const
{
    if (! shown)
        return {};

    // A dynamic band's outline runs along the 0 dB line over the whole width.
    if (dynamicShown)
        return getLocalBounds();

    const float half = (float) (getHeight() / 2);
    int first = -1, last = -1;
    float top = half, bottom = half;

    for (int i = 0; i < (int) staticRows.size(); ++i)
    {
        const float y = staticRows[(size_t) i];

        // A 16th of a pixel at the fill's opacity shades a pixel by two levels at most.
        if (std::abs (y - half) > 1.0f / 16.0f || ! std::isfinite (y))
        {
            first = first < 0 ? i : first;
            last = i;
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }
    }

    if (first < 0)
        return {};

    // The anti-aliased rim spills into the next pixel; the closing edge reaches the parent's width.
    const int right = last == (int) staticRows.size() - 1 ? juce::jmax (getWidth(), getParentComponent() != nullptr ? getParentWidth() : 0) : last + 2;
    const auto topRow = std::isfinite (top) ? (int) std::floor (top) - 1 : 0;
    const auto bottomRow = std::isfinite (bottom) ? (int) std::ceil (bottom) + 1 : getHeight();
    return juce::Rectangle<int>::leftTopRightBottom (first - 2, topRow, right, bottomRow).getIntersection (getLocalBounds().withWidth (juce::jmax (getWidth(), right)));
}

void EQBandFill::paint (juce::Graphics& g)
{
    auto* b = band.get();

    if (b == nullptr || ! b->isShownInView())
        return;

    // Painted before any change reached it (a snapshot of a new fill): its responses are taken now.
    if (! shown || staticRows.size() != (size_t) getWidth())
        updateResponses();

    if (! shown)
        return;

    if (dynamicShown)
    {
        drawResponse (g, *b, dynamicRows, true);
        drawResponse (g, *b, staticRows, false);
    }
    else
    {
        drawResponse (g, *b, staticRows, true);
    }
}

void EQBandFill::drawResponse (juce::Graphics& g, EQSceneBand& b, const std::vector<float>& rows, bool filled)
{
    const auto style = currentStyle();
    const float a = style.opacity;
    const int channel = style.channel;
    const auto colour = style.colour;

    if (channel == 0)
    {
        g.setColour (colour.withMultipliedAlpha (a));
    }
    else
    {
        g.setFillType (juce::FillType (StereoAnalyzerClientChannel::makeFillPattern (channel - 1, colour), {}));
        g.setOpacity (a);
    }

    const int w = (int) rows.size();
    const float half = (float) (getHeight() / 2);
    const int parentWidth = getParentComponent() != nullptr ? getParentWidth() : w;

    // Only the columns that reach the clip are traced; edges a few pixels outside it keep its pixels
    // exactly as the whole path would draw them.
    const auto clip = g.getClipBounds();
    const int first = juce::jlimit (0, juce::jmax (0, w - 1), clip.getX() - 4);
    const int last = juce::jlimit (0, juce::jmax (0, w - 1), clip.getRight() + 3);

    if (w == 0 || first > last)
        return;

    juce::Path path;
    path.startNewSubPath (last == w - 1 ? (float) parentWidth : (float) last, half);
    path.lineTo ((float) first, half);

    for (int i = first; i <= last; ++i)
        path.lineTo ((float) i, rows[(size_t) i]);

    path.closeSubPath();

    if (filled || b.isHighlighted())
        g.fillPath (path);

    if (! filled)
        g.strokePath (path, juce::PathStrokeType (1.0f));
}
