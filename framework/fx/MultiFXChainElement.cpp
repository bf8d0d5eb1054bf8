/*
 * Renders stereo frames through an oversampled effect and mixes in a delayed dry copy. Host
 * channels are packed into frames, raised to the higher rate, handed to processOversampled, mixed
 * and lowered again; whole buffers go through beginBlock and endBlock, single streams through
 * renderFirstPair. Preparation must first create the renderers, buffers and modulation records,
 * and a follower resizes the buffers when the live sampler reports a rate. The samplers' locks
 * keep rendering apart from buffer swaps. The rest stores the element as XML, tracks its owner
 * chain and links, and reaches its editors through optional services.
 */
#include "framework/fx/MultiFXChainElement.h"

#include "framework/fx/MultiFXChain.h"
#include "framework/fx/MultiFXEditorServices.h"
#include "framework/model/EditorServices.h"
#include "framework/model/HalvornTreeItemDragAndDropComponent.h"
#include "framework/model/ModulationConnection.h"
#include "framework/model/ParameterEditorServices.h"
#include "framework/model/Translate.h"
#include "framework/model/VraktHistory.h"

#include <algorithm>

namespace
{
juce::String sharedText (const char* key) { return Translate::getInstance()->getText ("shared", key); }

void multiply (SSE2Buffer& frames, double gain) noexcept
{
    const TwoLane factor (gain);
    auto* data = frames.getData();

    for (int i = 0; i < frames.getSize(); ++i)
        data[i] = data[i] * factor;
}

// Adds over the shorter of the two lengths, so neither buffer is passed at its end when their
// sizes differ.
void addInto (SSE2Buffer& target, const SSE2Buffer& source) noexcept
{
    const auto count = std::min (target.getSize(), source.getSize());
    auto* out = target.getData();
    const auto* in = source.getData();

    for (int i = 0; i < count; ++i)
        out[i] = out[i] + in[i];
}
} // namespace

MultiFXChainElement::MultiFXChainElement (int numStateFrames, const juce::String& name)
    : AudioItem (name)
    , dry (std::make_unique<PercentageParameter> ("dry", 0.0, 0.0, 1.0))
    , wet (std::make_unique<PercentageParameter> ("wet", 1.0, 0.0, 1.0))
    , mono ("mono", false)
    , stateFrameCount (juce::jmax (0, numStateFrames))
{
    parameters.setName ("parameters");
    mono.setDescription ("signal is mono");
    mono.setExtraText (sharedText ("signalIsMono"));

    // The follower hears of a new factor before any renderer swaps in its design, so that the
    // buffers the audio thread renders into are large enough by the time that design is live.
    realtimeOverSampler.addListener (&samplerFollower);
    // renderFirstPair uses renderer 0 without a check, so one exists from construction on.
    renderers.add (new MultiOverSampler::Renderer (&realtimeOverSampler));

    realtimeOverSampler.setName ("realtime oversampling");
    offlineOverSampler.setName ("offline oversampling");
    offlineOverSampler.setSyncSource (&realtimeOverSampler);
    offlineOverSampler.setXmlName ("offline");

    dry->setDescription ("dry through");
    dry->setIconName ("dry");
    dry->setExtraText (sharedText ("dryThrough"));
    wet->setDescription ("wet through");
    wet->setIconName ("wet");
    wet->setExtraText (sharedText ("wetThrough"));

    setChannelCounts (2, 2);
    setOfflineMode (false);
}

MultiFXChainElement::~MultiFXChainElement()
{
    masterReference.clear();
    // Which sampler carries the follower depends on the offline mode, so it is taken off both.
    realtimeOverSampler.removeListener (&samplerFollower);
    offlineOverSampler.removeListener (&samplerFollower);
}

//==============================================================================
void MultiFXChainElement::prepareToPlay (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    // The maximum only grows: after 512, a call with 256 or 0 leaves it at 512, and buffers made
    // for the longer blocks stay long enough.
    maximumBlockSize = std::max (maximumBlockSize, blockSize);
    prepareModulationRecords();
    prepareRenderers();
}

