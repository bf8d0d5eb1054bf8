#include "modules/scratch/ScratcherModule.h"

#include "framework/model/EditorServices.h"
#include "framework/model/ParameterEditorServices.h"

namespace
{
constexpr int tapsPerPhase = 48;
constexpr int largestChannelMessage = 3;
} // namespace

ScratcherModule::ScratcherModule()
    : AudioNode ("Scratcher")
    , overSampler (std::make_unique<MultiOverSampler> (tapsPerPhase))
{
    addPort (midiIn);
    addPort (audioOut);
    overSampler->addListener (this);
    renderer = std::make_unique<MultiOverSampler::Renderer> (overSampler.get());
    updateAudioConnections (2);
}

ScratcherModule::~ScratcherModule()
{
    renderer.reset();
    overSampler->removeListener (this);
}

void ScratcherModule::writeAttributes (juce::XmlElement& element, int flags) const
{
    scratcher.writeXmlElement (element, flags);
    overSampler->writeXmlElement (element, flags);
}

void ScratcherModule::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    scratcher.readXmlElement (element, flags, history);
    overSampler->readXmlElement (element, flags, history);
}

void ScratcherModule::prepareToPlay (double sampleRate, int maximumBlock)
{
    {
        const juce::ScopedLock sl (overSampler->getLock());
        maximumBlockSize = juce::jmax (0, maximumBlock);
        renderer->prepare (maximumBlockSize);
        reserveFrames();
    }

    overSampler->setSampleRate (sampleRate);
}

void ScratcherModule::releaseResources() {}

int ScratcherModule::getLatency() const
{
    return overSampler->getLatencySamples();
}

void ScratcherModule::setSampleRate (double oversampledRate)
{
    reserveFrames();
    scratcher.prepare (0, oversampledRate);
}

void ScratcherModule::reserveFrames()
{
    const juce::ScopedLock sl (overSampler->getLock());
    const int frames = maximumBlockSize * juce::jmax (1, overSampler->getFactor());

    for (auto* buffer : { &overFrames, &hostFrames })
    {
        const int used = buffer->getSize();
        buffer->setSize (juce::jmax (used, frames));
        buffer->setSize (used);
    }
}

juce::Array<juce::PropertyComponent*> ScratcherModule::getPropertyComponents()
{
    juce::Array<juce::PropertyComponent*> rows;

    if (auto* services = EditorServices::find<ParameterEditorServices>())
        if (auto row = services->createPropertyComponent (scratcher.controllers.fourteenBitMidi))
            rows.add (row.release());

    return rows;
}

//==============================================================================
void ScratcherModule::processBlock()
{
    const int numFrames = getBlockSize();
    const juce::ScopedLock sl (overSampler->getLock());
    const int factor = juce::jmax (1, overSampler->getFactor());
    const int oversampled = numFrames * factor;

    // Only the needle is played here: the plain node has no way in for sound, and no gain until
    // something raises it.
    overFrames.setSize (oversampled);
    overFrames.clear();
    hostFrames.setSize (numFrames);

    renderSplitAtEvents (oversampled, factor, true, ScratchControllers::Rows::needleOnly);

    renderer->downsample (overFrames, hostFrames);
    writeOutput (numFrames);
}

void ScratcherModule::renderSplitAtEvents (int numFrames, int factor, bool sound, ScratchControllers::Rows rows) noexcept
{
    auto* frames = overFrames.getData();
    const bool invertGate = scratcher.invertGate.isOn();
    int done = 0;

    for (const auto event : midiIn.getMidiBuffer())
    {
        const int eventFrame = juce::jmax (0, event.samplePosition) * factor;

        if (eventFrame >= numFrames)
            break;

        if (const int length = eventFrame - done; length > 0)
        {
            if (sound)
                renderSegment (frames + done, length);

            done = eventFrame;
        }

        // Only channel messages play the instrument; longer ones would be copied to the heap.
        if (event.numBytes <= largestChannelMessage)
            scratcher.controllers.handleMidiMessage (event.getMessage(), *this, invertGate, rows);
    }

    if (sound && numFrames > done)
        renderSegment (frames + done, numFrames - done);
}

void ScratcherModule::renderSegment (TwoLane* frames, int numFrames) noexcept
{
    scratcher.render (numFrames, frames);
}

void ScratcherModule::writeOutput (int numFrames) noexcept
{
    auto& left = audioOut.getBuffer().getChannel (0);
    auto& right = audioOut.getBuffer().getChannel (1);
    hostFrames.copyToChannels (left.data, right.data, numFrames);
    ++left.feedCount;
    ++right.feedCount;
}
