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

    if (auto* s = source.get())
        s->removeChangeListener (this);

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

void EQSceneReferenceGUI::paint (juce::Graphics& g)
{
    if (source == nullptr)
        return;

    for (auto* c : clients)
        c->paint (g, getWidth(), getHeight(), c->getColour());
}
