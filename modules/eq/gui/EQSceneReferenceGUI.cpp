#include "modules/eq/gui/EQSceneReferenceGUI.h"

#include "modules/analyser/AnalyserSettings.h"
#include "modules/eq/GraphClientSource.h"

EQSceneReferenceGUI::EQSceneReferenceGUI (GraphClientSource* s, AnalyserSettings* st)
    : source (s)
    , settings (st)
{
    setInterceptsMouseClicks (false, false);

    if (s != nullptr)
        s->addChangeListener (this);

    if (st != nullptr)
        st->refreshRate.addChangeListener (this);

    changeListenerCallback (s);

    if (st != nullptr)
        changeListenerCallback (&st->refreshRate);
}

EQSceneReferenceGUI::~EQSceneReferenceGUI()
{
    stopTimer();

    // The curves outlive this view in the instance; what they keep only for drawing goes with it.
    if (auto* s = source.get())
    {
        s->removeChangeListener (this);

        for (auto* c : s->getGraphClients())
            if (c != nullptr)
                c->releaseViewBuffers();
    }

    if (auto* st = settings.get())
        st->refreshRate.removeChangeListener (this);
}

void EQSceneReferenceGUI::changeListenerCallback (juce::ChangeBroadcaster* from)
{
    auto* st = settings.get();

    if (st != nullptr && from == static_cast<juce::ChangeBroadcaster*> (&st->refreshRate))
    {
        // The parameter keeps its range, but a stored value could still say 0.
        const double rate = st->refreshRate.getValue();
        startTimer (rate > 0.0 ? juce::jmax (1, (int) (1000.0 / rate)) : 1000);
        return;
    }

    clients.clearQuick();
    auto* s = source.get();

    if (st == nullptr || s == nullptr)
        return;

    for (auto* c : s->getGraphClients())
        if (c != nullptr)
            clients.addIfNotAlreadyThere (c);

    repaint();
}

int EQSceneReferenceGUI::getNumClients() const
{
    return source != nullptr ? clients.size() : 0;
}

void EQSceneReferenceGUI::resized()
{
    auto* s = source.get();

    if (s == nullptr)
        return;

    for (int i = clients.size(); --i >= 0;)
        clients.getUnchecked (i)->changeListenerCallback (s);
}

void EQSceneReferenceGUI::timerCallback()
{
    if (source == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    juce::Range<int> moved;
    bool recoloured = paintedColours.size() != clients.size();

    for (int i = 0; i < clients.size(); ++i)
    {
        auto* c = clients.getUnchecked (i);
        const auto columns = c->advance (getWidth(), getHeight());

        if (! columns.isEmpty())
            moved = moved.isEmpty() ? columns : moved.getUnionWith (columns);

        recoloured = recoloured || paintedColours[i] != c->getColour();
    }

    // Columns that the windows above cut off are never drawn, so they would always read as moved.
    auto visible = getLocalBounds();

    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        visible = visible.getIntersection (getLocalArea (p, p->getLocalBounds()));

    moved = moved.getIntersectionWith (visible.getHorizontalRange());

    // A column's curve is stroked half a pixel wide around its points, so the neighbours change too.
    if (recoloured)
        repaint();
    else if (! moved.isEmpty())
        repaint (moved.getStart() - 2, 0, moved.getLength() + 4, getHeight());
}

void EQSceneReferenceGUI::paint (juce::Graphics& g)
{
    paintedColours.clearQuick();

    if (source == nullptr)
        return;

    for (auto* c : clients)
    {
        paintedColours.add (c->getColour());
        c->drawCurrent (g, getWidth(), getHeight(), c->getColour());
    }
}
