#include "modules/eq/EQScenes.h"

#include "framework/fx/MultiFXChain.h"
#include "framework/fx/MultiFXEditorServices.h"
#include "framework/model/EditorServices.h"
#include "framework/model/MessageThreadPause.h"
#include "framework/model/ModifierKeysSource.h"
#include "framework/model/ParameterEditorServices.h"
#include "framework/model/Translate.h"
#include "modules/analyser/ChannelSwitches.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScenesChildren.h"

#include <cmath>

namespace
{
void setHelp (Parameter& p, const char* label, const char* helpKey)
{
    if (label != nullptr)
        p.setDescription (label);

    if (helpKey != nullptr)
        p.setExtraText (Translate::getInstance()->getText ("Xentrulio", helpKey));
}

void framesToScratch (const SSE2Buffer& frames, juce::AudioBuffer<float>& scratch, float gain) noexcept
{
    const int n = frames.getSize();
    auto* left = scratch.getWritePointer (0);
    auto* right = scratch.getWritePointer (1);
    const auto* f = frames.getData();

    for (int i = 0; i < n; ++i)
    {
        left[i] = (float) f[i].lane1() * gain;
        right[i] = (float) f[i].lane0() * gain;
    }
}
} // namespace

EQScenes::EQScenes (bool registerInstance)
    : MultiFXChainElement (0, "EQ")
    , registered (registerInstance)
{
    addColourListener (&meter);
    setHelp (referenceGroup, "reference group", "groupOfRefenrences");
    referenceGroup.addListener (this);
    lockParameter.setIconName ("lock");

    bandlist.setIconName ("eqlist");
    setHelp (bandlist, nullptr, "listView");
    linPhase.setIconName ("phaseFlip");
    setHelp (linPhase, "default to linear phase", "defLinPhase");
    setHelp (invertQWheel, "invert Q-wheel interaction", "invertWheelQ");
    monitorFollowChannel.setIconName ("listen");
    setHelp (gainQInteraction, "default gain-Q-interaction", "gainQ");
    setHelp (defaultQ, "default Q", "defaultQ");
    boostRatio.setName ("boostRatio");
    setHelp (boostRatio, "default boost ratio", "boostRatio");
    setHelp (dotScale, "scale of graph handles", nullptr);
    setHelp (chooseOnCreate, "choose filter type on create", "chooseFilterOnCreate");
    transformer.order.addListener (this);

    // Made here, so that the first weak reference taken on the audio thread (a band's side-chain
    // source appearing) allocates nothing.
    masterReference.getSharedPointer (this);

    setNameIfChanged ("EQ");
    setRandomColour();

    auto& scene = holder.getScene();
    scene.getInputSaturation().getTypeParameter().setDescription ("input type");
    scene.getOutputSaturation().getTypeParameter().setDescription ("output type");
    scene.getInputSaturation().getTypeParameter().setHelpKey ("InputSaturationType");
    scene.getOutputSaturation().getTypeParameter().setHelpKey ("OutputSaturationType");
    scene.getInputSaturation().getMixParameter().setHelpKey ("InputSaturationMix");
    scene.getOutputSaturation().getMixParameter().setHelpKey ("OutputSaturationMix");

    auto& realtime = getRealtimeOverSampler();
    auto& offline = getOfflineOverSampler();
    sharedSettings = { &scene.getInputSaturation().getTypeParameter(), &scene.getOutputSaturation().getTypeParameter(), &dotScale, &realtime.type, &realtime.ratio, &realtime.sync, &realtime.minRate, &offline.type, &offline.ratio, &offline.sync, &offline.minRate };

    if (registered)
    {
        auto* registry = EQInstanceList::getInstance();
        registry->insertItem (this, -1);
        muteSoloItem = std::make_unique<MuteSoloItem> (&registry->getMuteSoloSet());
    }

    addModulationTarget (&scene.getBypassParameter());
    children = std::make_unique<EQScenesChildren> (this);

    for (auto* p : sharedSettings)
        p->addListener (this);
}

