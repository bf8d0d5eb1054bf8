/*
 * Stacks a loop's handles over the wave of a sample slot and ties both to a zoom whose limit
 * follows the sample's length. A change of the slot reaches audioChanged, which swaps the
 * overview, recomputes the limit and has the navigator strip redrawn. While peaks are still
 * loading, a timer keeps asking for new strip pictures.
 */
#include "framework/gui/audio/DrommelLoopGUI.h"

#include "framework/audiodata/AudioDataPart.h"
#include "framework/gui/look/DrommelLook.h"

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

    // The loop layer takes no clicks itself, so it listens to the wave's. The destructor has to
    // undo this, since loopView is destroyed before partView.
    partView.addMouseListener (&loopView, true);
    zoomed.setMaxXZoom (getMaxXZoomForView());
    zoomed.setMaxYZoom (1.0f);

    if (! partView.getWaveView().isFinished())
        startTimer (peaksInterval);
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

    // Measured against the parent, because this component's own width grows with the zoom: 48000
    // samples over 800 pixels give 60 × 5 = 300.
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

    // The navigator strip pictures the new sample.
    zoomed.sendChangeMessage();

    if (partView.getWaveView().isFinished())
        stopTimer();
    else
        startTimer (peaksInterval);
}

juce::Image* DrommelLoopGUI::WaveZoomed::createOverviewImage (int width, int height)
{
    auto* image = new juce::Image (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), false);
    juce::Graphics g (*image);
    g.fillAll (DrommelLook::getInstance()->darkColour);

    auto* overview = owner.partView.getWaveView().getOverview();
    auto* data = overview != nullptr ? overview->getPart() : nullptr;
    const auto channels = data != nullptr ? data->getNumChannels() : 0;

    // With no channels the first test fails before the division. Heights round down: 61 rows for
    // two channels give 30 each, and the last row keeps the background.
    for (int channel = 0; channel < channels && height / channels > 0; ++channel)
        overview->draw (g, 0, channel * (height / channels), width, height / channels, 0.0, 1.0, 0.0, channel);

    return image;
}

void DrommelLoopGUI::timerCallback()
{
    if (partView.getWaveView().isFinished())
        stopTimer();

    // Sent after stopping too, so that the strip also pictures the last peaks.
    zoomed.sendChangeMessage();
}
