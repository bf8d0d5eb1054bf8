#include "modules/scratch/ScratcherModuleExtended.h"

ScratcherModuleExtended::ScratcherModuleExtended()
{
    eq.setOwnerChain (&effectChain);

    // Without a player of its own the catalogue makes one; the product hears it through this node.
    ostrima = std::make_unique<OstrimaNode>();
}

ScratcherModuleExtended::~ScratcherModuleExtended()
{
    masterReference.clear();
}

void ScratcherModuleExtended::getPropertySections (juce::PropertyPanel& panel)
{
    ScratcherModule::getPropertySections (panel);
    if (auto rows = ostrima->getPropertyComponents(); ! rows.isEmpty())
        panel.addSection (Ostrima::getPropertySourceName(), rows, true);

    if (auto rows = eq.getPropertyComponents(); ! rows.isEmpty())
        panel.addSection ("EQ", rows, true);
}

void ScratcherModuleExtended::writeAttributes (juce::XmlElement& element, int flags) const
{
    ScratcherModule::writeAttributes (element, flags);
    eq.writeXmlElement (element, flags);

    // The frame's state comes back through its current preset, so presets carry the catalogue too;
    // an undoable preset load leaves it alone.
    ostrima->writeXmlElement (element, flags);
}

void ScratcherModuleExtended::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    ScratcherModule::readAttributes (element, flags, history);
    eq.readXmlElement (element, flags, history);

    if (history == nullptr)
        ostrima->readXmlElement (element, flags, nullptr);
}

void ScratcherModuleExtended::prepareToPlay (double sampleRate, int blockSize)
{
    ScratcherModule::prepareToPlay (sampleRate, blockSize);
    ostrima->prepareToPlay (sampleRate, blockSize);
}

void ScratcherModuleExtended::processBlock()
{
    const int numFrames = getBlockSize();
    const juce::ScopedLock sl (overSampler->getLock());
    const int factor = juce::jmax (1, renderer->getFactor());

    if (! canRender (numFrames, factor))
        return writeSilence (numFrames);

    const int oversampled = numFrames * factor;

    // The block starts with the tagging browser's preview voices; the host's input never sounds.
    auto& left = audioOut.getBuffer().getChannel (0);
    auto& right = audioOut.getBuffer().getChannel (1);
    {
        float* channels[] = { left.data, right.data };
        juce::AudioBuffer<float> preview (channels, 2, numFrames);
        ostrima->renderPreview (preview);
    }

    hostFrames.setSize (numFrames);
    hostFrames.copyFromChannels (left.data, right.data, numFrames);
    renderer->upsample (hostFrames, overFrames);

    {
        // Held for the block, so the sample the voice reads stays in place.
        const juce::ScopedLock engineLock (scratcher.getLock());

        if (const int generation = scratcher.getSampleGeneration(); generation != voiceGeneration)
        {
            voice.stop();
            voiceGeneration = generation;
        }

        renderSplitAtEvents (oversampled, factor, scratcher.getSampleData().isPlayable(), ScratchControllers::Rows::all);
    }

    overFrames.setSize (oversampled);
    eq.processOversampled (overFrames);

    hostFrames.setSize (numFrames);
    renderer->downsample (overFrames, hostFrames);
    writeOutput (numFrames);
}

int ScratcherModuleExtended::getLatency() const
{
    return ScratcherModule::getLatency() + eq.getSceneHostLatency (overSampler->getFactor());
}

void ScratcherModuleExtended::setSampleRate (double oversampledRate)
{
    ScratcherModule::setSampleRate (oversampledRate);

    const int factor = juce::jmax (1, overSampler->getFactor());

    // Blocks past the frame bound stay silent: nothing is sized for them.
    if (MultiOverSampler::fitsFrameBound (getMaximumBlockSize(), factor))
        eq.prepareForFrames (oversampledRate / factor, factor, getMaximumBlockSize() * factor);
}

void ScratcherModuleExtended::prepareForFactor (int factor)
{
    // The EQ is redesigned for the coming rate here, outside the render lock; when the apply then
    // sets that rate, the EQ finds itself prepared for it already.
    const auto hostRate = overSampler->getHostRate();
    factor = juce::jmax (1, factor);

    if (hostRate > 0.0 && MultiOverSampler::fitsFrameBound (getMaximumBlockSize(), factor))
        eq.prepareForFrames (hostRate, factor, getMaximumBlockSize() * factor);
}

void ScratcherModuleExtended::renderSegment (TwoLane* frames, int numFrames) noexcept
{
    const auto& data = scratcher.getSampleData();
    scratcher.render (numFrames, frames);
    voice.render (frames, numFrames, data.left, data.right, data.length);
}

void ScratcherModuleExtended::startTrigger (double velocity)
{
    const auto& data = scratcher.getSampleData();
    const double rate = scratcher.getSampleRate();
    const double attack = juce::jmax (scratcher.attackTime.getValue() - velocity * scratcher.veloToAttack.getValue(), 0.0);
    const auto& region = scratcher.playBackRegion;
    const double start = region.getStart() * (double) data.length;
    const double end = (region.getStart() + region.getLength()) * (double) data.length;

    voice.start (start, end, data.length, scratcher.tune.getPitchRatio() * data.sampleRate / rate, TriggerVoice::rateSpeedFor (attack, rate));
}
