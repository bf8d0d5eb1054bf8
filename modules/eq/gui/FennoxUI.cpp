/*
 * Lays out the editor of one analyser view. The constructor binds the children to the view, which
 * must exist then; later it is held weakly and may go first. A change of its references runs
 * resized again, which decides anew whether the grid gives up width to the rows.
 */
#include "modules/eq/gui/FennoxUI.h"

#include "framework/gui/look/DrommelLook.h"

FennoxUI::FennoxUI (Fennox* v)
    : view (v)
    , image (&v->getBackgroundImage())
    , grid (v->getSettings())
    , setupPanel (v->getSettings())
    , referenceRows (&v->getReferences())
    , graph (&v->getReferences(), v->getSettings())
    , nameLabel (v->getInstanceNameObject())
{
    for (auto* c : std::initializer_list<juce::Component*> { &image, &grid, &setupPanel, &referenceRows, &graph, &nameLabel, &border })
        addAndMakeVisible (c);

    // The curves lie over the grid and must not take its mouse (the hover help reads it).
    graph.setInterceptsMouseClicks (false, false);
    image.setInterceptsMouseClicks (false, false);
    v->getReferences().addChangeListener (this);
    // Promises that paint covers the whole area, which its fillAll does.
    setOpaque (true);
}

FennoxUI::~FennoxUI()
{
    if (auto* v = view.get())
        v->getReferences().removeChangeListener (this);
}

void FennoxUI::paint (juce::Graphics& g)
{
    g.fillAll (DrommelLook::getInstance()->darkColour);
}

int FennoxUI::columnWidth()
{
    return 4 * DrommelLook::getInstance()->iconSize;
}

void FennoxUI::resized()
{
    const int u = DrommelLook::getInstance()->iconSize;
    const int c = columnWidth();
    const int w = getWidth();

    referenceRows.setBounds (w - c, 0, c, referenceRows.getHeight());
    nameLabel.setBounds (0, 0, c, u);
    setupPanel.setBounds (nameLabel.getRight(), 0, juce::jmax (0, referenceRows.getX() - nameLabel.getRight()), u);

    const int h = setupPanel.getHeight();
    auto* v = view.get();
    // From two references on, the column takes its width from the grid: with icons of 20 and a
    // width of 600 the grid gets 520, with a single reference the full 600.
    const int d = v != nullptr && v->getReferences().getNumReferences() >= 2 ? c : 0;

    grid.setBounds (0, h, juce::jmax (0, w - d), juce::jmax (0, getHeight() - h));
    image.setBounds (grid.getBounds());
    graph.setBounds (grid.getBounds());
    image.toBack();
    border.setBounds (getLocalBounds());
}