EQScenes::~EQScenes()
{
    if (registered)
    {
        // At shutdown the registry may have gone before its last instance.
        if (auto* registry = EQInstanceList::getInstanceWithoutCreating())
            registry->removeItem (this);

        muteSoloItem.reset();
    }

    // Out of the registry first, so that no other EQ's references follow this one any longer.
    children.reset();
    cancelPendingUpdate();

    for (auto* p : sharedSettings)
        p->removeListener (this);

    removeColourListener (&meter);
    transformer.order.removeListener (this);
    referenceGroup.removeListener (this);
    masterReference.clear();
}

//==============================================================================
void EQScenes::processOversampled (SSE2Buffer& frames) noexcept
{
    const juce::ScopedLock sl (lock);
    auto& scene = holder.getScene();
    const bool owned = getOwnerChain() != nullptr;
    const float g = (float) scene.getGainParameter().getLinearGain();
    const int n = frames.getSize();

    if (owned)
    {
        // Sized at preparation: this keeps the storage whenever the block is no longer.
        scratch.setSize (2, n, false, false, true);
        framesToScratch (frames, scratch, g);
        getPreView().pushAudio (scratch);
    }

    renderScene (frames);

    if (owned)
    {
        framesToScratch (frames, scratch, g);
        getPostView().pushAudio (scratch);
        scene.getSwitches().renderListenChannel (scratch);
        frames.setSize (scratch.getNumSamples());
        frames.copyFromChannels (scratch.getReadPointer (0), scratch.getReadPointer (1), scratch.getNumSamples());
    }

    // The product's path never passes beginBlock: the meter hears what the EQ puts out here.
    meter.process (frames);
}

void EQScenes::processOversampled (SSE2Buffer& block, TwoLane*)
{
    if (inChainBlock)
        renderScene (block);
    else
        processOversampled (block);
}

void EQScenes::renderScene (SSE2Buffer& frames) noexcept
{
    auto& scene = holder.getScene();
    scene.renderBlock (frames);

    const int f = getFrameFactor();
    const int pad = juce::jlimit (0, (int) padRing.size(), (f - scene.getLatencySamples() % f) % f);

    if (pad != padLength)
    {
        std::fill (padRing.begin(), padRing.end(), TwoLane (0.0));
        padLength = pad;
        padIndex = 0;
    }

    if (padLength == 0)
        return;

    auto* data = frames.getData();

    for (int i = 0, n = frames.getSize(); i < n; ++i)
    {
        std::swap (data[i], padRing[(size_t) padIndex]);
        padIndex = padIndex + 1 < padLength ? padIndex + 1 : 0;
    }
}

bool EQScenes::hasActiveBands()
{
    auto& scene = holder.getScene();
    const juce::ScopedLock sl (scene.getLock());
    return ! scene.getActiveBands().isEmpty();
}

void EQScenes::applyBlockGain (juce::AudioBuffer<float>& buffer) noexcept
{
    // A cleared block stays so; a gain of 0 clears it.
    buffer.applyGain ((float) holder.getScene().getGainParameter().getLinearGain());
}

void EQScenes::finishBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    holder.getScene().getSwitches().renderListenChannel (buffer);

    if (! isAudibleInRegistry() && ! buffer.hasBeenCleared())
        buffer.clear();
}

void EQScenes::processBlock (juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedLock sl (lock);
    applyBlockGain (buffer);
    getPreView().pushAudio (buffer);

    // Linear-phase bands filter through the runs the scene renders, so any active band renders.
    if (hasActiveBands())
    {
        const juce::ScopedValueSetter<bool> chainStage (inChainBlock, true);
        MultiFXChainElement::processBlock (buffer);
    }

    getPostView().pushAudio (buffer);
    finishBlock (buffer);
}

void EQScenes::beginBlock (juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedLock sl (lock);

    if (! inChainBlock)
    {
        applyBlockGain (buffer);
        getPreView().pushAudio (buffer);
    }

    MultiFXChainElement::beginBlock (buffer);

    if (auto* frames = getOversampledPair (0))
        meter.process (*frames);
}

void EQScenes::endBlock (juce::AudioBuffer<float>& buffer)
{
    const juce::ScopedLock sl (lock);
    MultiFXChainElement::endBlock (buffer);

    if (! inChainBlock)
    {
        getPostView().pushAudio (buffer);
        finishBlock (buffer);
    }
}

