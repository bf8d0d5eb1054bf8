#include "modules/scratch/ScratcherModule.h"

#include "framework/model/EditorServices.h"
#include "framework/model/ParameterEditorServices.h"

namespace
{
constexpr int tapsPerPhase = 48;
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

std::unique_ptr<juce::Component> ScratcherModule::createGUI()
{
    if (auto* panels = EditorServices::find<GUIFactory>())
        return panels->createGUI (*this);

    return nullptr;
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

bool ScratcherModule::prepareAttributes (const juce::XmlElement& element, int flags)
{
    if (auto* own = scratcher.findXmlChild (element))
        if (! scratcher.prepareAttributes (*own, flags))
            return false;

    if (auto* own = overSampler->findXmlChild (element))
    {
        const auto settings = overSampler->getSettingsFor (*own);
        reserveFrames (settings.factor);
        renderer->prepareDesign (settings);
        prepareForFactor (settings.factor);
    }

    return true;
}

void ScratcherModule::releasePreparedAttributes()
{
    scratcher.releasePreparedAttributes();
}

void ScratcherModule::prepareToPlay (double sampleRate, int maximumBlock)
{
    maximumBlockSize = juce::jmax (0, maximumBlock);
    renderer->prepare (maximumBlockSize);
    reserveFrames (overSampler->getFactor());
    overSampler->setSampleRate (sampleRate);
}

bool ScratcherModule::canRender (int numFrames, int factor) const noexcept
{
    // The renderer passes audio through at a size past the bound, yet the engine runs at the sampler's
    // rate: its factor decides too, or such blocks would play at the wrong speed.
    const int samplerFactor = juce::jmax (1, overSampler->getFactor());

    return ! overSampler->isHostRateRefused() && MultiOverSampler::fitsFrameBound (maximumBlockSize, factor)
           && MultiOverSampler::fitsFrameBound (numFrames, factor) && MultiOverSampler::fitsFrameBound (maximumBlockSize, samplerFactor);
}

void ScratcherModule::explainSilence()
{
    juce::String reason;

    if (overSampler->isHostRateRefused())
        reason = "the host's sample rate of " + juce::String (overSampler->getRefusedHostRate()) + " Hz lies outside "
                 + juce::String (MultiOverSampler::minimumHostRate) + " to " + juce::String (MultiOverSampler::maximumHostRate)
                 + " Hz: the instrument does not oversample and stays silent";
    else if (! MultiOverSampler::fitsFrameBound (maximumBlockSize, juce::jmax (1, overSampler->getFactor())))
        reason = "blocks of " + juce::String (maximumBlockSize) + " samples at x" + juce::String (overSampler->getFactor())
                 + " would need more than " + juce::String (MultiOverSampler::maxOversampledFrames)
                 + " oversampled frames: the instrument stays silent";

    // Said once for each reason, not on every notification that repeats it.
    if (reason.isNotEmpty() && reason != silenceReason)
        juce::Logger::writeToLog (getName() + ": " + reason);

    silenceReason = reason;
}

void ScratcherModule::releaseResources() {}

int ScratcherModule::getLatency() const
{
    return overSampler->getLatencySamples();
}

void ScratcherModule::setSampleRate (double oversampledRate)
{
    explainSilence();

    // At a refused rate the engine keeps what it had: nothing is sized or designed for such a rate.
    if (overSampler->isHostRateRefused())
        return;

    reserveFrames (overSampler->getFactor());
    scratcher.prepare (0, oversampledRate);
}

void ScratcherModule::reserveFrames (int factor)
{
    factor = juce::jmax (1, factor);

    if (! MultiOverSampler::fitsFrameBound (maximumBlockSize, factor))
        return;

    const int frames = maximumBlockSize * factor;

    {
        // Blocks exchange the two arrays, so even their sizes are read under the lock.
        const juce::ScopedLock sl (overSampler->getLock());

        if (overFrames.getCapacity() >= frames && hostFrames.getCapacity() >= frames)
            return;
    }

    auto roomyOver = SSE2Buffer::withRoomFor (frames);
    auto roomyHost = SSE2Buffer::withRoomFor (frames);

    const juce::ScopedLock sl (overSampler->getLock());
    overFrames.takeRoomFrom (roomyOver);
    hostFrames.takeRoomFrom (roomyHost);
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
    const int factor = juce::jmax (1, renderer->getFactor());

    if (! canRender (numFrames, factor))
        return writeSilence (numFrames);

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
        // In 64 bits: a host may place an event far past the block.
        const auto eventFrame64 = (juce::int64) juce::jmax (0, event.samplePosition) * factor;

        if (eventFrame64 >= numFrames)
            break;

        const auto eventFrame = (int) eventFrame64;

        if (const int length = eventFrame - done; length > 0)
        {
            if (sound)
                renderSegment (frames + done, length);

            done = eventFrame;
        }

        // Only whole channel messages play the instrument: a cut one has data bytes nobody wrote, and
        // longer ones would be copied to the heap.
        if (ScratchControllers::isWholeChannelMessage (event.data, event.numBytes))
            scratcher.controllers.handleMidiMessage (event.getMessage(), *this, invertGate, rows);
    }

    if (sound && numFrames > done)
        renderSegment (frames + done, numFrames - done);
}

void ScratcherModule::renderSegment (TwoLane* frames, int numFrames) noexcept
{
    scratcher.render (numFrames, frames);
}

void ScratcherModule::writeSilence (int numFrames) noexcept
{
    auto& left = audioOut.getBuffer().getChannel (0);
    auto& right = audioOut.getBuffer().getChannel (1);
    juce::FloatVectorOperations::clear (left.data, juce::jmin (numFrames, left.size));
    juce::FloatVectorOperations::clear (right.data, juce::jmin (numFrames, right.size));
    ++left.feedCount;
    ++right.feedCount;
}

void ScratcherModule::writeOutput (int numFrames) noexcept
{
    auto& left = audioOut.getBuffer().getChannel (0);
    auto& right = audioOut.getBuffer().getChannel (1);
    hostFrames.copyToChannels (left.data, right.data, numFrames);
    ++left.feedCount;
    ++right.feedCount;
}
