/*
 * Renders each host block through a routing graph whose root is the audio output port's node.
 * Setting that port or preparing the processor rebuilds the graph's order; processBlock() then
 * prepares the graph, hands over the MIDI, renders and copies the result out. Ports, root and
 * order are shared with the render path, so they change under the frame lock.
 */
#include "framework/frame/VraktStudioFrame.h"

VraktStudioFrame::VraktStudioFrame() = default;

VraktStudioFrame::~VraktStudioFrame()
{
    midiOutputPort = nullptr;
    midiInputPort = nullptr;
    audioOutputPort = nullptr;
    audioInputPort = nullptr;
}

void VraktStudioFrame::setAudioOutputPort (AudioPort* port)
{
    const juce::ScopedLock lock (getLock());
    audioOutputPort = port;
    routingWeb.setRoot (port != nullptr ? port->getAudioNode() : nullptr);

    // The qualified call in the other branch runs RoutingWebRenderer's own version, without
    // virtual dispatch.
    if (routingWeb.getRoot() != nullptr)
        rebuildRoutingOrder();
    else
        routingWeb.RoutingWebRenderer::rebuildOrder();
}

void VraktStudioFrame::setMidiInputPort (MidiPort* port)
{
    const juce::ScopedLock lock (getLock());
    midiInputPort = port;
}

void VraktStudioFrame::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    // Rate and block size go in before the rebuild, which reads the block size back to reserve
    // memory.
    routingWeb.setSampleRate (newSampleRate);
    routingWeb.setMaxBlockSize (maximumBlockSize);
    VraktFrame::prepareToPlay (newSampleRate, maximumBlockSize);
    rebuildRoutingOrder();
}

void VraktStudioFrame::rebuildRoutingOrder()
{
    const juce::ScopedLock lock (getLock());
    routingWeb.rebuildOrder();

    if (routingWeb.getMaxBlockSize() > 0)
        routingWeb.reserveBlockSize (routingWeb.getMaxBlockSize());
}

void VraktStudioFrame::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (isBypassed() || getSampleRate() <= 0.0)
        return;

    const juce::ScopedLock lock (getLock());

    // Made after the lock, so the host's floating-point mode is back before the lock is released.
    const juce::ScopedNoDenormals noDenormals;

    // The order may hold nodes of a root that is gone; it is rebuilt when the product sets a new one.
    const bool hasRoot = routingWeb.getRoot() != nullptr;

    if (hasRoot)
        routingWeb.prepareBlock (buffer.getNumSamples());

    if (auto* port = midiInputPort.get())
    {
        // Swapping hands the events over without copying them. The host's buffer receives the
        // port's former contents, which the clear after rendering removes.
        port->getMidiBuffer().swapWith (midi);
        port->addFeed();
    }

    if (hasRoot)
        routingWeb.render();

    midi.clear();
    copyOutputInto (buffer);
}

void VraktStudioFrame::copyOutputInto (juce::AudioBuffer<float>& buffer) const
{
    auto* port = audioOutputPort.get();

    if (port == nullptr)
        return;

    const auto& source = port->getBuffer();
    const int numSamples = buffer.getNumSamples();

    for (int c = juce::jmin (source.getNumChannels(), buffer.getNumChannels()); --c >= 0;)
    {
        const auto& channel = source.getChannel (c);
        // A host block of 512 samples and a fed channel of 256 gives 256 copied and 256 cleared;
        // an unfed channel counts as 0 and is cleared whole.
        const int fed = channel.wasFed() ? juce::jmin (numSamples, channel.size) : 0;

        if (fed > 0)
            buffer.copyFrom (c, 0, channel.data, fed);

        if (fed < numSamples)
            buffer.clear (c, fed, numSamples - fed);
    }
}