void EQScenes::prepareToPlay (double sampleRate, int blockSize)
{
    transformer.setBlockSize (blockSize);
    chainBlockSize = juce::jmax (chainBlockSize, blockSize);

    {
        const juce::ScopedLock sl (lock);
        prepareViews (chainBlockSize);
    }

    MultiFXChainElement::prepareToPlay (sampleRate, blockSize);

    // In a chain the views are fed the host-rate blocks, whatever the samplers' ratio.
    if (frameFactor == 0 && getSampleRate() > 0.0)
        FennoxIO::setSampleRate (getSampleRate());
}

void EQScenes::prepareForFrames (double hostRate, int factor, int maximumFrames)
{
    frameFactor = juce::jmax (1, factor);

    {
        const juce::ScopedLock sl (lock);
        const int frames = juce::jmax (maximumFrames, scratch.getNumSamples());
        scratch.setSize (2, frames, false, false, true);
        scratch.setSize (2, 0, false, false, true);
        holder.getScene().reserveFrames (frames);
        prepareViews (frames);
    }

    // Prepared at the host rate with the frames' factor on top, never the own samplers' ratio.
    prepareToPlay (hostRate, 0);

    if (hostRate * frameFactor != lastOversampledRate)
        applyRate (hostRate * frameFactor);
}

int EQScenes::getFrameFactor()
{
    const int factor = frameFactor.load (std::memory_order_relaxed);
    return factor > 0 ? factor : juce::jmax (1, getActiveOverSampler().getFactor());
}

void EQScenes::prepareForOversampledRate (double rate)
{
    // An owner that hands over frames of its own decides the rate in prepareForFrames instead.
    if (frameFactor > 0)
        return;

    applyRate (rate);
}

void EQScenes::applyRate (double rate)
{
    // An owner that hands over frames of its own decides the rate, whatever the samplers say.
    if (frameFactor > 0 && getSampleRate() > 0.0)
        rate = getSampleRate() * frameFactor;

    if (! (rate > 0.0))
        return;

    lastOversampledRate = rate;
    meter.setSampleRate (rate);
    // The views are told the rate of what they are fed: the owner's frames, or the chain's blocks.
    FennoxIO::setSampleRate (frameFactor > 0 ? rate : getSampleRate());
    holder.setSampleRate (rate);

    // In a chain the element's oversampled blocks reach the scene: its bands are sized for them
    // here, under the scene lock that keeps the chain's block out of the scene meanwhile.
    if (frameFactor == 0 && chainBlockSize > 0 && getSampleRate() > 0.0)
    {
        auto& scene = holder.getScene();
        const juce::ScopedLock sl (scene.getLock());
        scene.reserveFrames (chainBlockSize * juce::jmax (1, juce::roundToInt (rate / getSampleRate())));
    }

    for (auto& queue : sideChainQueues)
        queue.clear();

    transformer.reset();
    notifyElementListeners();
}

const SSE2Buffer* EQScenes::getExternalSideChain (int numFrames, double rate) noexcept
{
    const auto* frames = getOversampledPair (1);

    if (frames == nullptr || frames->getSize() != numFrames || getActiveOverSampler().getOversampledRate() != rate)
        return nullptr;

    return frames;
}

int EQScenes::getOversamplingLatency()
{
    return MultiFXChainElement::getOversamplingLatency() + getSceneHostLatency (getFrameFactor());
}

