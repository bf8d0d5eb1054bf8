/*
 * Shows one curve view for each selected reference and rebuilds the views only when that set
 * changes. The constructor listens to the reference list and the selection set, then calls
 * changeListenerCallback once to fill the layer. The views fill the whole layer, one over another,
 * and a release on them asks the analyser settings for a curve reset.
 */
#include "modules/eq/gui/EQAnalysers.h"

#include "framework/gui/layout/UIStateComponentManager.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"

EQAnalysers::EQAnalysers (EQScenes* eq)
    : instance (eq)
{
    setComponentID ("Analyser");
    uiState = std::make_unique<UIStateComponentManager> (this);

    if (auto* children = eq != nullptr ? eq->getChildren() : nullptr)
    {
        children->addChangeListener (this);
        children->getSelectionSet().addChangeListener (this);
    }

    changeListenerCallback (nullptr);
    addMouseListener (this, true);
}

EQAnalysers::~EQAnalysers()
{
    removeMouseListener (this);

    if (auto* eq = instance.get())
        if (auto* children = eq->getChildren())
        {
            children->removeChangeListener (this);
            children->getSelectionSet().removeChangeListener (this);
        }
}

void EQAnalysers::mouseUp (const juce::MouseEvent& e)
{
    // Listening to itself too, the layer hears a release on its own area twice; one reset is enough.
    if (e.eventTime == lastRelease)
        return;

    lastRelease = e.eventTime;

    if (auto* eq = instance.get())
        eq->getFennoxSettings().getAnalyserSettings().requestCurveReset();
}

void EQAnalysers::resized()
{
    for (auto* c : curves)
        c->setBounds (getLocalBounds());
}

void EQAnalysers::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* eq = instance.get();
    auto* children = eq != nullptr ? eq->getChildren() : nullptr;

    if (children == nullptr)
        return;

    auto copy = children->getSelectedReferences();

    // Compared with what was shown, the owner's fallback included.
    if (copy.isEmpty() && children->getSelection().getNumSelected() == 0)
        copy.add (children->getOrAddOwnerReference());

    const bool same = [&]
    {
        if (copy.size() != lastSeen.size())
            return false;

        for (int i = 0; i < copy.size(); ++i)
            if (lastSeen.getReference (i).get() != copy.getUnchecked (i))
                return false;

        return true;
    }();

    // An unchanged set keeps its views. With no view at all, the references are asked again, as
    // createSceneReferenceGUI may have returned null before.
    if (same && ! curves.isEmpty())
        return;

    lastSeen.clearQuick();

    for (auto* r : copy)
        lastSeen.add (r);

    curves.clear();

    // Goes from last to first, because a child added later lies in front: for references A, B, C
    // the view of A ends on top.
    for (int i = copy.size(); --i >= 0;)
        if (auto* r = copy.getUnchecked (i))
            if (auto view = r->createSceneReferenceGUI())
            {
                addAndMakeVisible (*view);
                curves.add (view.release());
            }

    // New views have no bounds yet, and the layer's own size has not changed, so the layout is run
    // by hand.
    resized();
}
