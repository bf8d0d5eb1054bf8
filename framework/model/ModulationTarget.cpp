#include "framework/model/ModulationTarget.h"

ModulationTarget::ModulationTarget()
    : ModulationNode (true)
{
}

ModulationTarget::~ModulationTarget()
{
    masterReference.clear();
}

void ModulationTarget::writeModulations (juce::XmlElement& element, int flags) const
{
    auto* modulations = element.createNewChildElement ("modulations");
    for (int i = getNumConnections(); --i >= 0;)
        getConnection (i)->writeLinkElement (*modulations, flags);
}

void ModulationTarget::readModulations (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    removeAllConnections (history);

    auto* modulations = element.getChildByName ("modulations");

    if (modulations == nullptr)
        return;

    if (auto* c = getModulationContext())
        c->resolvePending (flags, history);

    // Kept until a context can resolve the links; never written back.
    storedModulations = std::make_unique<juce::XmlElement> (*modulations);
    resolveModulations (flags, history);
}

bool ModulationTarget::canConnect (ModulationSource* source)
{
    auto* c = getModulationContext();
    return c != nullptr && c->acceptsConnection (source, *this);
}

bool ModulationTarget::canConnectSources (const juce::Array<ModulationSource*>& sources, bool requireAll)
{
    if (sources.isEmpty())
        return requireAll;

    for (int i = sources.size(); --i >= 0;)
    {
        const bool ok = canConnect (sources.getUnchecked (i));

        if (requireAll && ! ok)
            return false;

        if (! requireAll && ok)
            return true;
    }

    return requireAll;
}

ModulationLink* ModulationTarget::findConnection (ModulationSource* source, int index)
{
    if (auto* c = getModulationContext())
        return c->findConnection (source, *this, index);

    return nullptr;
}

ModulationLink* ModulationTarget::connectSource (ModulationSource* source, int index, VraktHistory* history)
{
    if (auto* c = getModulationContext())
        return c->connectSource (source, *this, index, history);

    return nullptr;
}

juce::Array<ModulationLink*> ModulationTarget::connectSources (const juce::Array<ModulationSource*>& sources, int index, VraktHistory* history)
{
    juce::Array<ModulationLink*> made;

    for (int i = sources.size(); --i >= 0;)
        if (auto* link = connectSource (sources.getUnchecked (i), index, history))
            made.add (link);

    return made;
}

void ModulationTarget::resolveModulations (int flags, VraktHistory* history)
{
    auto* c = getModulationContext();

    if (storedModulations != nullptr && c != nullptr && ! getProviders().isEmpty())
        c->resolveModulations (*this, *storedModulations, flags, history);
}

void ModulationTarget::addModulationMenu (juce::PopupMenu& menu, int index)
{
    if (auto* c = getModulationContext())
        c->addModulationMenu (*this, menu, index);
}

void ModulationTarget::handleModulationMenuResult (int result, juce::Component* component, int index)
{
    if (result == 0)
        return;

    if (auto* c = getModulationContext())
        c->handleModulationMenuResult (*this, result, component, index);
}

void ModulationTarget::setDisplayRange (float bottom, float top)
{
    displayBottom = bottom;
    displayTop = top;
}