//==============================================================================
void EQScenes::fillSpectralResponse (SSE2Buffer& leftRightGains, SSE2Buffer& sideMidGains)
{
    const int n = juce::jmin (leftRightGains.getSize(), sideMidGains.getSize());

    if (n < 2)
        return;

    auto& scene = holder.getScene();
    // Only this thread changes the active bands, so the bins are computed without the scene lock.
    const auto& bands = scene.getActiveBands();
    const double rate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;
    const int d = transformer.getSize();
    const int half = n / 2;
    auto* lr = leftRightGains.getData();
    auto* ms = sideMidGains.getData();

    auto gainsAt = [&] (double f, TwoLane& leftRight, TwoLane& sideMid)
    {
        double g[5] = { 1.0, 1.0, 1.0, 1.0, 1.0 };

        for (int b = bands.size(); --b >= 0;)
        {
            auto* band = bands.getUnchecked (b);

            if (band == nullptr || band->isDynamicActive() || ! band->isLinearPhase() || ! band->isAudible() || scene.getBypassParameter().getValue() == 0.0)
                continue;

            const int chan = juce::jlimit (0, 4, juce::roundToInt (band->getChannelParameter().getValue()));
            g[chan] *= band->getMagnitudeAt (f);
        }

        leftRight = TwoLane (g[2] * g[0], g[1] * g[0]);
        sideMid = TwoLane (g[4], g[3]);
    };

    for (int i = 0; i < half; ++i)
        gainsAt (juce::jmax ((double) i / d * rate, 10.0 / rate), lr[i], ms[i]);

    // Entry N/2 is the Nyquist bin's real part; the imaginary parts of bin j follow at N/2 + j.
    gainsAt (rate * 0.5, lr[half], ms[half]);

    for (int j = 1; j < half; ++j)
    {
        lr[half + j] = lr[j];
        ms[half + j] = ms[j];
    }
}

void EQScenes::refreshLinearPhaseResponse()
{
    // The transformer swaps what it makes under its own locks: its workers start and stop out of the EQ's.
    transformer.updateResponse (*this);

    const bool a = holder.getScene().hasStaticLinearPhaseBands();

    if (a != transformer.isActive())
        transformer.setActive (a);
}

void EQScenes::notifyElementListeners()
{
    elementChanges.sendChangeMessage();
    triggerAsyncUpdate();
}

void EQScenes::parameterChanged (Parameter* source, juce::UndoManager* undoManager)
{
    if (source == &referenceGroup)
    {
        EQInstanceList::getInstance()->sendChangeMessage();
        return;
    }

    if (source == &transformer.order)
    {
        if (lastOversampledRate > 0.0)
            applyRate (lastOversampledRate);

        return;
    }

    const int index = sharedSettings.indexOf (source);

    if (index >= 0 && undoManager != nullptr && ModifierKeysSource::getCurrent().isAltDown())
        copyToRegisteredInstances (index, source->getValue(), undoManager);
}

void EQScenes::copyToRegisteredInstances (int index, double value, juce::UndoManager* undoManager)
{
    // The targets' own listeners would only find the values equal: while one copy runs no other
    // starts. No target's lock is taken: a sampler setting redesigns aside and swaps under its own.
    static bool copying = false;

    if (copying)
        return;

    const juce::ScopedValueSetter<bool> guard (copying, true);
    const auto targets = EQInstanceList::getInstance()->getInstances();

    for (int i = targets.size(); --i >= 0;)
    {
        auto* target = targets.getUnchecked (i);

        if (auto* p = target->getSharedSettings()[index])
            p->setValue (value, undoManager, {}, true);
    }
}

//==============================================================================
void EQScenes::setRandomColour()
{
    auto& random = juce::Random::getSystemRandom();
    const float red = random.nextFloat();
    const float green = random.nextFloat();
    const float blue = random.nextFloat();
    setColour (juce::Colour::fromFloatRGBA (red, green, blue, 1.0f).withBrightness (0.8f));
}

juce::Colour EQScenes::getBandColour (int channel, EQScenes* owner) const
{
    if (children == nullptr || (children->getSelection().getNumSelected() == 0 && children->getSelectionSet().getNumSelected() == 0 && children->getFocusSet().getNumSelected() == 0))
        return ChannelSwitches::getChannelColour (channel < 0 ? 4 : juce::jmin (channel, 4));

    return owner != nullptr ? owner->getColour() : getColour();
}

//==============================================================================
juce::Array<juce::PropertyComponent*> EQScenes::getPropertyComponents()
{
    if (children != nullptr)
        if (auto* focused = children->getFocusedInstance(); focused != nullptr && focused != this)
            return focused->getOwnPropertyComponents();

    return getOwnPropertyComponents();
}

