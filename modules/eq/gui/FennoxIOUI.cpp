/*
 * Adds a second view to the inherited editor: the base is built on the post view, and the pre
 * view's rows and curves are laid beside and over the same grid. Reference changes of both views
 * arrive at the inherited callback, which calls the layout below.
 */
#include "modules/eq/gui/FennoxIOUI.h"

#include "framework/gui/look/DrommelLook.h"

FennoxIOUI::FennoxIOUI (FennoxIO* v)
    : FennoxUI (&v->getPostView())
    , views (v)
    , preReferenceRows (&v->getPreView().getReferences())
    , preGraph (&v->getPreView().getReferences(), v->getPreView().getSettings())
{
    addAndMakeVisible (preReferenceRows);
    addAndMakeVisible (preGraph);
    preGraph.setInterceptsMouseClicks (false, false);
    // The pre parts were added after the border and would lie over it; it has to be on top to take
    // the resize drags.
    border.toFront (false);
    v->getPreView().getReferences().addChangeListener (this);
}

FennoxIOUI::~FennoxIOUI()
{
    if (auto* v = views.get())
        v->getPreView().getReferences().removeChangeListener (this);
}

void FennoxIOUI::resized()
{
    const int u = DrommelLook::getInstance()->iconSize;
    const int c = columnWidth();
    const int w = getWidth();
    auto* v = views.get();

    preReferenceRows.setBounds (0, 0, c, preReferenceRows.getHeight());
    referenceRows.setBounds (w - c, 0, c, referenceRows.getHeight());
    setupPanel.setBounds (preReferenceRows.getRight(), 0, juce::jmax (0, referenceRows.getX() - preReferenceRows.getRight()), u);

    // A column of rows beside the grid is left free on the side where it hangs below the settings.
    const int h = setupPanel.getHeight();
    const int e = v != nullptr && v->getPreView().getReferences().getNumReferences() >= 2 ? c : 0;
    const int f = v != nullptr && v->getPostView().getReferences().getNumReferences() >= 2 ? c : 0;

    grid.setBounds (e, h, juce::jmax (0, w - e - f), juce::jmax (0, getHeight() - h));
    image.setBounds (grid.getBounds());
    graph.setBounds (grid.getBounds());
    preGraph.setBounds (grid.getBounds());
    image.toBack();
    // The pre rows occupy the corner where the base puts the name.
    nameLabel.setBounds ({});
    border.setBounds (getLocalBounds());
}