void MultiFXChainElement::prepareModulationRecords()
{
    // Records only grow here; releaseStateAndModulation is what empties them.
    if ((int) modulationRecords.size() < parameters.size())
        modulationRecords.resize ((size_t) parameters.size());

    if (stateFrames.getSize() < stateFrameCount)
        stateFrames.setSize (stateFrameCount);

    // A preparation for a new rate may run while blocks render: it writes only what changes, and
    // the per-sample buffers, filled and shortened on the audio thread, are touched only to grow.
    for (int i = parameters.size(); --i >= 0;)
    {
        auto& parameter = *parameters.getUnchecked (i);
        // The value that leaves a base unchanged: 0 where the base is added, 1 where it is
        // multiplied. fillModulationBuffers starts from it and relies on the same doesBaseAdd
        // choice.
        const auto neutral = parameter.doesBaseAdd() ? 0.0f : 1.0f;

        if (modulationRecords[(size_t) i].neutralValue != neutral)
            modulationRecords[(size_t) i].neutralValue = neutral;

        if (parameter.getBufferCapacity() < maximumBlockSize)
            parameter.setBufferLength (maximumBlockSize);
    }

    // This comes after the sizing above, because clearState writes stateFrameCount frames whatever
    // the array really holds.
    clearState (stateFrames.getData());
}

void MultiFXChainElement::releaseStateAndModulation()
{
    stateFrames.setSize (0);
    // With the records gone, fillModulationBuffers visits no parameter, since it goes by the
    // smaller of the two counts.
    modulationRecords.clear();
    modulationRecords.shrink_to_fit();
}

void MultiFXChainElement::prepareRenderers()
{
    // An upper bound on what a block can use. Two channels in and out give 2 entries, doubled to 4
    // when the element is not stereo, whereas beginBlock forms 1 pair in stereo and 2 otherwise.
    auto pairs = std::max (numInputChannels, numOutputChannels);

    if (! isStereo())
        pairs *= 2;

    auto& live = getActiveOverSampler();

    // The three arrays are only ever extended here, so a lower channel count later leaves spare
    // entries and keeps existing renderers with their history.
    while (renderers.size() < pairs)
        renderers.add (new MultiOverSampler::Renderer (&live));

    while (oversampledBuffers.size() < pairs)
        oversampledBuffers.add (new SSE2Buffer());

    while (hostFrames.size() < pairs)
        hostFrames.add (new SSE2Buffer());

    for (auto* renderer : renderers)
        renderer->prepare (maximumBlockSize);

    // Sized before the samplers notify, for a rate that does not change and so is told to nobody.
    sizeBuffers();
    realtimeOverSampler.setSampleRate (sampleRate);
    offlineOverSampler.setSampleRate (sampleRate);
}

void MultiFXChainElement::sizeBuffers()
{
    // Blocks of 512 samples at factor 4 need 2048 frames. The host-rate buffers get this size too,
    // because arrays are exchanged among all of them and any one may come to hold oversampled
    // frames.
    const auto frames = maximumBlockSize * getActiveOverSampler().getEffectiveSampler()->getFactor();

    std::vector<SSE2Buffer*> buffers { &dryBuffer, &workBuffer, &stereoBuffer };

    for (auto* owned : { &oversampledBuffers, &hostFrames })
        buffers.insert (buffers.end(), owned->begin(), owned->end());

    {
        // Blocks exchange arrays among these, so even their sizes are read under the locks.
        const ScopedSamplerLocks locks (*this);

        // A single buffer that is too small sends all of them on to fresh memory; when all have
        // room, nothing is allocated.
        if (std::all_of (buffers.begin(), buffers.end(), [frames] (const SSE2Buffer* b) { return b->getCapacity() >= frames; }))
            return;
    }

    // The memory comes aside; under the samplers' locks the blocks' arrays only change places with it.
    std::vector<SSE2Buffer> roomy;
    roomy.reserve (buffers.size());

    for (size_t i = 0; i < buffers.size(); ++i)
        roomy.push_back (SSE2Buffer::withRoomFor (frames));

    {
        // The former arrays end up in roomy, which outlives this scope, so their memory is freed
        // after the locks are released.
        const ScopedSamplerLocks locks (*this);

        for (size_t i = 0; i < buffers.size(); ++i)
            buffers[i]->takeRoomFrom (roomy[i]);
    }
}

