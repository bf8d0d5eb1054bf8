/*
 * Stores the channel list together with an instance name that may belong to another object, and
 * takes analysis values from the shared settings on each call. Saving and loading both go through
 * the name holder, so the name lands wherever it is currently kept.
 */
#include "modules/analyser/Analyser.h"

#include "framework/model/VraktHistory.h"

Analyser::Analyser (AnalyserSettings* s)
    : settings (s)
{
}

Analyser::~Analyser()
{
    // Weak references turn null here, before the members are destroyed.
    masterReference.clear();
}

int Analyser::getFftSize() const
{
    return settings->getFftSize();
}

double Analyser::getReleaseFactor() const
{
    return settings->getReleaseFactor();
}

NamableObject* Analyser::getNameHolder() const
{
    if (auto* holder = nameHolder.get())
        return holder;

    return const_cast<Analyser*> (this);
}

std::unique_ptr<AnalyserChannel> Analyser::createChannel()
{
    return std::make_unique<AnalyserChannel> (this, juce::Colours::black);
}

void Analyser::writeItems (juce::XmlElement& element, int flags) const
{
    element.setAttribute ("instanceName", getNameHolder()->getName());
    TypedAudioItemList<AnalyserChannel>::writeItems (element, flags);
}

void Analyser::readAttributes (const juce::XmlElement& element, int flags, VraktHistory* history)
{
    const juce::ScopedLock sl (getLock());

    auto* holder = getNameHolder();
    // An element without the attribute leaves the current name as it is.
    holder->setName (element.getStringAttribute ("instanceName", holder->getName()));
    TypedAudioItemList<AnalyserChannel>::readAttributes (element, flags, history);
}
