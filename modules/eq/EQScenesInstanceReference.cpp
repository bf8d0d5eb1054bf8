/*
 * Stands for one EQ instance by its id and follows it as it comes and goes. getReferencedInstance
 * looks the instance up afresh on each call, while resolve moves the listeners, name, colour and
 * analysers over to a newly found one and detach takes the listeners off. State and colour are
 * read from the live instance, or from what is kept here while there is none. Mode changes are
 * announced both to the reference's own listeners and to those of the owner's list.
 */
#include "modules/eq/EQScenesInstanceReference.h"

#include "framework/model/EditorServices.h"
#include "modules/eq/EQEditorServices.h"
#include "modules/eq/EQInstanceList.h"
#include "modules/eq/EQScenesChildren.h"

namespace
{
AnalyserSettings* settingsOf (EQScenes* owner)
{
    return owner != nullptr ? &owner->getFennoxSettings().getAnalyserSettings() : nullptr;
}
} // namespace

EQScenesInstanceReference::EQScenesInstanceReference (const juce::Uuid& id, EQScenes* ownerToUse)
    : AudioItem ("EQReference")
    , owner (ownerToUse)
    , preRenderer (std::make_unique<StereoAnalyzerRenderer> (nullptr, settingsOf (ownerToUse)))
    , postRenderer (std::make_unique<StereoAnalyzerRenderer> (nullptr, settingsOf (ownerToUse)))
{
    // Makes eight channels, pre before post for each type, so the index is type * 2, plus 1 for
    // post. Index 5, switched on below, is thus the post channel of type 2.
    for (int type = 0; type < 4; ++type)
    {
        for (auto* renderer : { preRenderer.get(), postRenderer.get() })
        {
            auto* channel = channels.add (new StereoAnalyzerClientChannel (type, renderer, renderer == preRenderer.get() ? "pre" : "post"));
            radioGroup.addParameter (&channel->getEnabledSwitch());
            addColourListener (channel);
        }
    }

    channels[5]->getEnabledSwitch().setValue (1.0, nullptr, {}, true);
    setId (id);
    resolve();
    setAnalyserMode (1);
    setCurveMode (1);
}

EQScenesInstanceReference::~EQScenesInstanceReference()
{
    // However it goes (a state read, the trash, its list), it leaves the owner's sets first: the
    // analyser layer and the band reader walk them.
    if (auto* o = owner.get())
        if (auto* list = o->getChildren())
            list->forgetReference (this);

    detach();

    for (auto* channel : channels)
        removeColourListener (channel);

    // The channels were built with plain pointers to the renderers, so they go first.
    channels.clear();
    preRenderer.reset();
    postRenderer.reset();
    // Turns weak references to this object null, such as those in a prepared mix preset, before
    // its members are destroyed.
    masterReference.clear();
}

//==============================================================================
EQScenes* EQScenesInstanceReference::getReferencedInstance() const
{
    auto* o = owner.get();

    if (o == nullptr)
        return nullptr;

    // An owner out of the registry stands in for each of its references, whatever their id.
    if (! o->isRegistered())
        return o;

    auto* registry = EQInstanceList::getInstanceWithoutCreating();
    auto* found = registry != nullptr ? registry->findById (getId()) : nullptr;

    // Being registered is not enough: an instance moved to another group counts as unresolved
    // until the groups match again.
    if (found == nullptr || found->getReferenceGroupParameter().getValue() != o->getReferenceGroupParameter().getValue())
        return nullptr;

    return found;
}

bool EQScenesInstanceReference::refersToOwner() const
{
    auto* r = getReferencedInstance();
    // With the owner gone both sides would be null, so the null check keeps the answer false.
    return r != nullptr && r == owner.get();
}

void EQScenesInstanceReference::resolve()
{
    if (auto* r = getReferencedInstance(); r != nullptr && r != followed.get())
    {
        // detach works on followed, so it must run before followed changes, or the listeners would
        // stay on the old instance.
        detach();
        followed = r;
        // The base version is called because this class's setColour would also write the colour
        // back to the instance.
        SimpleColorableObject::setColour (r->getColour());
        r->addColourListener (this);
        instanceName = r->getName();
        r->addChangeListener (this);
        sendChangeMessage();
        sendListChange();
        preRenderer->setAnalyzer (&r->getPreView().getAnalyser());
        postRenderer->setAnalyzer (&r->getPostView().getAnalyser());
    }

    sendChangeMessage();
}

void EQScenesInstanceReference::detach()
{
    if (auto* f = followed.get())
    {
        f->removeChangeListener (this);
        f->removeColourListener (this);
    }
}