// The order counts: the buffers grow first, then prepareForOversampledRate does its work without
// the locks, and only the last step holds up the audio thread. Lengthy work or allocation in an
// element therefore belongs in prepareForOversampledRate, not in the element's
// oversampledRateChanged.
void MultiFXChainElement::SamplerFollower::oversampledRateChanged (double rate)
{
    element.sizeBuffers();
    element.prepareForOversampledRate (rate);

    // What an element derives from the rate is a few values that its blocks read: set between blocks.
    const ScopedSamplerLocks locks (element);
    element.oversampledRateChanged (rate);
}

//==============================================================================
void MultiFXChainElement::processBlock (juce::AudioBuffer<float>& buffer)
{
    // The locks span all three steps, so neither the buffers nor the sampler design can change
    // between raising a block and lowering it.
    const ScopedSamplerLocks locks (*this);
    beginBlock (buffer);

    // Only pair 0 is processed and mixed here; beginBlock and endBlock raise and lower the other
    // pairs as they are.
    if (pairsInBlock > 0)
        processOversampled (*oversampledBuffers.getUnchecked (0), stateFrames.getData());

    endBlock (buffer);
}

void MultiFXChainElement::beginBlock (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    const auto step = isStereo() ? 1 : 0;
    // Channels must exist both in the buffer and in the element. With four inputs and a buffer of
    // three channels the limit is 3: channels 0 and 1 form a pair, and channel 2 stays out.
    const auto limit = std::min (buffer.getNumChannels(), numInputChannels);
    // The smallest array decides, as each pair needs an entry in all three. If one of them is
    // empty, no pair is formed and the buffer is left as it came.
    const auto available = std::min ({ renderers.size(), oversampledBuffers.size(), hostFrames.size() });

    // Read once for the block, so that taking the dry copy and mixing it agree even if the
    // parameter moves in between.
    blockDry = dry->getValue();
    pairsInBlock = 0;

    // A pair is formed only when both of its channels are in the buffer.
    for (int c = 0; c + step < limit && pairsInBlock < available; c += step + 1, ++pairsInBlock)
    {
        auto& host = *hostFrames.getUnchecked (pairsInBlock);
        host.setSize (numSamples);
        // With step 0 both pointers name the same channel, which then fills both lanes of each
        // frame.
        host.copyFromChannels (buffer.getReadPointer (c), buffer.getReadPointer (c + step), numSamples);
        renderers.getUnchecked (pairsInBlock)->upsample (host, *oversampledBuffers.getUnchecked (pairsInBlock));
    }

    // Copied after raising, so the dry signal goes through the same raising and lowering as the
    // processed one.
    if (pairsInBlock > 0)
        takeDryCopy (*oversampledBuffers.getUnchecked (0));
}

void MultiFXChainElement::endBlock (juce::AudioBuffer<float>& buffer)
{
    if (pairsInBlock == 0)
        return;

    mixDryWet (*oversampledBuffers.getUnchecked (0));

    const auto numSamples = buffer.getNumSamples();
    const auto step = writesStereoPairs() ? 1 : 0;
    const auto limit = std::min (buffer.getNumChannels(), numOutputChannels);

    // Only the pairs raised in this block come back down; outputs beyond them keep their input.
    for (int c = 0, pair = 0; c < limit && pair < pairsInBlock; c += step + 1, ++pair)
    {
        auto& host = *hostFrames.getUnchecked (pair);
        // Raising may have used this buffer as scratch space, so its length is set anew before the
        // lowered frames arrive.
        host.setSize (numSamples);
        renderers.getUnchecked (pair)->downsample (*oversampledBuffers.getUnchecked (pair), host);

        const auto* frames = host.getData();
        auto* first = buffer.getWritePointer (c);

        // Lane 1 holds the first channel of a pair and lane 0 the second, so the lanes are read in
        // reverse order.
        for (int i = 0; i < numSamples; ++i)
            first[i] = (float) frames[i].lane1();

        // With step 0 the frame's first double lands on the same channel and wins.
        if (c + step < limit)
        {
            auto* second = buffer.getWritePointer (c + step);

            for (int i = 0; i < numSamples; ++i)
                second[i] = (float) frames[i].lane0();
        }
    }

    // The pairs belong to this block alone: whoever processes frames outside it finds none.
    pairsInBlock = 0;
}

