/*
 * Lays the grid, the analysers and the response graph over one another at full size. The grid
 * contrast parameter and the reference selection both report to changeListenerCallback(), which
 * repaints and hands the current contrast to the grid. Painting runs from the dark fill through
 * the three layers to paintOverChildren(), which adds the grid's labels and the selection frame on
 * top.
 */
#include "modules/eq/gui/EQMasterGUI.h"

#include "framework/gui/look/DrommelLook.h"
#include "modules/analyser/gui/GritComp.h"
#include "modules/eq/EQScenes.h"
#include "modules/eq/EQScenesChildren.h"
#include "modules/eq/gui/EQAnalysers.h"
#include "modules/eq/gui/EQGraphicEditors.h"

EQMasterGUI::EQMasterGUI (EQScenes* eq)
    : instance (eq)
{
    grid = std::make_unique<GritComp> (eq != nullptr ? &eq->getScene() : nullptr);
    analysers = std::make_unique<EQAnalysers> (eq);
    graph = std::make_unique<EQGraphicEditors> (eq);

    // Band fills cover the lower grid: its labels are painted over them.
    grid->setLabelsDrawnOnTop (true);
    addAndMakeVisible (*grid);
    addAndMakeVisible (*analysers);
    addAndMakeVisible (*graph);

    // No callback now: the grid keeps its own contrast until the setting first speaks.
    if (eq != nullptr)
    {
        eq->getGridContrastParameter().addChangeListener (this);

        if (auto* children = eq->getChildren())
            children->getSelection().addChangeListener (this);
    }
}

EQMasterGUI::~EQMasterGUI()
{
    // The EQ may be deleted before this view; the weak reference then reads null and there is
    // nothing left to unregister from.
    if (auto* eq = instance.get())
    {
        eq->getGridContrastParameter().removeChangeListener (this);

        if (auto* children = eq->getChildren())
            children->getSelection().removeChangeListener (this);
    }
}

void EQMasterGUI::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);
}

void EQMasterGUI::paintOverChildren (juce::Graphics& g)
{
    {
        // The labels are drawn in the grid's coordinates, so the origin moves to its corner. The
        // block ends the saved state, which puts the frame below back in this component's
        // coordinates.
        juce::Graphics::ScopedSaveState atGrid (g);
        g.addTransform (juce::AffineTransform::translation (grid->getPosition().toFloat()));
        grid->paintLabels (g);
    }

    auto* eq = instance.get();
    auto* children = eq != nullptr ? eq->getChildren() : nullptr;

    if (children == nullptr || children->getSelection().getNumSelected() == 0)
        return;

    auto* focused = children->getFocusedInstance();
    g.setColour ((focused != nullptr ? focused->getColour() : eq->getColour()).withAlpha (0.2f));
    // The 20 pixel stroke is centred on the component's edge: its outer half is clipped away and
    // 10 pixels show inside.
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 10.0f, 20.0f);
}

void EQMasterGUI::resized()
{
    for (auto* c : { (juce::Component*) grid.get(), (juce::Component*) analysers.get(), (juce::Component*) graph.get() })
        c->setBounds (getLocalBounds());
}

void EQMasterGUI::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();

    if (auto* eq = instance.get())
        grid->setContrast (eq->getGridContrastParameter().getValue());
}