juce::Array<juce::PropertyComponent*> EQScenes::getOwnPropertyComponents()
{
    auto rows = MultiFXChainElement::getPropertyComponents();

    if (auto* services = EditorServices::find<ParameterEditorServices>())
    {
        auto& scene = holder.getScene();

        for (auto* p : { (Parameter*) &referenceGroup, (Parameter*) &transformer.order, (Parameter*) &showPopUps, (Parameter*) &gridContrast, (Parameter*) &chooseOnCreate, (Parameter*) &monitorFollowChannel, (Parameter*) &monitorLegacyMode, (Parameter*) &linPhase, (Parameter*) &defaultQ, (Parameter*) &gainQInteraction, (Parameter*) &boostRatio, (Parameter*) &invertQWheel, (Parameter*) &scene.getInputSaturation().getTypeParameter(), (Parameter*) &scene.getOutputSaturation().getTypeParameter(), (Parameter*) &dotScale })
            if (auto row = services->createPropertyComponent (*p))
                rows.add (row.release());
    }

    return rows;
}

std::unique_ptr<juce::Component> EQScenes::createCompactGUI (std::unique_ptr<juce::Component> previous)
{
    previous.reset();

    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createPanel (*this, true);

    return nullptr;
}

std::unique_ptr<juce::Component> EQScenes::createParameterEditor (juce::Component*)
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createPanel (*this, false);

    return nullptr;
}

std::unique_ptr<juce::Component> EQScenes::createToolbar()
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createToolbar (*this);

    return nullptr;
}