void MultiFXChainElement::takeDryCopy (const SSE2Buffer& oversampled)
{
    // At 0 the buffer keeps its former contents; mixDryWet tests the same blockDry and so never
    // adds them.
    if (blockDry == 0.0)
        return;

    dryBuffer.setSize (oversampled.getSize());
    dryBuffer.copyFrom (oversampled);
    // The gain is applied ahead of the delay, so a new dry value travels through the delay line
    // together with its samples.
    multiply (dryBuffer, blockDry);
}

void MultiFXChainElement::mixDryWet (SSE2Buffer& processed)
{
    const auto wetGain = wet->getValue();

    if (wetGain != 1.0)
        multiply (processed, wetGain);

    if (blockDry == 0.0)
        return;

    // The dry copy is held back by the element's latency to line up with the processed frames. The
    // length is set only when it differs, so a steady latency leaves the delay line undisturbed.
    const auto latency = getLatency();

    if (latency != dryDelay.getLength())
        dryDelay.setLength (latency);

    dryDelay.process (dryBuffer);
    addInto (processed, dryBuffer);
}

void MultiFXChainElement::processModulated (SSE2Buffer& block)
{
    const ScopedSamplerLocks locks (*this);
    // Passing false includes each parameter's base, so processOversampled finds finished values.
    // This must come before rendering, which reads them.
    fillModulationBuffers (block.getSize(), false);

    // The block is copied, as the renderer takes its input for scratch space the caller's array
    // was not sized for.
    stereoBuffer.setSize (block.getSize());
    stereoBuffer.copyFrom (block);
    renderFirstPair (stereoBuffer, stateFrames.getData(), true);
    block.copyFrom (stereoBuffer);
}

// Renders two channels in place with the caller's state frames, so this stream's history stays
// apart from stateFrames. The modulation buffers are not filled and no dry signal is mixed in.
void MultiFXChainElement::processStereo (float* channel0, float* channel1, int numSamples, TwoLane* state)
{
    const ScopedSamplerLocks locks (*this);
    stereoBuffer.setSize (numSamples);
    stereoBuffer.copyFromChannels (channel0, channel1, numSamples);
    renderFirstPair (stereoBuffer, state, false);
    stereoBuffer.copyToChannels (channel0, channel1, numSamples);
}

// The callers hold the samplers' locks and have filled host. Everything happens in workBuffer, so
// the buffers of the pairs are not needed.
void MultiFXChainElement::renderFirstPair (SSE2Buffer& host, TwoLane* state, bool mixing)
{
    // Taken before raising, which may use host as scratch space; the same length is set again
    // before lowering.
    const auto numSamples = host.getSize();
    auto& renderer = *renderers.getUnchecked (0);

    renderer.upsample (host, workBuffer);

    if (mixing)
    {
        blockDry = dry->getValue();
        takeDryCopy (workBuffer);
    }

    processOversampled (workBuffer, state);

    if (mixing)
        mixDryWet (workBuffer);

    host.setSize (numSamples);
    renderer.downsample (workBuffer, host);
}

void MultiFXChainElement::buildModulationBuffers (int numSamples)
{
    // Passing true leaves the base out: without links the buffers hold only the neutral value, 0
    // or 1, for the caller to combine with a base.
    fillModulationBuffers (numSamples, true);
}

