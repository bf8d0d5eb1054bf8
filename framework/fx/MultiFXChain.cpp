/*
 * Connects effect elements to the chain that holds them and answers for them as a group. An
 * element that joins is wired for change messages and given its context, channels and rate; one
 * that leaves is cut from the chain's relay. Changes travel from a parameter to its element's
 * relay and from there to the chain's relay. Parameters, links and nested chains are gathered from
 * the elements at each call, so no cache has to follow the list. Presets are written and read
 * through the same XML path as the ordinary state.
 */
#include "framework/fx/MultiFXChain.h"

#include "framework/fx/MultiFXChainElemtentManager.h"

MultiFXChain::MultiFXChain()
    : AudioItem ({})
{
    presetList = PresetListMaker::make ("multifxchain", "multifxchain/presets", {}, *this, *this);
}

MultiFXChain::~MultiFXChain()
{
    // The preset list was made with this chain as an argument, so it is destroyed while the chain
    // is still whole.
    presetList.reset();

    // The elements outlive the relay, so they must stop reporting to it first.
    for (auto* element : getTypedItems())
        element->getChangeRelay().removeChangeListener (&changeRelay);

    masterReference.clear();
}

//==============================================================================
void MultiFXChain::itemAdded (MultiFXChainElement* element)
{
    // The element is not processed before the list's recompute that follows, so its preparation
    // needs no lock the audio thread waits on.
    auto& relay = element->getChangeRelay();

    for (auto* parameter : element->getParameters())
        parameter->addChangeListener (&relay);

    relay.addChangeListener (&changeRelay);
    element->setModulationInfo (*this);
    element->setOwnerChain (this);
    element->setChannelCounts (2, 2);
    // Size 0 leaves the element's maximum block size alone, since it keeps the larger of its own
    // and the given one; only the rate matters here.
    element->prepareToPlay (getSampleRate(), 0);
    changeRelay.sendChangeMessage();
}

void MultiFXChain::itemRemoved (MultiFXChainElement* element)
{
    element->getChangeRelay().removeChangeListener (&changeRelay);
    changeRelay.sendChangeMessage();
}

void MultiFXChain::prepareItems (int newBlockSize, double newSampleRate)
{
    const auto& elements = getTypedItems();

    for (int i = elements.size(); --i >= 0;)
        elements.getUnchecked (i)->prepareModulationRecords();

    AudioItemList::prepareItems (newBlockSize, newSampleRate);
}

void MultiFXChain::releaseItems()
{
    AudioItemList::releaseItems();

    const auto& elements = getTypedItems();

    for (int i = elements.size(); --i >= 0;)
        elements.getUnchecked (i)->releaseStateAndModulation();
}

std::unique_ptr<AudioItem> MultiFXChain::newItem (const juce::XmlElement* state)
{
    auto* registry = MultiFXChainElemtentManager::getInstance();

    if (state != nullptr)
        return registry->createTypedFromXml (*state);

    auto element = registry->showTypedCreateMenu (0);

    // An element read from XML has returned above and is not marked. The menu may yield nothing,
    // and then null goes back to the caller.
    if (element != nullptr)
        element->setPendingActivation();

    return element;
}

//==============================================================================
int MultiFXChain::getNumParameters()
{
    int count = 0;

    for (auto* element : getTypedItems())
        count += element->getParameterList().size();

    return count;
}

// The index shrinks by the size of each list passed. With lists of 3 and 4 parameters, index 5
// becomes 2 and picks the third of the second list, while index 7 runs past both and gives null.
Parameter* MultiFXChain::getParameter (int index)
{
    if (index < 0)
        return nullptr;

    for (auto* element : getTypedItems())
    {
        auto& list = element->getParameterList();

        if (index < list.size())
            return list.getUnchecked (index);

        index -= list.size();
    }

    return nullptr;
}

juce::Array<ModulationLink*> MultiFXChain::getModulationConnections()
{
    juce::Array<ModulationLink*> links;
    const auto& elements = getTypedItems();

    for (int i = elements.size(); --i >= 0;)
    {
        const auto own = elements.getUnchecked (i)->getModulationConnections();

        for (int c = own.size(); --c >= 0;)
            links.addIfNotAlreadyThere (own.getUnchecked (c));
    }

    return links;
}

void MultiFXChain::shareModulationInfo()
{
    const auto& elements = getTypedItems();

    for (int i = elements.size(); --i >= 0;)
        elements.getUnchecked (i)->setModulationInfo (*this);
}

void MultiFXChain::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The null test keeps a null source from matching a context that is not set.
    if (source != nullptr && source == getModulationContext())
        sendChangeMessage();
}

juce::Array<MultiFXChain*> MultiFXChain::getNestedChains() const
{
    juce::Array<MultiFXChain*> nested;
    const auto& elements = getTypedItems();

    for (int i = elements.size(); --i >= 0;)
        nested.addArray (elements.getUnchecked (i)->getNestedChains());

    return nested;
}

//==============================================================================
bool MultiFXChain::isInterestedInDrag (HalvornTreeItemDragAndDropComponent* drag)
{
    auto* element = MultiFXChainElement::getFirstDraggedElement (drag);
    // Taking in an element that holds this chain would place the chain inside itself.
    return element != nullptr && ! element->getNestedChains().contains (this);
}

void MultiFXChain::itemsDropped (int x, int y, HalvornTreeItemDragAndDropComponent* drag)
{
    TypedAudioItemList<MultiFXChainElement>::itemsDropped (x, y, drag);
}

//==============================================================================
void MultiFXChain::writeItems (juce::XmlElement& element, int flags) const
{
    AudioItemList::writeItems (element, flags);
    // The qualified call matters: the chain's own writeAttributes forwards to this method, so an
    // unqualified call would recurse without end.
    AudioItem::writeAttributes (element, flags);
    element.setAttribute ("enabled", enabled ? 1 : 0);
}

void MultiFXChain::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    // The old value is kept so that a change message goes out only on a real change. When neither
    // "enabled" nor "muted" is present, the chain ends up enabled.
    const auto wasEnabled = enabled;

    if (element.hasAttribute ("enabled"))
        enabled = element.getBoolAttribute ("enabled", enabled);
    else
        enabled = ! element.getBoolAttribute ("muted", false);

    if (enabled != wasEnabled)
        sendChangeMessage();

    AudioItemList::readAttributes (element, flags, history);
    AudioItem::readAttributes (element, flags, history);
}

std::unique_ptr<Preset> MultiFXChain::createPreset (PresetListBase*, int flags)
{
    juce::XmlElement holder ("multifxchain");
    writeXmlElement (holder, flags);
    return std::make_unique<Preset> (holder);
}

void MultiFXChain::loadPreset (const juce::XmlElement& element, VraktHistory* history, int flags)
{
    // Both names are saved before the read, which may overwrite them, and put back after it. The
    // XML name is replaced only while the preset is read.
    const auto name = getName();
    const auto xmlName = getXmlName();

    setXmlName ({});
    readXmlElement (element, flags, history);
    setXmlName (xmlName);
    setName (name);
}
