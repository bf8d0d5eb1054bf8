/*
 * Owns the curves that the entries of a reference list hand out and drives them from a timer. A
 * list change rebuilds the set, the timer advances the curves and repaints the span of columns
 * that moved, and paint draws them as they stand. Rebuilding, advancing, layout and painting take
 * the same lock. The list and the settings are held weakly, so the graph does not keep them alive.
 */
#include "modules/analyser/gui/AnalyzerReferencesGraph.h"

#include "modules/analyser/Analyser.h"

namespace
{
AnalyserSettings* settingsFor (AnalyserReferences* references, AnalyserSettings* given)
{
    if (given != nullptr || references == nullptr)
        return given;

    auto* owner = references->getOwnerAnalyser();
    return owner != nullptr ? owner->getSettings() : nullptr;
}
} // namespace

AnalyzerReferencesGraph::AnalyzerReferencesGraph (AnalyserReferences* r, AnalyserSettings* s)
    : references (r)
    , settings (settingsFor (r, s))
{
    if (r != nullptr)
        r->addChangeListener (this);

    if (auto* st = settings.get())
        st->refreshRate.addChangeListener (this);

    // Registering as a listener sends nothing by itself, so this call builds the first curves and
    // the one below starts the timer. Without settings no timer is started.
    changeListenerCallback (r);

    if (auto* st = settings.get())
        changeListenerCallback (&st->refreshRate);
}

AnalyzerReferencesGraph::~AnalyzerReferencesGraph()
{
    stopTimer();

    if (auto* r = references.get())
        r->removeChangeListener (this);

    if (auto* st = settings.get())
        st->refreshRate.removeChangeListener (this);

    const juce::ScopedLock sl (lock);

    // The references' renderers stay with the instance; their analysis is only for drawing.
    for (auto* c : curves)
        c->releaseViewBuffers();

    curves.clear();
}

void AnalyzerReferencesGraph::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const juce::ScopedLock sl (lock);
    auto* st = settings.get();

    if (st != nullptr && source == static_cast<juce::ChangeBroadcaster*> (&st->refreshRate))
        restartTimer();
    else
        rebuildCurves();
}

// Needs living settings, which the caller has checked. The interval is in whole milliseconds,
// rounded down and at least 1: a rate of 60 gives 16, a rate of 2000 gives 0 and is raised to 1.
void AnalyzerReferencesGraph::restartTimer()
{
    // The rate is at least 1 per second; a value from outside could still say otherwise.
    const double rate = settings->refreshRate.getValue();
    startTimer (rate > 0.0 ? juce::jmax (1, (int) (1000.0 / rate)) : 1000);
}

void AnalyzerReferencesGraph::rebuildCurves()
{
    curves.clear();
    repaint();
    auto* list = references.get();
    auto* master = list != nullptr ? list->getMasterReference() : nullptr;

    // Without a master entry whose analyser lives the graph stays empty, whatever other entries
    // the list holds.
    if (master == nullptr || master->getAnalyser() == nullptr)
        return;

    // Runs from last to first, so the first entry's curves are added last and painted over the
    // others.
    for (int i = list->getNumReferences(); --i >= 0;)
    {
        auto* entry = list->getReference (i);

        if (entry == nullptr)
            continue;

        for (auto* curve : entry->getCurves())
        {
            if (curve == nullptr)
                continue;

            // The array deletes what it holds, so a curve added twice would be deleted twice.
            if (curves.contains (curve))
                continue;

            curve->setSettings (settings.get());
            curves.add (curve);
        }
    }
}

void AnalyzerReferencesGraph::timerCallback()
{
    if (references == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    juce::Range<int> moved;

    {
        const juce::ScopedLock sl (lock);

        for (auto* curve : curves)
        {
            const auto columns = curve->advance (getWidth(), getHeight());

            // The first range replaces the empty one, since a union with 0..0 would stretch the
            // span to column 0. Moves in 10..14 and 30..31 join to 10..31, repainted from 8 to 33.
            if (! columns.isEmpty())
                moved = moved.isEmpty() ? columns : moved.getUnionWith (columns);
        }
    }

    // A column's curve is stroked half a pixel wide around its points, so the neighbours change too.
    if (! moved.isEmpty())
        repaint (moved.getStart() - 2, 0, moved.getLength() + 4, getHeight());
}

void AnalyzerReferencesGraph::resized()
{
    const juce::ScopedLock sl (lock);
    auto* list = references.get();

    for (int i = curves.size(); --i >= 0;)
        curves.getUnchecked (i)->changeListenerCallback (list);
}

void AnalyzerReferencesGraph::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (lock);

    for (auto* curve : curves)
        curve->drawCurrent (g, getWidth(), getHeight(), graphColour);
}

void AnalyzerReferencesGraph::colourChanged (juce::Colour newColour)
{
    graphColour = newColour;
    repaint();
}

int AnalyzerReferencesGraph::getNumCurves() const
{
    const juce::ScopedLock sl (lock);
    return curves.size();
}

AnalyzerClient* AnalyzerReferencesGraph::getCurve (int index) const
{
    const juce::ScopedLock sl (lock);
    return curves[index];
}