// Writes one value per sample for each parameter: a constant start, then the contribution of each
// usable link on top, added or multiplied as the parameter asks.
void MultiFXChainElement::fillModulationBuffers (int numSamples, bool relative)
{
    // Parameters and records can differ in number, for instance after a release, so only indexes
    // valid in both are visited.
    const auto count = std::min (parameters.size(), (int) modulationRecords.size());

    for (int i = count; --i >= 0;)
    {
        auto& target = *parameters.getUnchecked (i);
        const double neutral = modulationRecords[(size_t) i].neutralValue;
        const double base = target.getProcessingValue();

        target.setBufferLength (numSamples);
        target.setLastIndex ((float) (numSamples - 1));

        auto* samples = target.getBuffer();
        // In absolute mode a base of 0.5 starts as 0.5 + 0 or as 0.5 * 1, so a parameter without
        // links yields its plain base either way.
        const auto start = relative ? neutral : (target.doesBaseAdd() ? base + neutral : base * neutral);
        std::fill (samples, samples + numSamples, start);

        const auto adds = target.doesModulationAdd();
        const auto top = target.getDisplayTop();

        // The published copy: the message thread may add and remove links meanwhile.
        const ModulationNode::LinkReader links (target);

        for (int c = links.size(); --c >= 0;)
        {
            auto* connection = dynamic_cast<ModulationConnection*> (links[c]);

            if (connection == nullptr)
                continue;

            // Skipping the link leaves the samples alone. A silent signal would not do the same:
            // in the multiplying case a 0 still scales by the offset below.
            if (auto* element = connection->getSourceElement(); element != nullptr && element->isMuted())
                continue;

            auto* source = connection->getSource();

            if (source == nullptr || source->getBuffer() == nullptr)
                continue;

            // A source that filled less than this block contributes only what it holds.
            const auto* signal = source->getBuffer();
            const auto length = std::min (numSamples, source->getBufferLength());
            const auto amount = (float) connection->getAmount();

            if (adds)
            {
                for (int n = 0; n < length; ++n)
                    samples[n] += signal[n] * amount;
            }
            else
            {
                // Sets the factor for a signal of 0. With top 2 and amount 1 the offset is 0.5, so
                // signals of 0, 0.5 and 1 scale by 0.5, 1 and 1.5. An amount of 0 gives factor 1
                // and changes nothing.
                const auto offset = 1.0f - amount / top;

                for (int n = 0; n < length; ++n)
                    samples[n] *= signal[n] * amount + offset;
            }
        }
    }
}

// The base leaves the frames untouched, so an element without its own version yields the raised
// signal, subject to the dry and wet gains where mixing applies.
void MultiFXChainElement::processOversampled (SSE2Buffer&, TwoLane*) {}

void MultiFXChainElement::clearState (TwoLane* state)
{
    // Null is accepted; otherwise the array must hold at least stateFrameCount frames.
    if (state != nullptr)
        std::fill (state, state + stateFrameCount, TwoLane (0.0));
}

//==============================================================================
void MultiFXChainElement::setOfflineMode (bool offline)
{
    // No sampler lock here: the renderers keep the design they have until the live sampler's
    // notification has them make its own aside and swap it in under its lock.
    if (offline == offlineMode)
        return;

    // Stored before getActiveOverSampler is called, as that decides by it.
    offlineMode = offline;
    auto& live = getActiveOverSampler();
    auto& other = &live == &realtimeOverSampler ? offlineOverSampler : realtimeOverSampler;

    // The follower moves before the renderers are pointed at the live sampler, keeping the
    // constructor's order: buffers grow first, then the new design comes in.
    other.removeListener (&samplerFollower);
    live.addListener (&samplerFollower);

    for (auto* renderer : renderers)
        renderer->setSampler (&live);

    live.notifyListeners();
}

MultiOverSampler& MultiFXChainElement::getActiveOverSampler()
{
    // The offline sampler serves only in offline mode with its sync off; with sync on, the
    // realtime sampler serves both modes.
    return offlineMode && ! offlineOverSampler.sync.isOn() ? offlineOverSampler : realtimeOverSampler;
}

int MultiFXChainElement::getOversamplingLatency()
{
    return getActiveOverSampler().getLatencySamples();
}

void MultiFXChainElement::notifyOversamplingChanged()
{
    // Going from the end lets a dependant remove itself during the call without another being
    // skipped.
    for (int i = dependants.size(); --i >= 0;)
        dependants.getUnchecked (i)->oversamplerChanged();
}

//==============================================================================
bool MultiFXChainElement::isStereo() const
{
    // Decides whether a frame carries two channels or one channel twice. Two in and two out is
    // stereo; three inputs, a single output or the mono switch make it one channel per frame.
    return numInputChannels % 2 == 0 && ! mono.isOn() && numOutputChannels != 1;
}

