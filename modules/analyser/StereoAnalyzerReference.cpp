/*
 * Keeps the channel choice of one reference entry and turns it into curves. The curves share one
 * renderer, made when getCurves first needs it. When the master's switches change under Alt, its
 * state travels as XML into the other stereo entries, by the same writeState and readState that
 * serve a single entry.
 */
#include "modules/analyser/StereoAnalyzerReference.h"

#include "framework/model/EditorServices.h"
#include "framework/model/ModifierKeysSource.h"
#include "modules/analyser/AnalyserEditorServices.h"
#include "modules/analyser/AnalyserReferences.h"
#include "modules/analyser/StereoAnalyzer.h"
#include "modules/analyser/StereoAnalyzerClientChannel.h"

StereoAnalyzerReference::StereoAnalyzerReference (StereoAnalyzer*)
{
    switches.radioMode.setValue (1.0, nullptr, {}, true);
    switches.addChangeListener (this);
}

StereoAnalyzerReference::~StereoAnalyzerReference()
{
    switches.removeChangeListener (this);
}

void StereoAnalyzerReference::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    AnalyserReference::changeListenerCallback (source);

    // An entry that is not the master stops here, so switches set through readState below start no
    // further copying.
    if (source != &switches || ! isMaster() || ! ModifierKeysSource::getCurrent().isAltDown())
        return;

    auto* list = getReferenceList();
    juce::XmlElement state ("state");
    writeState (state);

    for (int i = 0; i < list->getNumReferences(); ++i)
        if (auto* other = dynamic_cast<StereoAnalyzerReference*> (list->getReference (i)); other != nullptr && other != this)
            other->readState (state);
}

std::unique_ptr<juce::Component> StereoAnalyzerReference::createComponent()
{
    if (auto* views = EditorServices::find<AnalyserEditorServices>())
        return views->createStereoReferenceRow (*this);

    return nullptr;
}

// Each call makes new curves and keeps no pointer to them, so freeing them falls to the caller.
// Without an analyser or its settings the list is empty.
juce::Array<AnalyzerClient*> StereoAnalyzerReference::getCurves()
{
    juce::Array<AnalyzerClient*> curves;
    auto* source = dynamic_cast<StereoAnalyzer*> (getAnalyser());

    if (source == nullptr || source->getSettings() == nullptr)
        return curves;

    // Kept while the analyser is the same. Replacing it destroys the old renderer; curves handed
    // out earlier hold it weakly, so they find null and stop drawing.
    if (renderer == nullptr || renderer->getAnalyzer() != source)
        renderer = std::make_unique<StereoAnalyzerRenderer> (source, source->getSettings());

    const auto choices = switches.getSwitches();

    for (int i = juce::jmin (source->getNumChannels(), choices.size()); --i >= 0;)
    {
        if (! choices[i]->isOn())
            continue;

        // Handed out for a channel that is switched on, so it draws from the start.
        auto* curve = new StereoAnalyzerClientChannel (i, renderer.get(), getName());
        curve->getEnabledSwitch().setValue (1.0, nullptr, {}, true);
        curves.add (curve);
    }

    return curves;
}

void StereoAnalyzerReference::readState (const juce::XmlElement& element)
{
    switches.readXmlElement (element, 0, nullptr);
}

void StereoAnalyzerReference::writeState (juce::XmlElement& element) const
{
    // Cleared first, so writing twice into one element does not pile up children.
    element.deleteAllChildElements();
    switches.writeXmlElement (element, 0);
}