void EQScenesInstanceReference::sendListChange()
{
    if (auto* o = owner.get())
        if (auto* list = o->getChildren())
            list->sendChangeMessage();
}

void EQScenesInstanceReference::setAnalyserMode (int mode)
{
    analyserMode = mode;
    sendListChange();
    sendChangeMessage();
}

void EQScenesInstanceReference::setCurveMode (int mode)
{
    curveMode = mode;
    sendListChange();
    sendChangeMessage();
}

//==============================================================================
std::unique_ptr<juce::XmlElement> EQScenesInstanceReference::createStateElement() const
{
    auto* r = getReferencedInstance();

    if (r == nullptr)
        return nullptr;

    auto state = std::make_unique<juce::XmlElement> ("state");
    r->writeAttributes (*state, 1);
    return state;
}

std::unique_ptr<juce::XmlElement> EQScenesInstanceReference::getState() const
{
    if (auto state = createStateElement())
        return state;

    return keptState != nullptr ? std::make_unique<juce::XmlElement> (*keptState) : nullptr;
}

void EQScenesInstanceReference::applyStateElement (const juce::XmlElement& state, VraktHistory* history)
{
    // Kept before the instance is looked up, so that a state meant for a missing or locked
    // instance is remembered; getState returns it while nothing resolves.
    keptState = std::make_unique<juce::XmlElement> (state);

    if (auto* r = getReferencedInstance(); r != nullptr && r->getLockParameter().getValue() == 0.0)
        r->readAttributes (state, 1, history);
}

std::unique_ptr<juce::Component> EQScenesInstanceReference::createSceneReferenceGUI()
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createSceneReferenceGUI (*this, settingsOf (owner.get()));

    return nullptr;
}

std::unique_ptr<juce::Component> EQScenesInstanceReference::createListComponent()
{
    if (auto* services = EditorServices::find<EQEditorServices>())
        return services->createReferenceRow (*this);

    return nullptr;
}

AudioItem* EQScenesInstanceReference::duplicate (AudioItemList* into, VraktHistory* history)
{
    auto* list = into != nullptr ? into : getOwnerList();

    if (list == nullptr)
        return nullptr;

    juce::XmlElement state (getTagName());
    writeAttributes (state, 1);
    // The copy carries the same id and so refers to the same instance. Two references in a list
    // can then share an id, and findReferenceById returns the first of them.
    state.setAttribute ("id", getId().toString());

    auto* copy = list->createItem (history, &state, 4);

    if (auto* reference = dynamic_cast<EQScenesInstanceReference*> (copy))
        reference->resolve();

    return copy;
}

//==============================================================================
void EQScenesInstanceReference::writeAttributes (juce::XmlElement& element, int flags) const
{
    for (int i = channels.size(); --i >= 0;)
        channels.getUnchecked (i)->getEnabledSwitch().writeToXml (element, flags, {});

    element.setAttribute ("analyser", analyserMode);
    element.setAttribute ("curve", curveMode);
    AudioItem::writeAttributes (element, flags);
}

void EQScenesInstanceReference::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    AudioItem::readAttributes (element, flags, history);
    // A missing attribute leaves the mode as it is, since the current value is the default, though
    // the listeners are still told.
    setAnalyserMode (element.getIntAttribute ("analyser", analyserMode));
    setCurveMode (element.getIntAttribute ("curve", curveMode));

    for (int i = channels.size(); --i >= 0;)
        channels.getUnchecked (i)->getEnabledSwitch().readFromXml (element, flags, history, {});
}

//==============================================================================
void EQScenesInstanceReference::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // While nothing resolves, the last known name stays.
    if (auto* r = getReferencedInstance())
        instanceName = r->getName();
}

juce::Array<AnalyzerClient*> EQScenesInstanceReference::getGraphClients()
{
    juce::Array<AnalyzerClient*> clients;

    for (auto* channel : channels)
        clients.add (channel);

    return clients;
}

void EQScenesInstanceReference::setColour (juce::Colour newColour)
{
    for (auto* channel : channels)
        channel->setColour (newColour);

    // The instance's own colour changes too, since getColour asks it first; the base copy set
    // below answers while the reference is unresolved.
    if (auto* r = getReferencedInstance())
        r->setColour (newColour);

    SimpleColorableObject::setColour (newColour);
}

juce::Colour EQScenesInstanceReference::getColour() const
{
    if (auto* r = getReferencedInstance())
        return r->getColour();

    return SimpleColorableObject::getColour();
}