void MultiFXChainElement::setChannelCounts (int ins, int outs)
{
    // Equal counts return early, so channelCountsChanged hears only of real changes. Until the
    // arrays are prepared for a larger count, beginBlock forms no more pairs than they hold.
    if (ins == numInputChannels && outs == numOutputChannels)
        return;

    numInputChannels = ins;
    numOutputChannels = outs;
    channelCountsChanged();
}

juce::Array<Parameter*> MultiFXChainElement::getEditorParameters() const
{
    auto all = getParameters();
    // The range is clipped to the array: of 8 parameters the first 5 remain, and of 3 all remain.
    all.removeRange (5, all.size());
    return all;
}

std::vector<MultiFXChainElement::ParameterGroupEntry> MultiFXChainElement::getParameterGroups() const
{
    return { ParameterGroupEntry { {}, getParameters() } };
}

//==============================================================================
void MultiFXChainElement::setOwnerChain (AudioItemList* chain)
{
    // A null list or one of another kind leaves the element without an owner, and drags then
    // depend on AudioItem's handling alone.
    ownerChain = dynamic_cast<MultiFXChain*> (chain);
}

MultiFXChain* MultiFXChainElement::getOwnerChain() const
{
    return ownerChain.get();
}

void MultiFXChainElement::listChanged (List* newList)
{
    ownerChain = dynamic_cast<MultiFXChain*> (newList);
}

juce::Array<ModulationLink*> MultiFXChainElement::getModulationConnections()
{
    juce::Array<ModulationLink*> links;

    for (int i = modulationTargets.size(); --i >= 0;)
    {
        auto* target = modulationTargets.getUnchecked (i);

        // A link found at several targets is listed once.
        for (int c = target->getNumConnections(); --c >= 0;)
            links.addIfNotAlreadyThere (target->getConnection (c));
    }

    return links;
}

void MultiFXChainElement::shareModulationInfo()
{
    for (int i = modulationTargets.size(); --i >= 0;)
        modulationTargets.getUnchecked (i)->setModulationInfo (*this);
}

void MultiFXChainElement::aboutToBeTrashed (VraktHistory* history)
{
    AudioItem::aboutToBeTrashed (history);

    // The element's links go with it, each removed through the same history as the element.
    for (int i = parameters.size(); --i >= 0;)
        parameters.getUnchecked (i)->removeAllConnections (history);
}

//==============================================================================
void MultiFXChainElement::writeAttributes (juce::XmlElement& element, int flags) const
{
    writeSubclassAttributes (element, flags);

    // The element factories are chosen by "typename" when a chain reads its elements back, so the
    // factory's name is stored; an element without a factory writes none.
    if (auto* madeBy = getFactory())
        element.setAttribute ("typename", madeBy->getName());

    mono.writeToXml (element, flags, {});
    dry->writeToXml (element, flags, {});
    wet->writeToXml (element, flags, {});
    AudioItem::writeAttributes (element, flags);
    realtimeOverSampler.writeXmlElement (element, flags);
    offlineOverSampler.writeXmlElement (element, flags);
    parameters.writeToXml (element, flags);

    for (auto* object : attachedXmlObjects)
        object->writeXmlElement (element, flags);
}

void MultiFXChainElement::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    // The item's own attributes come first and the attached objects last, after the parameters
    // have their values.
    AudioItem::readAttributes (element, flags, history);

    // A copy (any flags but 0) keeps the oversampling it was made with.
    if (flags == 0)
    {
        realtimeOverSampler.readXmlElement (element, 0, history);
        offlineOverSampler.readXmlElement (element, 0, history);
    }

    mono.readFromXml (element, flags, history, {});
    dry->readFromXml (element, flags, history, {});
    wet->readFromXml (element, flags, history, {});

    // The list was once stored as "pluginParameters": such a child is read as if it bore the list's
    // name, from a renamed copy, as the element being read is not ours to change.
    const juce::XmlElement* legacy = nullptr;

    for (auto* child : element.getChildWithTagNameIterator ("parameters"))
    {
        const auto name = child->getStringAttribute ("name");

        // An unnamed list or one with the current name ends the search, so it wins over an old one
        // further on. Children with other names are passed over.
        if (name.isEmpty() || name == parameters.getName())
            break;

        if (name == "pluginParameters")
        {
            legacy = child;
            break;
        }
    }

    if (legacy != nullptr)
    {
        juce::XmlElement renamed (element.getTagName());
        auto* copy = new juce::XmlElement (*legacy);
        copy->setAttribute ("name", parameters.getName());
        // The copy now belongs to renamed, which deletes it when this block ends.
        renamed.addChildElement (copy);
        parameters.readFromXml (renamed, flags, history);
    }
    else
    {
        parameters.readFromXml (element, flags, history);
    }

    for (auto* object : attachedXmlObjects)
        object->readXmlElement (element, flags, history);
}

