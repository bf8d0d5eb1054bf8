/*
 * Stacks the response curves, the band fills and the dots over one another and replaces the whole
 * stack when the focus set changes. The constructor and the focus set's change message both go
 * through changeListenerCallback(), which compares the set with lastSeen, rebuilds the children
 * and lets resized() give them the full area. Children are added in drawing order, so the curves
 * lie lowest and the dots on top.
 */
#include "modules/eq/gui/EQGraphicEditors.h"

#include "framework/gui/layout/UIStateComponentManager.h"
#include "framework/gui/look/MappedImage.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQBandFills.h"
#include "modules/eq/gui/EQBandGraph.h"
#include "modules/eq/gui/EQBandGraphDotPane.h"

EQGraphicEditors::EQGraphicEditors (EQScenes* eq)
    : instance (eq)
{
    setComponentID ("EQGraph");
    // One buffered image for curves, fills and dots: each repaints only the area it changed, and a
    // repaint of the layers beneath blends this one image rather than one per band.
    MappedComponentCache::bufferToImage (*this);
    uiState = std::make_unique<UIStateComponentManager> (this);

    if (auto* children = eq != nullptr ? eq->getChildren() : nullptr)
        children->getFocusSet().addChangeListener (this);

    changeListenerCallback (nullptr);
}

EQGraphicEditors::~EQGraphicEditors()
{
    if (auto* eq = instance.get())
        if (auto* children = eq->getChildren())
            children->getFocusSet().removeChangeListener (this);

    dots.reset();
    fills.reset();
    curves.clear();
}

void EQGraphicEditors::resized()
{
    for (auto* c : curves)
        c->setBounds (getLocalBounds());

    if (fills != nullptr)
        fills->setBounds (getLocalBounds());

    if (dots != nullptr)
        dots->setBounds (getLocalBounds());
}

void EQGraphicEditors::changeListenerCallback (juce::ChangeBroadcaster*)
{
    auto* eq = instance.get();
    auto* children = eq != nullptr ? eq->getChildren() : nullptr;

    if (children == nullptr)
        return;

    auto copy = children->getFocusSet().getItemArray();

    bool same = copy.size() == lastSeen.size();

    // lastSeen holds weak references: one deleted since then reads as null and can't match a new
    // reference at the same address.
    for (int i = 0; same && i < copy.size(); ++i)
        same = lastSeen.getReference (i).get() == copy.getUnchecked (i);

    // On the constructor's call both lists may be empty and so equal; the missing dots still force
    // the first build.
    if (same && dots != nullptr)
        return;

    lastSeen.clearQuick();

    for (auto* r : copy)
        lastSeen.add (r);

    if (copy.isEmpty() && children->getSelection().getNumSelected() == 0)
        copy.add (children->getOrAddOwnerReference());

    curves.clear();

    // Runs backwards, so the first reference's curve is added last and lies above the others. A
    // reference that resolves to no instance gets no curve.
    for (int i = copy.size(); --i >= 0;)
        if (auto* target = copy.getUnchecked (i) != nullptr ? copy.getUnchecked (i)->getReferencedInstance() : nullptr)
            addAndMakeVisible (curves.add (new EQBandGraph (&target->getScene(), eq)));

    auto newFills = std::make_unique<EQBandFills> (&children->getBandReader(), eq);
    fills = std::move (newFills);
    addAndMakeVisible (*fills);

    auto* focused = children->getFocusedInstance();
    dots = std::make_unique<EQBandGraphDotPane> (focused != nullptr ? &focused->getScene() : nullptr, eq);
    addAndMakeVisible (*dots);

    // A rebuild doesn't change this component's size, so the new children get their bounds from a
    // direct call.
    resized();
}