std::unique_ptr<juce::Component> EQScenes::createListComponent()
{
    auto row = MultiFXChainElement::createListComponent();

    if (row != nullptr)
        row->setSize (row->getWidth(), (int) (24 * 1.2));

    return row;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> EQScenes::createXmlElement() const
{
    return createTypedElement (getTagName(), getTypeName());
}

void EQScenes::writeXmlElement (juce::XmlElement& parent, int flags) const
{
    writeOwnElement (parent, createXmlElement(), flags, [this] (juce::XmlElement& e, int f)
                     { writeAttributes (e, f); });
}

void EQScenes::readXmlElement (const juce::XmlElement& parent, int flags, VraktHistory* history)
{
    const auto ownId = getId();

    readOwnElement (parent, getTagName(), flags, history, [this, ownId] (const juce::XmlElement& e, int f, VraktHistory* h)
                    {
                        // Only a full load tells the EQ who it is; a scene pushed from another EQ keeps its id.
                        if (f != 0)
                            setId (ownId);

                        readAttributes (e, f, h); });
}

void EQScenes::writeAttributes (juce::XmlElement& element, int flags) const
{
    if (children != nullptr)
        children->writeXmlElement (element, flags);

    MultiFXChainElement::writeAttributes (element, flags);
    holder.getScene().writeXmlElement (element, flags);

    for (const Parameter* p : { (const Parameter*) &dotScale, (const Parameter*) &gridContrast, (const Parameter*) &referenceGroup, (const Parameter*) &monitorFollowChannel, (const Parameter*) &monitorLegacyMode, (const Parameter*) &transformer.order, (const Parameter*) &bandlist, (const Parameter*) &showPopUps, (const Parameter*) &chooseOnCreate, (const Parameter*) &defaultQ, (const Parameter*) &gainQInteraction, (const Parameter*) &linPhase, (const Parameter*) &boostRatio })
        p->writeToXml (element, flags, {});

    FennoxIO::writeXmlElement (element, flags);

    lockParameter.writeXmlElement (element, flags);
    element.setAttribute ("parent", parentId.toString());
    element.setAttribute ("color", getColour().toString());
    element.setAttribute ("name", getName());
}

void EQScenes::readAttributes (const juce::XmlElement& given, int flags, VraktHistory* history)
{
    // The read takes attributes away as it goes: from a copy, so that the caller's element can be
    // read again. It runs outside the EQ's lock: the samplers, the transformer and the scene make
    // their designs aside and swap them in under their own locks.
    juce::XmlElement element (given);
    auto* registry = EQInstanceList::getInstance();

    // Hosts restore on a thread of their own, while the message thread's updates walk the active bands
    // this read replaces.
    const MessageThreadPause pause;

    if (flags == 0)
    {
        auto id = juce::Uuid (element.getStringAttribute ("id", getId().toString()));
        auto* holderOfId = registry->findById (id);

        if (holderOfId != nullptr && holderOfId != this)
        {
            id = juce::Uuid();
            element.removeAttribute ("color");
            element.removeAttribute ("eqreference");
            setRandomColour();
        }

        setId (id);
        registry->sendChangeMessage();
        setNameIfChanged (element.getStringAttribute ("name", getName()));
        element.removeAttribute ("name");
        element.removeAttribute ("id");

        if (auto* views = element.getChildByName ("fennoxio"))
            views->removeAttribute ("id");

        MultiFXChainElement::readAttributes (element, 0, history);
    }

    holder.getScene().readXmlElement (element, flags, history);

    for (Parameter* p : { (Parameter*) &linPhase, (Parameter*) &gainQInteraction, (Parameter*) &defaultQ, (Parameter*) &transformer.order, (Parameter*) &boostRatio })
        p->readFromXml (element, flags, history, {});

    if (flags == 0)
    {
        lockParameter.readXmlElement (element, flags, history);

        for (Parameter* p : { (Parameter*) &referenceGroup, (Parameter*) &bandlist, (Parameter*) &dotScale, (Parameter*) &monitorLegacyMode, (Parameter*) &monitorFollowChannel, (Parameter*) &gridContrast, (Parameter*) &chooseOnCreate, (Parameter*) &showPopUps })
            p->readFromXml (element, flags, history, {});

        // The element's own id went above; its settings and views are what remain.
        if (auto* views = element.getChildByName (FennoxIO::getTagName()))
            FennoxIO::readAttributes (*views, flags, history);

        setParentId (juce::Uuid (element.getStringAttribute ("parent", parentId.toString())));

        if (children != nullptr)
            children->readXmlElement (element, 0, history);

        setColour (juce::Colour::fromString (element.getStringAttribute ("color", getColour().toString())));

        // A host's state sounds from its first block as it did when saved, whether or not the
        // instance was prepared before: no band sweeps in from where it stood.
        if (history == nullptr)
            for (auto* band : holder.getScene().getTypedItems())
                band->settleGlide();
    }
}

//==============================================================================
EQScenes* EQScenes::getParent()
{
    if (auto* cached = parentCache.get())
        return cached;

    if (parentId.isNull())
        return nullptr;

    const auto instances = EQInstanceList::getInstance()->getInstances();

    for (int i = instances.size(); --i >= 0;)
    {
        auto* candidate = instances.getUnchecked (i);

        if (candidate != this && candidate->getId() == parentId)
        {
            parentCache = candidate;
            return candidate;
        }
    }

    return nullptr;
}

void EQScenes::setParent (EQScenes* item)
{
    setParentId (item != nullptr ? item->getId() : juce::Uuid::null());
}

void EQScenes::setParentId (const juce::Uuid& id)
{
    if (id == parentId)
        return;

    parentId = id;
    parentCache = nullptr;
    EQInstanceList::getInstance()->sendChangeMessage();
}

juce::Array<Dependency*> EQScenes::getDependencies()
{
    juce::Array<Dependency*> dependencies;
    auto& scene = holder.getScene();

    for (int i = scene.size(); --i >= 0;)
        if (auto* band = dynamic_cast<EQSceneBand*> (scene.getItem (i)))
            dependencies.add (band);

    const auto instances = EQInstanceList::getInstance()->getInstances();

    for (int i = instances.size(); --i >= 0;)
    {
        auto* r = instances.getUnchecked (i);

        if (r == this)
            continue;

        // Parent links from a state can close a loop: a walk that comes back to where it was ends.
        juce::Array<EQScenes*> reached { r };

        for (auto* p = r->getParent(); p != nullptr && ! reached.contains (p); p = p->getParent())
        {
            if (p == this)
            {
                dependencies.add (r);
                break;
            }

            reached.add (p);
        }
    }

    return dependencies;
}

void EQScenes::setNameIfChanged (const juce::String& newName)
{
    auto* registry = EQInstanceList::getInstance();
    auto candidate = newName;

    for (int k = 1;; ++k)
    {
        auto* owner = registry->findByName (candidate);

        if (owner == nullptr || owner == this)
            break;

        candidate = newName + juce::String (k);
    }

    // Under the registry's lock, so that a search by name never reads a name while it changes.
    const juce::ScopedLock sl (registry->getLock());
    SimpleNamableObject::setName (candidate, false);
}

void EQScenes::shareModulationInfo()
{
    MultiFXChainElement::shareModulationInfo();
    getScene().setModulationInfo (*this);
}