//==============================================================================
PresetListBase* MultiFXChainElement::getPresetList()
{
    // Made on first request and then kept. Without a factory there is no name to make it from, so
    // null is returned and the next call tries again.
    if (presetList == nullptr)
        if (auto* madeBy = getFactory())
            presetList = PresetListMaker::make (madeBy->getName(), madeBy->getName() + "/presets", {}, *this, *this);

    return presetList.get();
}

juce::String MultiFXChainElement::getPropertySectionName() const
{
    if (auto* madeBy = getFactory())
        return madeBy->getName();

    return getName();
}

juce::Array<juce::PropertyComponent*> MultiFXChainElement::getPropertyComponents()
{
    juce::Array<juce::PropertyComponent*> rows;

    if (auto* services = EditorServices::find<ParameterEditorServices>())
        if (auto row = services->createPropertyComponent (mono))
            rows.add (row.release());

    return rows;
}

void MultiFXChainElement::addToPropertyPanel (juce::PropertyPanel& panel)
{
    addToPanel (panel);
    realtimeOverSampler.addToPanel (panel);
    offlineOverSampler.addToPanel (panel);
}

void MultiFXChainElement::toggleShowProperties()
{
    showingProperties = ! showingProperties;
    sendChangeMessage();
}

std::unique_ptr<juce::Component> MultiFXChainElement::createListComponent()
{
    if (auto* services = EditorServices::find<MultiFXEditorServices>())
        return services->createElementRow (*this);

    return nullptr;
}

juce::Component* MultiFXChainElement::createContextEditor()
{
    // Without a registered service there is no editor and null is returned; otherwise release
    // passes ownership to the caller.
    if (auto* services = EditorServices::find<MultiFXEditorServices>())
        return services->createFullEditor (*this, createParameterEditor (nullptr)).release();

    return nullptr;
}

std::unique_ptr<juce::Component> MultiFXChainElement::createCompactGUI (std::unique_ptr<juce::Component> previous)
{
    // The previous panel is destroyed before its successor is made, so the two never exist
    // together.
    previous.reset();

    if (auto* services = EditorServices::find<MultiFXEditorServices>())
        return services->createCompactPanel (*this);

    return nullptr;
}

//==============================================================================
MultiFXChainElement* MultiFXChainElement::getFirstDraggedElement (HalvornTreeItemDragAndDropComponent* drag)
{
    // Null stands for no drag as well as for a dragged item that is not an effect element.
    return drag != nullptr ? dynamic_cast<MultiFXChainElement*> (drag->getDraggedAudioItem()) : nullptr;
}

// The item's own interest comes first, then the chain's, which turns down elements that contain
// it. An element is no target for itself, even though its chain would accept it.
bool MultiFXChainElement::isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    if (AudioItem::isInterestedInDrag (drag))
        return true;

    auto* chain = getOwnerChain();

    if (chain == nullptr || ! chain->isInterestedInDrag (drag))
        return false;

    return getFirstDraggedElement (drag) != this;
}

void MultiFXChainElement::itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag)
{
    // The same test as in isInterestedInDrag comes first, so a drop the item wants itself stays
    // here, and the others go to the chain with their coordinates unchanged.
    if (AudioItem::isInterestedInDrag (drag))
    {
        AudioItem::itemsDropped (x, y, drag);
        return;
    }

    if (auto* chain = getOwnerChain())
        chain->itemsDropped (x, y, drag);
}
