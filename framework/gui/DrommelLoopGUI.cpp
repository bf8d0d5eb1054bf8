/*
 * Shows a sample slot's wave with its loop view laid over it at the same bounds, and sets how far
 * the pair may be zoomed. A new size or a change of the slot leads to resized, which works the
 * horizontal limit out again.
 */
#include "framework/gui/DrommelLoopGUI.h"

#include "framework/audiodata/AudioDataPart.h"

DrommelLoopGUI::DrommelLoopGUI (AudioPart* audioPart, Loop* l)
    : partView (audioPart)
    , loopView (l)
    , part (audioPart)
    , loop (l)
{
    addAndMakeVisible (partView);
    addAndMakeVisible (loopView);

    if (audioPart != nullptr)
        audioPart->addChangeListener (this);

    partView.addMouseListener (&loopView, true);
    // A new component has no parent yet, so this limit is 1 until resized runs inside one.
    zoomed.setMaxXZoom (getMaxXZoomForView());
    zoomed.setMaxYZoom (1.0f);
}

DrommelLoopGUI::~DrommelLoopGUI()
{
    partView.removeMouseListener (&loopView);

    if (auto* p = part.get())
        p->removeChangeListener (this);
}

float DrommelLoopGUI::getMaxXZoomForView() const
{
    auto* p = part.get();
    auto* data = p != nullptr ? p->getPart() : nullptr;
    auto* parent = getParentComponent();

    if (data == nullptr || parent == nullptr || parent->getWidth() <= 0)
        return 1.0f;

    // 100000 samples in a 500 pixel parent give 200 times pixelsPerSampleAtMaximum, never below 1.
    return juce::jmax (1.0f, (float) data->getLength() / (float) parent->getWidth() * pixelsPerSampleAtMaximum);
}

void DrommelLoopGUI::resized()
{
    zoomed.setMaxXZoom (getMaxXZoomForView());
    partView.setBounds (getLocalBounds());
    loopView.setBounds (getLocalBounds());
}

void DrommelLoopGUI::audioChanged()
{
    auto* p = part.get();

    if (auto* data = p != nullptr ? p->getPart() : nullptr)
        partView.getWaveView().setOverview (data->getOverviewImage());

    resized();
}
